#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>

#include "app_startup.h"

TEST(AppWindow, OpensTitledMaterialWindow)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Velmora/Main.qml")));
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("Velmora"));
    EXPECT_TRUE(window->isVisible());
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    EXPECT_TRUE(swapped.wait(5000));
}

// The first window fits the screen's free area, also a scaled or small one, and never asks for a
// minimum the screen cannot give.
TEST(AppWindow, TheFirstWindowFitsTheScreen)
{
    struct Case {
        const char* what;
        QRect available;
        QRect geometry;
        QSize minimum;
    };
    const Case cases[] = {
        {"a large screen", {0, 0, 1920, 1040}, {720, 140, 480, 760}, {340, 420}},
        {"1280x800 at scale 2, under a panel", {0, 32, 640, 368}, {80, 32, 480, 368}, {340, 368}},
        {"a tiny screen", {10, 10, 300, 300}, {10, 10, 300, 300}, {300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const velmora::WindowFit fit = velmora::fitWindow({480, 760}, {340, 420}, c.available);
        EXPECT_EQ(fit.geometry, c.geometry);
        EXPECT_EQ(fit.minimum, c.minimum);
        EXPECT_TRUE(c.available.contains(fit.geometry));
    }
}

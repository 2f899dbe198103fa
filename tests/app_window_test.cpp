#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>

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

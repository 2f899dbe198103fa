#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app_startup.h"
#include "services/section_store.h"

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

// The standard sizes are compiled in: every table of the source folder, read in full from the
// program's own resources.
TEST(BuiltInSections, EveryTableIsCompiledIn)
{
    int rows = 0;
    QStringList firsts;
    for (const QFileInfo& table : QDir(QStringLiteral(VELMORA_SECTIONS_DIR)).entryInfoList({QStringLiteral("*.csv")})) {
        QFile file(table.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        rows += static_cast<int>(lines.size()) - 1;
        firsts << QString::fromUtf8(lines.value(1).split(',').value(0));
    }
    const velmora::SectionCatalogue& catalogue = velmora::builtInSections();
    EXPECT_EQ(static_cast<int>(catalogue.sizes().size()), rows);
    for (const QString& designation : std::as_const(firsts))
        EXPECT_NE(catalogue.find(designation.toStdString()), nullptr) << designation.toStdString();
}

// Baseline for the start-up benchmark: an empty Material ApplicationWindow, ended at its first frame.
// Its steps (VELMORA_BENCH_STEPS) line up with the program's: the same names where they mean the same.
#include "first_frame_exit.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

int main(int argc, char* argv[])
{
    bench_steps::start();
    QGuiApplication app(argc, argv);
    bench_steps::step("application object");
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    // An optional QML file stands in for the empty window, to measure a piece on its own.
    if (argc > 1)
        engine.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    else
        engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                        "ApplicationWindow { visible: true; width: 480; height: 760; title: \"Baseline\" }\n");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    bench_steps::step("window made (QML compiled and created)");
    exitAtFirstFrame(window);
    return app.exec();
}

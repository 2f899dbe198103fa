// Baseline for the start-up benchmark: an empty Material ApplicationWindow, ended at its first frame.
#include "first_frame_exit.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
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
    exitAtFirstFrame(window);
    return app.exec();
}

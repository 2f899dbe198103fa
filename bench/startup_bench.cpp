// Start-up benchmark: the real start sequence (stores from a temporary folder, the real window),
// ending the process as soon as the first frame has been swapped. Prints the peak memory;
// scripts/bench-startup.sh times whole runs of this and of the baseline side by side.
#include "first_frame_exit.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include "app_startup.h"
#include "platform/preferences.h"

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using bench_steps::step;

int main(int argc, char* argv[])
{
    bench_steps::start();
    QGuiApplication app(argc, argv);
    step("application object");
    velmora::configureApplication();
    step("style, portal");
    QTemporaryDir dir;
    velmora::loadStores({[&] { return velmora::platform::SettingsPreferences::openFile(dir.filePath("prefs.ini")); },
                         dir.path()});
    step("stores");
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    // An optional QML file stands in for the window root, with the program's module at hand, to
    // measure a piece of it on its own.
    if (argc > 1) {
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
        if (!engine.rootObjects().isEmpty())
            window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    } else {
        window = velmora::openWindow(engine);
    }
    if (!window)
        return 1;
    step("window made (QML compiled and created)");
    velmora::setWindowIconAfterFirstFrame(*window);
    velmora::startUpdateCheckAfterFirstFrame(*window);
    exitAtFirstFrame(window);
    return app.exec();
}

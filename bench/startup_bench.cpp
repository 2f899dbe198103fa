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

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    velmora::configureApplication();
    QTemporaryDir dir;
    velmora::loadStores({[&] { return velmora::platform::SettingsPreferences::openFile(dir.filePath("prefs.ini")); },
                         dir.path()});
    QQmlApplicationEngine engine;
    QQuickWindow* window = velmora::openWindow(engine);
    if (!window)
        return 1;
    velmora::startUpdateCheckAfterFirstFrame(*window);
    exitAtFirstFrame(window);
    return app.exec();
}

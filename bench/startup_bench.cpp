// Start-up benchmark: the real start sequence (stores from a temporary folder, the real window),
// ending the process as soon as the first frame has been swapped. Prints the peak memory;
// scripts/bench-startup.sh times whole runs of this and of the baseline side by side.
#include "first_frame_exit.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include "app_startup.h"
#include "platform/preferences.h"

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace {

// With VELMORA_BENCH_STEPS set, how long each step of the start took, on stderr.
QElapsedTimer sinceStart;
void step(const char* what)
{
    static const bool on = qEnvironmentVariableIsSet("VELMORA_BENCH_STEPS");
    if (on)
        std::fprintf(stderr, "%7.1f ms  %s\n", static_cast<double>(sinceStart.nsecsElapsed()) / 1e6, what);
}

} // namespace

int main(int argc, char* argv[])
{
    sinceStart.start();
    QGuiApplication app(argc, argv);
    step("application object");
    velmora::configureApplication();
    step("style, portal, icon");
    QTemporaryDir dir;
    velmora::loadStores({[&] { return velmora::platform::SettingsPreferences::openFile(dir.filePath("prefs.ini")); },
                         dir.path()});
    step("stores");
    QQmlApplicationEngine engine;
    QQuickWindow* window = velmora::openWindow(engine);
    if (!window)
        return 1;
    step("window made (QML compiled and created)");
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [] { step("scene graph sync"); },
                     Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterRendering, window, [] { step("frame recorded"); },
                     Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] { step("frame on screen"); },
                     Qt::DirectConnection);
    velmora::startUpdateCheckAfterFirstFrame(*window);
    exitAtFirstFrame(window);
    return app.exec();
}

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include "app_startup.h"
#include "platform/command_line.h"
#include "platform/folders.h"

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

int main(int argc, char* argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Answered before the toolkit starts, which needs a display.
    if (const auto answer = velmora::platform::answerWithoutWindow(args, [](const char* name) { return qgetenv(name); })) {
        std::fputs(answer->out.toLocal8Bit().constData(), stdout);
        std::fputs(answer->err.toLocal8Bit().constData(), stderr);
        return answer->exitCode;
    }
    velmora::platform::keepCachesOffDiskWithoutHome();
    QGuiApplication app(argc, argv);
    velmora::configureApplication();
    velmora::loadStores();

    QQmlApplicationEngine engine;
    QQuickWindow* window = velmora::openWindow(engine);
    if (!window)
        return 1;
    velmora::setWindowIconAfterFirstFrame(*window);
    velmora::startUpdateCheckAfterFirstFrame(*window);
    return app.exec();
}

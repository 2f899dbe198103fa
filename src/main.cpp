#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "app_startup.h"

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    velmora::configureApplication();
    velmora::loadStores();

    QQmlApplicationEngine engine;
    QQuickWindow* window = velmora::openWindow(engine);
    if (!window)
        return 1;
    velmora::startUpdateCheckAfterFirstFrame(*window);
    return app.exec();
}

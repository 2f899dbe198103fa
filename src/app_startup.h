#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace velmora {

namespace platform {
class Preferences;
}

// Where the stores keep their data. Empty: the user's preferences store and Documents folder.
struct StorageLocations {
    std::function<std::unique_ptr<platform::Preferences>()> openPreferences;
    QString documentsFolder;
};

// Application name, Material style and the en-US locale; call right after QGuiApplication.
// The window icon follows the first frame (setWindowIconAfterFirstFrame).
void configureApplication();

// Loads the settings, material and history stores, in this order, each to completion. A store
// whose load throws starts with its defaults; the others still load.
void loadStores(const StorageLocations& locations = {});

// The first window's place: the size it asks for and its minimum, both shrunk to what the screen
// has free (a scaled or small screen), centred there.
struct WindowFit {
    QRect geometry;
    QSize minimum;
};
WindowFit fitWindow(QSize wanted, QSize minimum, const QRect& available);

// Opens the window root, fitted into its screen's free area; nullptr when the QML fails to load.
QQuickWindow* openWindow(QQmlApplicationEngine& engine);

// Gives the program its window icon once the window's first frame is on screen.
void setWindowIconAfterFirstFrame(QQuickWindow& window);

// Runs the silent update check once, right after the window's first frame is on screen.
void startUpdateCheckAfterFirstFrame(QQuickWindow& window);

} // namespace velmora

#pragma once

// What the real-window benchmarks share: the median of their runs, and the time from an action to
// the first frame that shows its outcome.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app_startup.h"
#include "platform/preferences.h"
#include "support/quick_items.h"

namespace velmora::bench {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from action() to the next frame swapped after ready() holds; -1 when none comes.
template <typename Action, typename Ready>
double timeToFrame(QQuickWindow* window, Action action, Ready ready)
{
    bool seen = false;
    QElapsedTimer timer;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (ready())
            seen = true;
    });
    timer.start();
    action();
    window->update();
    const bool ok = QTest::qWaitFor([&] { return seen; }, 10000);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(connection);
    return ok ? ms : -1;
}

// Prints the frame floor: from a bare update, nothing changed, to the next frame (31 runs).
inline void printFrameFloor(QQuickWindow* window)
{
    std::vector<double> idle;
    for (int i = 0; i < 31; ++i) {
        idle.push_back(timeToFrame(window, [] {}, [] { return true; }));
        QTest::qWait(20);
    }
    std::printf("frame-floor %.1f ms (%zu runs)\n", median(idle), idle.size());
}

// The real window on stores in a temporary folder, 480 × 900, active and settled; `window` is null
// when it did not open.
struct RealWindow {
    QTemporaryDir dir;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;

    RealWindow()
    {
        loadStores({[this] { return platform::SettingsPreferences::openFile(dir.filePath("prefs.ini")); }, dir.path()});
        QQuickWindow* opened = openWindow(engine);
        if (!opened)
            return;
        opened->resize(480, 900);
        opened->requestActivate();
        if (!QTest::qWaitForWindowActive(opened))
            return;
        QTest::qWait(300);
        window = opened;
    }
};

// The program's setup and its real window for a benchmark's main: runs `body` with the window and
// the screen stack, or returns 1 when the window did not open.
template <typename Body>
int onRealWindow(int argc, char* argv[], Body body)
{
    QGuiApplication app(argc, argv);
    configureApplication();
    RealWindow real;
    if (!real.window)
        return 1;
    QQuickItem* stack = test::findItem(real.window->contentItem(), QStringLiteral("screenStack"));
    return body(real.window, stack);
}

} // namespace velmora::bench

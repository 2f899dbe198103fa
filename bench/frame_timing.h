#pragma once

// What the real-window benchmarks share: the median of their runs, and the time from an action to
// the first frame that shows its outcome.
#include <QElapsedTimer>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

#include "app_startup.h"
#include "platform/preferences.h"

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

} // namespace velmora::bench

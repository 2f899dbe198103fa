#pragma once

// Ends the process the moment a window's first frame has been swapped, after printing the peak
// memory; the start-up script times whole runs of the programs that use it. With
// VELMORA_BENCH_STEPS set, both programs also say on stderr when each step of their start ended,
// counted from VELMORA_BENCH_T0 (nanoseconds since the epoch, taken just before the start) if given,
// which then also shows how long the program took to reach main().
#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

namespace bench_steps {
inline QElapsedTimer& clock()
{
    static QElapsedTimer timer;
    return timer;
}
inline double& offsetMs()
{
    static double offset = 0;
    return offset;
}
inline void step(const char* what)
{
    static const bool on = qEnvironmentVariableIsSet("VELMORA_BENCH_STEPS");
    if (on)
        std::fprintf(stderr, "%7.1f ms  %s\n", offsetMs() + static_cast<double>(clock().nsecsElapsed()) / 1e6, what);
}
inline void start()
{
    clock().start();
    const QByteArray text = qgetenv("VELMORA_BENCH_T0");
    bool ok = false;
    const qint64 t0ns = text.toLongLong(&ok);
    if (ok) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        offsetMs() = static_cast<double>(now.tv_sec * 1000000000LL + now.tv_nsec - t0ns) / 1e6;
        step("main() reached");
    }
}
} // namespace bench_steps

inline void exitAtFirstFrame(QQuickWindow* window)
{
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window,
                     [] { bench_steps::step("scene graph sync"); }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterRendering, window,
                     [] { bench_steps::step("frame recorded"); }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, [] {
        bench_steps::step("frame on screen");
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak_rss_kb=%ld\n", usage.ru_maxrss);
        std::fflush(stdout);
        std::_Exit(0);
    });
}

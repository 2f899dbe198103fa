#pragma once

// Ends the process the moment a window's first frame has been swapped, after printing the peak
// memory; the start-up script times whole runs of the programs that use it.
#include <QObject>
#include <QQuickWindow>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

inline void exitAtFirstFrame(QQuickWindow* window)
{
    QObject::connect(window, &QQuickWindow::frameSwapped, [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak_rss_kb=%ld\n", usage.ru_maxrss);
        std::fflush(stdout);
        std::_Exit(0);
    });
}

// How soon the install script starts the new program once the old one has ended: the real script,
// a copy of sleep as the running program, a new program that notes when it started. Prints the
// median of the runs in milliseconds.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "core/updates/update_scripts.h"

namespace {

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool write(const QString& path, const QByteArray& data, bool executable = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return false;
    f.close();
    return !executable || f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// One hand-over; the delay in ms, or -1 when the new program never started.
double once()
{
    QTemporaryDir dir;
    const QString install = dir.filePath(QStringLiteral("install"));
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString work = dir.filePath(QStringLiteral("work"));
    for (const QString& f : {install, source, work})
        QDir().mkpath(f);
    QFile::copy(QStringLiteral("/bin/sleep"), install + QStringLiteral("/velmora"));
    write(source + QStringLiteral("/velmora"), "#!/bin/sh\ndate +%s%N > \"$(dirname \"$0\")/started.tmp\" && "
                                                "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started.txt\"\n", true);
    write(work + QStringLiteral("/update.sh"), QByteArray::fromStdString(velmora::updateShText()));

    QProcess old;
    old.start(install + QStringLiteral("/velmora"), {QStringLiteral("1")});
    old.waitForStarted();
    QThread::msleep(200);  // running for a while, as the program is when it hands over
    QProcess::startDetached(QStringLiteral("/bin/sh"), {work + QStringLiteral("/update.sh"), source, install, work,
                                                        QStringLiteral("velmora"), QString::number(old.processId())});
    old.waitForFinished();
    const qint64 ended = nowNs();
    const QString marker = install + QStringLiteral("/started.txt");
    for (int i = 0; i < 200 && !QFile::exists(marker); ++i)
        QThread::msleep(10);
    QFile f(marker);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return double(f.readAll().trimmed().toLongLong() - ended) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
        ms.push_back(once());
    std::sort(ms.begin(), ms.end());
    std::printf("new program started %.0f ms (median of %d) after the old one ended; min %.0f, max %.0f\n",
                ms[ms.size() / 2], runs, ms.front(), ms.back());
    return 0;
}

// Job list screen timings on the real window (run under Xvfb), with a 500-line list:
//  - open: from the request to open the list to the first frame that shows it;
//  - pieces: from a new count of pieces taken on line 3 to the frame that shows the line and the totals;
//  - scroll: the time between frames while the list scrolls a screen at a time;
//  - memory: the resident size with the list open, less the same with an empty list open;
//  - frame floor: from a bare window->update() to the next frameSwapped, nothing changed.
// Prints one line per measure: "<name> <median ms> (<runs> runs)".
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app_startup.h"
#include "core/job_list.h"
#include "platform/preferences.h"
#include "screens/job_list_screen.h"
#include "core/calc_engine.h"
#include "services/job_list_store.h"
#include "frame_timing.h"
#include "support/quick_items.h"

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace {

using velmora::test::findItem;

using velmora::bench::median;
using velmora::bench::timeToFrame;

// Resident set size in MB, from the kernel.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

velmora::JobList lines(int count)
{
    velmora::JobList list;
    list.name = "Hall 3";
    for (int i = 0; i < count; ++i) {
        velmora::HistoryEntry e;
        e.id = 1'700'000'000'000 + i;
        e.shapeId = "flatBar";
        e.shapeName = "Flat Bar";
        e.materialName = i % 3 ? "Steel" : "Stainless 304";
        e.density = 7.85;
        e.mode = "byLength";
        e.dims = {{"W", {50, "mm"}}, {"T", {5, "mm"}}};
        e.length = velmora::DimValue{6, "m"};
        e.kgPrice = 2;
        e.currency = i % 5 ? "EUR" : "USD";
        e.pieces = 1 + i % 7;
        e.result = velmora::CalcEngine::calculate(velmora::ShapeType::flatBar, {{"W", 50}, {"T", 5}}, velmora::CalcMode::byLength,
                                                  6000, std::nullopt, e.pieces, 7.85, 2);
        list.lines.push_back(e);
    }
    return list;
}

qint64 piecesSum(velmora::JobListScreenState* state)
{
    qint64 sum = 0;
    for (int row = 0; row < state->rowCount(); ++row)
        sum += state->data(state->index(row), velmora::JobListScreenState::PiecesRole).toLongLong();
    return sum;
}

} // namespace

int main(int argc, char* argv[])
{
    return velmora::bench::onRealWindow(argc, argv, [](QQuickWindow* window, QQuickItem* stack) {
        velmora::JobListStore& store = velmora::JobListStore::instance();
        const auto screenState = [&]() -> velmora::JobListScreenState* {
            QQuickItem* screen = findItem(window->contentItem(), QStringLiteral("jobListScreen"));
            return screen ? screen->findChild<velmora::JobListScreenState*>() : nullptr;
        };
        const auto settled = [&] { return !stack->property("busy").toBool(); };
        const auto home = [&] {
            QQmlExpression(qmlContext(stack), stack, QStringLiteral("pop(null)")).evaluate();
            return QTest::qWaitFor([&] { return settled() && !screenState(); }, 10000);
        };

        // Memory: the empty list open, then the 500 lines open.
        store.replace(lines(0));
        timeToFrame(window, [&] { store.requestOpen(); }, [&] { return screenState() != nullptr; });
        if (!QTest::qWaitFor(settled, 10000))
            return 1;
        QTest::qWait(500);
        const double emptyMb = residentMb();
        if (!home())
            return 1;

        store.replace(lines(500));
        std::vector<double> opens;
        double fullMb = 0;
        for (int i = 0; i < 11; ++i) {
            opens.push_back(timeToFrame(window, [&] { store.requestOpen(); }, [&] { return screenState() != nullptr; }));
            if (!QTest::qWaitFor(settled, 10000))
                return 1;
            QTest::qWait(200);
            fullMb = std::max(fullMb, residentMb());
            if (i < 10 && !home())
                return 1;
        }

        // Pieces of line 3, as the field takes them.
        velmora::JobListScreenState* state = screenState();
        std::vector<double> edits;
        std::vector<double> handling;  // the part before the frame: the count taken, written and shown
        for (int i = 0; i < 11; ++i) {
            const QString pieces = QString::number(100 + i);
            const qint64 before = state->data(state->index(2), velmora::JobListScreenState::PiecesRole).toLongLong();
            const QString totalPieces = QStringLiteral("Pieces: %1.").arg(piecesSum(state) - before + 100 + i);
            edits.push_back(timeToFrame(window, [&] {
                QElapsedTimer handled;
                handled.start();
                state->setPieces(2, pieces);
                handling.push_back(static_cast<double>(handled.nsecsElapsed()) / 1e6);
            }, [&] {
                return state->data(state->index(2), velmora::JobListScreenState::PiecesRole).toString() == pieces
                       && state->totalsText().contains(totalPieces);
            }));
            QTest::qWait(30);
        }

        // Scrolling: a screen at a time down the list, the gaps between frames.
        // The item that scrolls the lines: the list itself, or the page around it.
        QQuickItem* flick = findItem(window->contentItem(), QStringLiteral("jobLines"));
        while (flick && !(flick->property("flickableDirection").isValid() && flick->property("interactive").toBool()))
            flick = flick->parentItem();
        std::vector<double> gaps;
        for (int step = 1; flick && step <= 20; ++step) {
            const double y = flick->property("contentY").toDouble() + 400;
            gaps.push_back(timeToFrame(window, [&] { flick->setProperty("contentY", y); }, [] { return true; }));
        }

        velmora::bench::printFrameFloor(window);
        std::printf("open-500-first %.1f ms (1 run)\n", opens.front());
        std::printf("open-500 %.1f ms (%zu runs)\n", median({opens.begin() + 1, opens.end()}), opens.size() - 1);
        std::printf("pieces-to-frame %.1f ms (%zu runs), of which taking the count %.1f ms\n", median(edits), edits.size(),
                    median(handling));
        if (!gaps.empty())
            std::printf("scroll-frame %.1f ms (%zu runs), worst %.1f ms\n", median(gaps), gaps.size(),
                        *std::max_element(gaps.begin(), gaps.end()));
        std::printf("memory-500-over-empty %.1f MB\n", fullMb - emptyMb);
        return 0;
    });
}

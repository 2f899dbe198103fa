// Calculator screen timings on the real window (run under Xvfb, or offscreen):
//  - open: from the request to open the beam's calculator to the first frame that shows it; the
//    first open compiles the screen's QML, later ones reuse it;
//  - calculate: from CALCULATE to the frame that shows the result;
//  - size list: on Round Tube (529 sizes), from Down to the frame that shows the whole list open, and
//    from each key typed into its filter to the frame that shows the narrowed list.
// Prints one line per measure: "<name> <median ms> (<runs> runs)".
#include <QElapsedTimer>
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
#include "platform/preferences.h"
#include "screens/calculator_screen.h"
#include "frame_timing.h"
#include "support/quick_items.h"

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace {

using velmora::test::findItem;

using velmora::bench::median;
using velmora::bench::timeToFrame;

} // namespace

int main(int argc, char* argv[])
{
    return velmora::bench::onRealWindow(argc, argv, [](QQuickWindow* window, QQuickItem* stack) {

        const auto calculator = [&]() -> velmora::CalculatorScreenState* {
            QQuickItem* screen = findItem(window->contentItem(), QStringLiteral("calculatorScreen"));
            return screen ? screen->findChild<velmora::CalculatorScreenState*>() : nullptr;
        };
        const auto open = [&] {
            QMetaObject::invokeMethod(window, "openCalculator", Q_ARG(QVariant, QStringLiteral("beam")), Q_ARG(QVariant, QVariant()));
        };

        std::vector<double> opens;
        for (int i = 0; i < 21; ++i) {
            opens.push_back(timeToFrame(window, open, [&] { return calculator() != nullptr; }));
            const auto settled = [&] { return !stack->property("busy").toBool(); };
            if (!QTest::qWaitFor(settled, 5000))
                return 1;
            if (i < 20) {
                QTest::keyClick(window, Qt::Key_Escape);  // back home
                if (!QTest::qWaitFor([&] { return settled() && !calculator(); }, 5000))
                    return 1;
            }
        }

        velmora::CalculatorScreenState* calc = calculator();
        for (const auto& [key, text] : {std::pair{"H", "200"}, {"B", "100"}, {"tw", "5.6"}, {"tf", "8.5"}})
            calc->dim(QString::fromLatin1(key))->input()->userEdit(QString::fromLatin1(text), 0);
        calc->lengthInput()->userEdit(QStringLiteral("6"), 0);
        calc->kgPriceInput()->userEdit(QStringLiteral("3.25"), 0);
        QTest::qWait(100);
        std::vector<double> calculations;
        for (int i = 0; i < 31; ++i) {
            calc->piecesInput()->userEdit(QString::number(i + 1), 0);  // clears the last result
            QTest::qWait(30);
            calculations.push_back(timeToFrame(window, [&] { calc->calculate(); }, [&] { return calc->hasResult(); }));
            QTest::qWait(30);
        }

        // The size list of the shape with the most sizes.
        std::vector<double> listOpens;
        std::vector<double> keys;
        std::vector<double> keyHandling;  // the part before the frame: the key's own handling
        for (int round = 0; round < 11; ++round) {
            QQmlExpression(qmlContext(stack), stack, QStringLiteral("pop(null)")).evaluate();  // back home
            if (!QTest::qWaitFor([&] { return !stack->property("busy").toBool() && !calculator(); }, 5000))
                { std::fprintf(stderr, "size list step 1 failed\n"); return 1; }
            QMetaObject::invokeMethod(window, "openCalculator", Q_ARG(QVariant, QStringLiteral("roundTube")), Q_ARG(QVariant, QVariant()));
            if (!QTest::qWaitFor([&] { return calculator() && !stack->property("busy").toBool(); }, 5000))
                { std::fprintf(stderr, "size list step 2 failed\n"); return 1; }
            QQuickItem* field = findItem(window->contentItem(), QStringLiteral("sectionField"));
            QQuickItem* picker = findItem(window->contentItem(), QStringLiteral("sectionPicker"));
            if (!field || !picker)
                { std::fprintf(stderr, "size list step 3 failed\n"); return 1; }
            field->forceActiveFocus(Qt::TabFocusReason);
            QTest::qWait(50);
            // Shown from the first frame of its opening: the list is there, its entries made.
            const auto listShown = [&] {
                QObject* popup = picker->findChild<QObject*>(QStringLiteral("sectionList"));
                auto* list = popup ? popup->property("listView").value<QQuickItem*>() : nullptr;
                return popup && popup->property("visible").toBool() && list && list->property("count").toInt() > 0;
            };
            listOpens.push_back(timeToFrame(window, [&] { QTest::keyClick(window, Qt::Key_Down); }, listShown));
            QTest::keyClick(window, Qt::Key_Up);  // back in the field, the list still open
            QTest::qWait(50);
            const char* typed = "chs 1";
            for (const char* k = typed; *k; ++k) {
                const QString expected = QString::fromLatin1(typed, int(k - typed) + 1);
                keys.push_back(timeToFrame(window, [&] {
                    QElapsedTimer handled;
                    handled.start();
                    QTest::keyClick(window, *k);
                    keyHandling.push_back(static_cast<double>(handled.nsecsElapsed()) / 1e6);
                }, [&] {
                    return field->property("text").toString().endsWith(expected.right(1)) && listShown();
                }));
                QTest::qWait(30);
            }
        }

        // The floor every measure above stands on: from a request for a frame to its swap, nothing changed.
        velmora::bench::printFrameFloor(window);
        std::printf("open-first %.1f ms (1 run)\n", opens.front());
        std::printf("size-list-open %.1f ms (%zu runs)\n", median(listOpens), listOpens.size());
        std::printf("size-filter-key %.1f ms (%zu runs), of which handling the key %.1f ms\n", median(keys), keys.size(),
                    median(keyHandling));
        std::printf("open-again %.1f ms (%zu runs)\n", median({opens.begin() + 1, opens.end()}), opens.size() - 1);
        std::printf("calculate-to-frame %.1f ms (%zu runs)\n", median(calculations), calculations.size());
        return 0;
    });
}

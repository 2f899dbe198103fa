// Calculator screen timings on the real window (run under Xvfb, or offscreen):
//  - open: from the request to open the beam's calculator to the first frame that shows it; the
//    first open compiles the screen's QML, later ones reuse it;
//  - calculate: from CALCULATE to the frame that shows the result.
// Prints one line per measure: "<name> <median ms> (<runs> runs)".
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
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
#include "support/quick_items.h"

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace {

using velmora::test::findItem;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from action() to the next frame swapped after ready() holds.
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
    if (!QTest::qWaitFor([&] { return seen; }, 5000))
        return -1;
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(connection);
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    velmora::configureApplication();
    QTemporaryDir dir;
    velmora::loadStores({[&] { return velmora::platform::SettingsPreferences::openFile(dir.filePath("prefs.ini")); },
                         dir.path()});
    QQmlApplicationEngine engine;
    QQuickWindow* window = velmora::openWindow(engine);
    if (!window)
        return 1;
    window->resize(480, 900);
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        return 1;
    QTest::qWait(300);
    QQuickItem* stack = findItem(window->contentItem(), QStringLiteral("screenStack"));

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

    std::printf("open-first %.1f ms (1 run)\n", opens.front());
    std::printf("open-again %.1f ms (%zu runs)\n", median({opens.begin() + 1, opens.end()}), opens.size() - 1);
    std::printf("calculate-to-frame %.1f ms (%zu runs)\n", median(calculations), calculations.size());
    return 0;
}

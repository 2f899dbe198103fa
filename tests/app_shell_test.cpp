#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app_startup.h"
#include "platform/preferences.h"
#include "services/history_store.h"
#include "services/settings_store.h"
#include "services/update_service.h"
#include "velmora_app_state.h"

using namespace velmora;

// CTest runs each test in its own process, but every test also holds when the whole binary runs
// as one: what a test changes of the program-wide state it puts back.
namespace {

class AppShellTest : public ::testing::Test {
protected:
    void TearDown() override { QGuiApplication::setPalette(QPalette()); }

    QTemporaryDir dir;
    QString prefs = dir.filePath(QStringLiteral("prefs.ini"));
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;

    void start(std::initializer_list<std::pair<const char*, QVariant>> settings = {})
    {
        {
            QSettings seed(prefs, QSettings::IniFormat);
            for (const auto& [key, value] : settings)
                seed.setValue(QString::fromLatin1(key), value);
        }
        loadStores({[&] { return platform::SettingsPreferences::openFile(prefs); }, dir.path()});
        window = openWindow(engine);
        ASSERT_NE(window, nullptr);
        startUpdateCheckAfterFirstFrame(*window);
        window->resize(480, 720);
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        ASSERT_TRUE(frames.wait(5000));
    }

    // Walks the visual tree: items made by views and the StackView have no QObject parent.
    QQuickItem* find(const char* name) const { return findIn(window->contentItem(), QString::fromLatin1(name)); }
    static QQuickItem* findIn(QQuickItem* item, const QString& name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = findIn(child, name))
                return found;
        }
        return nullptr;
    }

    QQuickItem* currentScreen() const
    {
        auto* stack = find("screenStack");
        return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    }

    QRgb pixel(QPoint at) const { return window->grabWindow().pixel(at); }
};

} // namespace

TEST_F(AppShellTest, FirstFrameIsAlreadyDarkWhenTheSettingsSayDark)
{
    start({{"themeMode", "dark"}});
    EXPECT_EQ(window->title(), "Velmora");
    EXPECT_TRUE(VelmoraAppState::instance().dark());
    EXPECT_EQ(QColor(pixel({5, 200})), QColor(0x0F, 0x16, 0x20)) << "window background";
    EXPECT_EQ(QColor(pixel({5, 5})), QColor(0x0F, 0x16, 0x20)) << "title bar";
}

TEST_F(AppShellTest, ThemeFollowsTheSettingAndTheSystem)
{
    start();
    EXPECT_FALSE(VelmoraAppState::instance().dark());
    EXPECT_EQ(QColor(pixel({5, 200})), QColor(0xDF, 0xF3, 0xF7));

    QSignalSpy switched(&VelmoraAppState::instance(), &VelmoraAppState::themeChanged);
    SettingsStore::instance().setThemeMode(ThemeSetting::dark);
    ASSERT_TRUE(switched.count() > 0 || switched.wait(2000));
    EXPECT_TRUE(VelmoraAppState::instance().dark());

    // "system": the operating system's switch to a dark palette switches the window.
    SettingsStore::instance().setThemeMode(ThemeSetting::system);
    ASSERT_TRUE(switched.wait(2000));
    EXPECT_FALSE(VelmoraAppState::instance().dark());
    QPalette darkPalette;
    darkPalette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    darkPalette.setColor(QPalette::WindowText, Qt::white);
    QGuiApplication::setPalette(darkPalette);
    ASSERT_TRUE(switched.wait(2000));
    EXPECT_TRUE(VelmoraAppState::instance().dark());
    QTest::qWait(400);  // the cross-fade is over
    EXPECT_EQ(QColor(pixel({5, 200})), QColor(0x0F, 0x16, 0x20));
}

TEST_F(AppShellTest, UpdateCheckStartsOnceAfterTheFirstFrame)
{
    const int before = UpdateService::checksStarted();
    start();
    QTest::qWait(50);
    EXPECT_EQ(UpdateService::checksStarted(), before + 1);
    window->requestUpdate();
    QTest::qWait(100);
    EXPECT_EQ(UpdateService::checksStarted(), before + 1);
    EXPECT_EQ(UpdateService::instance().navigatorKey(), find("screenStack"));
}

TEST_F(AppShellTest, HomeScreenTogglesLayoutAndOpensScreens)
{
    start();
    auto* toggle = find("layoutToggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->property("tip").toString(), "Grid view");
    ASSERT_NE(find("shapeList"), nullptr);

    QMetaObject::invokeMethod(toggle, "clicked");
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("shapeGrid") != nullptr; }, 2000));
    EXPECT_EQ(toggle->property("tip").toString(), "List view");
    EXPECT_TRUE(SettingsStore::instance().homeIsGrid());

    // A tap on a grid card opens the calculator for that shape.
    auto* card = find("shapeCard_beam");
    ASSERT_NE(card, nullptr);
    const QPointF centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentScreen() && currentScreen()->objectName() == "calculatorScreen"; }, 2000));
    EXPECT_EQ(currentScreen()->property("shapeId").toString(), "beam");
    EXPECT_EQ(currentScreen()->property("title").toString(), "Beam (I/H)");
}

TEST_F(AppShellTest, KeyboardReachesTheButtonsAndOpensAShape)
{
    start();
    window->requestActivate();
    auto* list = find("shapeList");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasActiveFocus(); }, 2000));

    // Tab walks the title-bar buttons; Space on the history button opens the history screen.
    QStringList visited;
    for (int i = 0; i < 4 && !find("historyButton")->hasActiveFocus(); ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        if (QQuickItem* f = window->activeFocusItem())
            visited << f->objectName();
    }
    ASSERT_TRUE(find("historyButton")->hasActiveFocus()) << visited.join(',').toStdString();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(find("historyButton"));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "History");
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentScreen() && currentScreen()->objectName() == "historyScreen"; }, 2000));

    QTest::keyClick(window, Qt::Key_Escape);  // back
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentScreen() && currentScreen()->objectName() == "homeScreen"; }, 2000));
    list->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentScreen() && currentScreen()->objectName() == "calculatorScreen"; }, 2000));
    EXPECT_EQ(currentScreen()->property("shapeId").toString(), "flatBar");
}

TEST_F(AppShellTest, DraggingARowByItsHandleReordersAndPersists)
{
    start();
    auto* handle = find("dragHandle_sheet");
    auto* list = find("shapeList");
    ASSERT_NE(handle, nullptr);
    const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    const qreal rowHeight = list->property("rowHeight").toReal();

    // Drag the first row down by two and a half rows, at a hand's pace.
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    const int steps = 20;
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(window, from + QPoint(0, qRound(2.5 * rowHeight * i / steps)), 10);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, qRound(2.5 * rowHeight)), 10);

    const QStringList expected = {"flatBar", "roundBar", "sheet"};
    ASSERT_TRUE(QTest::qWaitFor([&] { return SettingsStore::instance().shapeOrder().mid(0, 3) == expected; }, 2000))
        << SettingsStore::instance().shapeOrder().join(',').toStdString();
    EXPECT_EQ(SettingsStore::instance().shapeOrder().size(), 12);
    EXPECT_EQ(QSettings(prefs, QSettings::IniFormat).value("shapeOrder").toStringList().mid(0, 3), expected);
    EXPECT_TRUE(list->property("interactive").toBool()) << "the list scrolls again after the drop";
}

TEST_F(AppShellTest, AStoreThatCannotLoadStartsWithItsDefaults)
{
    // A preferences store that can't be opened at all must not keep the program from starting.
    QFile history(dir.filePath(QStringLiteral("Velmora/history.json")));
    QDir(dir.path()).mkpath(QStringLiteral("Velmora"));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.write(R"([{"id":7,"shapeId":"flatBar"}])");
    history.close();

    loadStores({[]() -> std::unique_ptr<platform::Preferences> { throw std::runtime_error("no preferences"); },
                dir.path()});
    EXPECT_EQ(SettingsStore::instance().decimals(), 3);
    EXPECT_EQ(SettingsStore::instance().themeMode(), ThemeSetting::system);
    ASSERT_EQ(HistoryStore::instance().entries().size(), 1u) << "the later stores still load";
    EXPECT_EQ(HistoryStore::instance().entries().front().id, 7);
    window = openWindow(engine);
    ASSERT_NE(window, nullptr);
}

#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app_startup.h"
#include "platform/preferences.h"
#include "screens/home_screen.h"
#include "services/settings_store.h"

using namespace velmora;

namespace {

const QStringList kCatalogue = {"sheet", "flatBar", "roundBar", "roundTube", "squareBar", "squareTube",
                                "hexagon", "angle", "channel", "beam", "tBar", "rebar"};

class HomeScreenTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString prefs = dir.filePath(QStringLiteral("prefs.ini"));

    void seed(const QString& key, const QVariant& value)
    {
        QSettings(prefs, QSettings::IniFormat).setValue(key, value);
    }
    std::unique_ptr<SettingsStore> freshStore()
    {
        auto store = std::make_unique<SettingsStore>(nullptr);
        store->load(platform::SettingsPreferences::openFile(prefs));
        return store;
    }
};

} // namespace

TEST_F(HomeScreenTest, SavedOrderIsAppliedWithEveryShapeOnce)
{
    struct Case { QStringList saved; QStringList expectedStart; };
    const Case cases[] = {
        {{}, kCatalogue},
        {{"rebar", "sheet"}, {"rebar", "sheet", "flatBar", "roundBar"}},
        {{"beam", "cube", "beam", "FlatBar", "tBar"}, {"beam", "tBar", "sheet", "flatBar"}},
    };
    for (const Case& c : cases) {
        SettingsStore store{nullptr};
        store.setShapeOrder(c.saved);
        HomeScreenState home(store, nullptr);
        const QStringList ids = home.shapeIds();
        EXPECT_EQ(ids.mid(0, c.expectedStart.size()), c.expectedStart) << c.saved.join(',').toStdString();
        QStringList sorted = ids, catalogueSorted = kCatalogue;
        sorted.sort();
        catalogueSorted.sort();
        EXPECT_EQ(sorted, catalogueSorted) << "each of the twelve exactly once";
    }
}

TEST_F(HomeScreenTest, MovesCountTheTargetBeforeTheRowIsTakenOutAndPersistACleanOrder)
{
    seed(QStringLiteral("shapeOrder"), QStringList{"cube", "rebar", "rebar"});
    auto store = freshStore();
    HomeScreenState home(*store, nullptr);
    ASSERT_EQ(home.shapeIds().mid(0, 3), QStringList({"rebar", "sheet", "flatBar"}));

    home.move(0, 3);  // first row dropped just below the third
    EXPECT_EQ(home.shapeIds().mid(0, 3), QStringList({"sheet", "flatBar", "rebar"}));
    home.move(2, 0);  // third row to the top
    EXPECT_EQ(home.shapeIds().mid(0, 3), QStringList({"rebar", "sheet", "flatBar"}));
    home.move(11, 12);  // last row below itself: no change, still a full clean order
    const QStringList expected = home.shapeIds();

    const QStringList stored = QSettings(prefs, QSettings::IniFormat).value(QStringLiteral("shapeOrder")).toStringList();
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(stored.size(), 12);

    // After a restart the screen shows the new order.
    auto restarted = freshStore();
    EXPECT_EQ(HomeScreenState(*restarted, nullptr).shapeIds(), expected);
}

TEST_F(HomeScreenTest, LayoutTogglePersistsAndSwapsIconAndTooltip)
{
    auto store = freshStore();
    HomeScreenState home(*store, nullptr);
    QSignalSpy redraws(&home, &HomeScreenState::layoutChanged);
    EXPECT_FALSE(home.isGrid());
    EXPECT_EQ(home.layoutToggleTooltip(), "Grid view");
    EXPECT_EQ(home.layoutToggleIcon(), "grid_view");
    home.move(0, 2);
    const QStringList order = home.shapeIds();
    home.toggleLayout();
    EXPECT_TRUE(home.isGrid());
    EXPECT_EQ(home.layoutToggleTooltip(), "List view");
    EXPECT_EQ(home.layoutToggleIcon(), "view_list");
    EXPECT_EQ(home.shapeIds(), order) << "the order survives the switch";
    EXPECT_GE(redraws.count(), 1);

    auto restarted = freshStore();
    EXPECT_TRUE(restarted->homeIsGrid());
}

TEST_F(HomeScreenTest, DragTracksTheDropTargetAndMovesOnDrop)
{
    auto store = freshStore();
    HomeScreenState home(*store, nullptr);
    QSignalSpy writes(store.get(), &SettingsStore::changed);

    // Dropped over its own row: nothing moves and nothing is written.
    home.beginDrag(1);
    home.dragOver(1.5 * 80, 80);
    EXPECT_EQ(home.dropTo(), 1);
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(home.displacement(row), 0) << row;
    home.dragOver(0.5 * 80, 80);  // up over the first row: it steps down
    EXPECT_EQ(home.displacement(0), 1);
    EXPECT_EQ(home.displacement(2), 0);
    home.dragOver(1.5 * 80, 80);
    home.endDrag();
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(home.dragFrom(), -1);

    // The centre of the first row dragged over the fourth: it lands fourth.
    home.beginDrag(0);
    home.dragOver(3.2 * 80, 80);
    EXPECT_EQ(home.dropTo(), 4) << "counted before the row is taken out";
    // Rows 1 to 3 step up to open the gap at row 3; the others stay.
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(home.displacement(row), row >= 1 && row <= 3 ? -1 : 0) << row;
    home.dragOver(99 * 80, 80);
    EXPECT_EQ(home.dropTo(), 12) << "past the end: below the last row";
    home.dragOver(3.2 * 80, 80);
    home.endDrag();
    EXPECT_EQ(home.shapeIds().mid(0, 4), QStringList({"flatBar", "roundBar", "roundTube", "sheet"}));
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(store->shapeOrder(), home.shapeIds());
}

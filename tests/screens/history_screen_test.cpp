#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/local_dates.h"
#include "platform/preferences.h"
#include "screens/history_screen.h"
#include "services/history_store.h"
#include "services/settings_store.h"

#include "support/records.h"
using namespace velmora;

namespace {

HistoryEntry record(std::int64_t id, const char* shapeId = "flatBar")
{
    HistoryEntry e = test::flatBarRecord(id, shapeId);
    e.pieces = 2;
    e.currency = "EUR";
    e.result.totalKg = 12.5;
    e.result.totalPrice = 61.7;
    return e;
}

// The screen's state over a real history file and a real preferences file.
class HistoryScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.load(platform::SettingsPreferences::openFile(dir.filePath(QStringLiteral("prefs.ini"))));
        history.load(dir.path());
    }
    QString text(int row, int role) const { return state->data(state->index(row), role).toString(); }

    QTemporaryDir dir;
    SettingsStore settings{nullptr};
    HistoryStore history{nullptr};
    std::unique_ptr<HistoryScreenState> state;
};

} // namespace

TEST_F(HistoryScreenTest, CardsShowTheRecordsNewestFirstWithTheCurrentDecimals)
{
    history.add(record(1));
    history.add(record(2, "octagon"));
    state = std::make_unique<HistoryScreenState>(history, settings);
    ASSERT_EQ(state->rowCount(), 2);
    EXPECT_EQ(state->data(state->index(0), HistoryScreenState::EntryIdRole).toLongLong(), 2);
    EXPECT_FALSE(state->data(state->index(0), HistoryScreenState::KnownShapeRole).toBool());
    EXPECT_TRUE(state->data(state->index(1), HistoryScreenState::KnownShapeRole).toBool());
    EXPECT_EQ(text(1, HistoryScreenState::TitleRole), "Flat Bar \u2014 Steel");
    EXPECT_EQ(text(1, HistoryScreenState::DimsRole), "50 x 5 mm");
    // The desktop's short date, as the job list's PDF prints it, and the time to the minute.
    EXPECT_EQ(text(1, HistoryScreenState::DateRole), localDateTimeText(QDate(2024, 3, 5), QTime(14, 7)));
    EXPECT_EQ(text(1, HistoryScreenState::ResultRole), "12.500\u00A0kg  \u2022  61.700\u00A0EUR  \u2022  2\u00A0pc");

    // The decimals and the currency setting: numbers are written again, the record keeps its currency.
    QSignalSpy redrawn(state.get(), &QAbstractItemModel::dataChanged);
    settings.setDecimals(1);
    settings.setCurrency(QStringLiteral("USD"));
    EXPECT_GE(redrawn.count(), 1);
    EXPECT_EQ(text(1, HistoryScreenState::ResultRole), "12.5\u00A0kg  \u2022  61.7\u00A0EUR  \u2022  2\u00A0pc");
}

// A card that goes is removed as a row, so the list keeps its place; a new record is inserted.
TEST_F(HistoryScreenTest, ChangesArriveAsRowsRemovedAndInserted)
{
    for (std::int64_t id = 1; id <= 4; ++id)
        history.add(record(id));
    state = std::make_unique<HistoryScreenState>(history, settings);
    QSignalSpy removed(state.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(state.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(state.get(), &QAbstractItemModel::modelReset);
    QSignalSpy emptied(state.get(), &HistoryScreenState::emptyChanged);

    state->remove(3);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);
    history.add(record(5));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(state->rowCount(), 4);

    state->clearAll();
    EXPECT_EQ(state->rowCount(), 0);
    EXPECT_TRUE(state->empty());
    EXPECT_EQ(emptied.count(), 1);
    EXPECT_TRUE(history.entries().empty());
}

// A card whose entry is not in the file says so until a later write puts it there.
TEST_F(HistoryScreenTest, ACardNotOnDiskIsMarkedUntilItIsWritten)
{
    history.add(record(1));
    const QString file = dir.filePath(QStringLiteral("Velmora/history.json"));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));  // no file can replace a folder
    state = std::make_unique<HistoryScreenState>(history, settings);
    history.add(record(2));
    const auto notSaved = [&](int row) { return state->data(state->index(row), HistoryScreenState::NotSavedRole).toBool(); };
    ASSERT_EQ(state->rowCount(), 2);
    EXPECT_TRUE(notSaved(0));
    EXPECT_FALSE(notSaved(1));

    QSignalSpy marks(state.get(), &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(QDir().rmdir(file));
    ASSERT_TRUE(history.retrySave());
    EXPECT_FALSE(notSaved(0));
    ASSERT_EQ(marks.count(), 1);
    EXPECT_EQ(marks[0][0].value<QModelIndex>().row(), 0);
}

TEST_F(HistoryScreenTest, OnlyAKnownShapeOpens)
{
    history.add(record(1));
    history.add(record(2, "octagon"));
    state = std::make_unique<HistoryScreenState>(history, settings);
    QSignalSpy opened(state.get(), &HistoryScreenState::openRequested);
    state->open(0);  // octagon: not a shape of this version
    state->open(7);
    EXPECT_EQ(opened.count(), 0);
    state->open(1);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].toString(), "flatBar");
    EXPECT_EQ(opened[0][1].value<HistoryEntry>(), record(1));
}

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

#include "platform/snack_host.h"
#include "services/job_list_store.h"
#include "core/history/history_file.h"

using namespace velmora;

namespace {

HistoryEntry line(std::int64_t id, double kg)
{
    HistoryEntry e;
    e.id = id;
    e.shapeId = "flatBar";
    e.shapeName = "Flat Bar";
    e.materialName = "Steel";
    e.dims = {{"W", {50, "mm"}}, {"T", {5, "mm"}}};
    e.length = DimValue{6, "m"};
    e.result.totalKg = kg;
    return e;
}

std::vector<std::int64_t> ids(const JobList& list)
{
    std::vector<std::int64_t> out;
    for (const HistoryEntry& e : list.lines)
        out.push_back(e.id);
    return out;
}

class JobListStoreTest : public ::testing::Test {
protected:
    QString folder() const { return QDir(documents.path()).filePath(QStringLiteral("Velmora")); }
    QString path() const { return QDir(folder()).filePath(QStringLiteral("joblist.json")); }
    JobBook onDiskBook() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? decodeJobBook(file.readAll().toStdString()) : JobBook{};
    }
    JobList onDisk() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? decodeJobList(file.readAll().toStdString()) : JobList{};
    }

    QTemporaryDir documents;
    JobListStore store{nullptr};
};

} // namespace

// Every edit of the list lands in the file as it is shown, and a new store reads it back.
TEST_F(JobListStoreTest, EveryEditIsWrittenWholeAndReadBack)
{
    store.load(documents.path());
    EXPECT_EQ(store.list(), JobList{}) << "no file yet: an empty list named Job";
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(store.addLine(line(0, i + 1.0)));
    const std::vector<std::int64_t> added = ids(store.list());
    ASSERT_EQ(added.size(), 3u);
    EXPECT_TRUE(added[0] < added[1] && added[1] < added[2]) << "every line its own id, in the order added";
    EXPECT_EQ(store.lastAddedId(), added[2]);

    HistoryEntry changed = *store.line(added[1]);
    changed.pieces = 7;
    store.updateLine(changed);
    store.moveLine(added[2], 0);
    store.setName("Hall 3, \"north\"");
    store.setNote("Gate B");
    store.setCustomer("Kiruna Bygg AB");
    store.setReference("PO-118");
    store.removeLine(added[0]);
    EXPECT_EQ(ids(store.list()), (std::vector<std::int64_t>{added[2], added[1]}));
    store.restoreLine(line(added[0], 1), 1);
    EXPECT_EQ(ids(store.list()), (std::vector<std::int64_t>{added[2], added[0], added[1]}));
    EXPECT_EQ(store.line(added[1])->pieces, 7);
    EXPECT_EQ(onDisk(), store.list());

    JobListStore again{nullptr};
    again.load(documents.path());
    EXPECT_EQ(again.list(), store.list());
    EXPECT_EQ(again.name(), "Hall 3, \"north\"");
    EXPECT_EQ(again.list().customer, "Kiruna Bygg AB");
    EXPECT_EQ(again.list().reference, "PO-118");

    const JobList old = store.list();
    store.replace(JobList{});
    EXPECT_EQ(onDisk(), JobList{});
    store.replace(old);
    EXPECT_EQ(onDisk(), old) << "a new list can be undone";
}

// Two running copies: each change lands on what the other wrote.
TEST_F(JobListStoreTest, TwoCopiesKeepEachOthersLines)
{
    JobListStore other{nullptr};
    store.load(documents.path());
    other.load(documents.path());
    store.addLine(line(0, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.lineCount() == 1; }, 3000)) << "the other copy sees the file";
    other.addLine(line(0, 2));
    store.setName("Shared");
    EXPECT_EQ(onDisk().lines.size(), 2u);
    EXPECT_EQ(onDisk().name, "Shared");
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.name() == "Shared"; }, 3000));
    EXPECT_EQ(other.list(), store.list());
}

// A file that makes no sense is kept beside, never written over; a failed write is told once, and
// what waits is written when the folder takes it again.
TEST_F(JobListStoreTest, AnUnreadableFileIsSetAsideAndAFailedWriteIsToldAndRetried)
{
    QDir().mkpath(folder());
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"lines\":[{\"pieces\":\"two\"}]}");
    }
    store.load(documents.path());
    EXPECT_EQ(store.lineCount(), 0);
    store.addLine(line(0, 1));
    const QStringList aside = QDir(folder()).entryList({QStringLiteral("joblist.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QDir(folder()).filePath(aside.front()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "{\"lines\":[{\"pieces\":\"two\"}]}");
    EXPECT_EQ(onDisk().lines.size(), 1u);

    QSignalSpy snacks(&SnackHost::instance(), &SnackHost::messageChanged);
    QFile::remove(path());
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("joblist.json")));  // writes now fail
    EXPECT_FALSE(store.addLine(line(0, 2)));
    EXPECT_FALSE(store.setNote("waits"));
    EXPECT_EQ(snacks.count(), 1) << "told once";
    EXPECT_TRUE(SnackHost::instance().text().startsWith("Could not save the job list")) << SnackHost::instance().text().toStdString();
    EXPECT_EQ(store.lineCount(), 2) << "the lines stay shown";
    EXPECT_TRUE(store.hasUnsavedChanges());

    ASSERT_TRUE(QDir(folder()).rmdir(QStringLiteral("joblist.json")));
    EXPECT_TRUE(store.retrySave());
    EXPECT_EQ(SnackHost::instance().text(), "The job list is saved again.");
    EXPECT_EQ(onDisk(), store.list());
    EXPECT_EQ(onDisk().note, "waits");
}

// Edits saved in the background show at once and reach the file in order, each once, also when a
// change written at once and another copy's changes come between them.
TEST_F(JobListStoreTest, EditsSavedInTheBackgroundShowAtOnceAndLandOnceInOrder)
{
    JobListStore other{nullptr};
    store.load(documents.path());
    other.load(documents.path());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(store.addLine(line(0, i + 1.0)));
    const std::vector<std::int64_t> added = ids(store.list());
    for (int i = 1; i <= 40; ++i) {
        HistoryEntry e = *store.line(added[1]);
        e.pieces = i;
        EXPECT_TRUE(store.updateLine(e, Save::background));
        EXPECT_EQ(store.line(added[1])->pieces, i) << "shown before it is written";
        store.moveLine(added[static_cast<std::size_t>(i % 3)], 0, Save::background);
        if (i % 10 == 0) {
            other.addLine(line(0, 10.0 + i));
            store.addLine(line(0, 100.0 + i));
        }
        QCoreApplication::processEvents();
    }
    store.setNote("last", Save::background);
    // Neither copy waits for the other's lock: a write it found locked follows in the background.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.hasUnsavedChanges() && !other.hasUnsavedChanges(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return onDisk() == store.list(); }, 5000)) << "what is shown is what is on disk";
    EXPECT_EQ(store.lineCount(), 3 + 4 + 4) << "every line once";
    EXPECT_EQ(store.line(added[1])->pieces, 40);
    EXPECT_EQ(store.list().note, "last");
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.list() == store.list(); }, 5000)) << "the other copy reads it";
}

// A write in the background that fails is told once, and what waits is written when the folder
// takes it again.
TEST_F(JobListStoreTest, ABackgroundWriteThatFailsIsToldOnceAndRetried)
{
    store.load(documents.path());
    ASSERT_TRUE(store.addLine(line(0, 1)));
    QSignalSpy snacks(&SnackHost::instance(), &SnackHost::messageChanged);
    QFile::remove(path());
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("joblist.json")));  // writes now fail
    EXPECT_TRUE(store.setNote("waits", Save::background));
    EXPECT_TRUE(store.setName("Gate B", Save::background));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.saveError().isEmpty(); }, 10000));
    store.waitForSave();
    EXPECT_EQ(snacks.count(), 1) << "told once";
    EXPECT_TRUE(SnackHost::instance().text().startsWith("Could not save the job list"));
    EXPECT_EQ(store.list().note, "waits") << "still shown";
    EXPECT_TRUE(store.hasUnsavedChanges());

    ASSERT_TRUE(QDir(folder()).rmdir(QStringLiteral("joblist.json")));
    EXPECT_TRUE(store.retrySave());
    EXPECT_EQ(SnackHost::instance().text(), "The job list is saved again.");
    EXPECT_EQ(onDisk().note, "waits");
    EXPECT_EQ(onDisk().name, "Gate B");
}

// A store that reads another folder drops what it was still writing to the old one, and tells no
// failure of it against the new one.
TEST_F(JobListStoreTest, LoadingAnotherFolderDropsWhatTheOldOneWasStillWriting)
{
    store.load(documents.path());
    ASSERT_TRUE(store.addLine(line(0, 1)));
    QFile::remove(path());
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("joblist.json")));  // the write in the background fails
    QSignalSpy snacks(&SnackHost::instance(), &SnackHost::messageChanged);
    store.setNote("old", Save::background);
    QTemporaryDir other;
    store.load(other.path());
    QCoreApplication::processEvents();
    EXPECT_EQ(snacks.count(), 0);
    EXPECT_TRUE(store.saveError().isEmpty());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(store.list(), JobList{});
}

// Several jobs: a new one keeps the old, any can be opened, renamed, copied and deleted (and put
// back); every change lands in the file and a new store reads them all back.
TEST_F(JobListStoreTest, JobsAreKeptOpenedRenamedCopiedDeletedAndRestored)
{
    store.load(documents.path());
    store.addLine(line(0, 1));
    store.addLine(line(0, 2));
    store.setName("Hall 3");
    const std::int64_t first = store.list().id;
    const std::int64_t second = store.newJob();
    EXPECT_NE(second, first);
    EXPECT_EQ(store.list().id, second);
    EXPECT_TRUE(store.list().blank());
    EXPECT_FALSE(store.list().date.empty()) << "a new job is dated";
    ASSERT_EQ(store.book().others.size(), 1u);
    EXPECT_EQ(store.book().others[0].name, "Hall 3");
    EXPECT_EQ(store.book().others[0].lines.size(), 2u) << "kept whole";
    store.addLine(line(0, 3));
    EXPECT_EQ(store.lineCount(), 1) << "lines go to the open job";

    store.renameJob(first, "Hall 3 north");
    EXPECT_EQ(store.book().find(first)->name, "Hall 3 north");
    EXPECT_EQ(store.list().name, "Job");
    const std::int64_t copy = store.duplicateJob(first);
    ASSERT_NE(store.book().find(copy), nullptr);
    EXPECT_EQ(store.book().find(copy)->name, "Hall 3 north (copy)");
    EXPECT_EQ(store.book().find(copy)->lines.size(), 2u);
    EXPECT_NE(ids(*store.book().find(copy)), ids(*store.book().find(first))) << "lines of its own";

    ASSERT_TRUE(store.openJob(first));
    EXPECT_EQ(store.list().name, "Hall 3 north");
    EXPECT_EQ(store.lineCount(), 2);
    const JobList gone = store.list();
    store.deleteJob(first);
    EXPECT_EQ(store.book().find(first), nullptr);
    EXPECT_NE(store.list().id, first) << "another job is open";
    store.restoreJob(gone, 0, true);
    EXPECT_EQ(store.list(), gone) << "open again";
    EXPECT_EQ(store.book().others.size(), 2u) << "and no job lost";
    const JobList copied = *store.book().find(copy);
    const std::size_t at = static_cast<std::size_t>(
        std::find_if(store.book().others.begin(), store.book().others.end(), [&](const JobList& j) { return j.id == copy; })
        - store.book().others.begin());
    store.deleteJob(copy);
    EXPECT_EQ(store.book().find(copy), nullptr);
    EXPECT_EQ(store.list(), gone) << "deleting another job leaves the open one";
    store.restoreJob(copied, at, false);
    EXPECT_EQ(store.book().others.at(at), copied) << "back in its place";

    EXPECT_EQ(onDiskBook(), store.book());
    JobListStore again{nullptr};
    again.load(documents.path());
    EXPECT_EQ(again.book(), store.book());
    EXPECT_EQ(onDisk(), store.list()) << "a reader of one list reads the open job";
}

// A file from before there were several jobs opens as one job; the next change keeps its members
// where they were and adds the others beside them.
TEST_F(JobListStoreTest, AFileWithOneListOpensAsOneJob)
{
    QDir().mkpath(folder());
    const std::string old = R"({"name":"Hall 3","note":"Gate B","lines":[)" + encodeHistory({line(5, 1)}).substr(1) + "}";
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old.data(), static_cast<qint64>(old.size()));
    }
    store.load(documents.path());
    EXPECT_EQ(store.list().name, "Hall 3");
    EXPECT_EQ(store.list().note, "Gate B");
    EXPECT_EQ(ids(store.list()), std::vector<std::int64_t>{5});
    EXPECT_TRUE(store.book().others.empty());
    store.newJob();
    EXPECT_EQ(onDiskBook().others.size(), 1u);
    EXPECT_EQ(onDiskBook().others[0].name, "Hall 3");
    EXPECT_EQ(onDisk(), store.list()) << "a reader of one list reads the new, open job";
    EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("joblist.json.unreadable-*")}, QDir::Files).isEmpty());
}

// Two copies: a change names its job, so a line added by a copy that has not yet seen another job
// opened lands in the job its user saw; each copy follows the other's jobs.
TEST_F(JobListStoreTest, TwoCopiesKeepEachOthersJobs)
{
    JobListStore other{nullptr};
    store.load(documents.path());
    other.load(documents.path());
    const std::int64_t first = store.list().id;
    const std::int64_t second = store.newJob();
    other.addLine(line(0, 1));  // before it has read the file again
    EXPECT_EQ(onDiskBook().find(first)->lines.size(), 1u);
    EXPECT_TRUE(onDiskBook().find(second)->lines.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.book() == other.book(); }, 3000));
    EXPECT_EQ(other.list().id, second) << "the other copy follows the job opened";
}

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <vector>

#include "services/history_store.h"
#include "support/test_env.h"

using namespace velmora;

namespace {

// Collects the program's debug log lines while it lives.
class LogCapture {
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    const QStringList& lines() const { return s_lines; }
    void clear() { s_lines.clear(); }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (QLatin1String(context.category) == QLatin1String("velmora"))
            s_lines << message;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

HistoryEntry entry(std::int64_t id)
{
    HistoryEntry e;
    e.id = id;
    e.date = "2024-12-15T10:53:20.123";
    e.shapeId = "flatBar";
    e.shapeName = "Flat Bar";
    e.materialName = "Steel";
    e.dims = {{"W", {50, "mm"}}, {"T", {5, "mm"}}};
    e.length = DimValue{6, "m"};
    e.result = {.kgPerPiece = 11.775, .totalKg = 11.775, .lengthMm = 6000.0, .pricePerPiece = 0,
                .totalPrice = 0, .areaMm2 = 250.0, .pieces = 1};
    return e;
}

std::vector<std::int64_t> ids(const std::vector<HistoryEntry>& entries)
{
    std::vector<std::int64_t> out;
    for (const HistoryEntry& e : entries)
        out.push_back(e.id);
    return out;
}

std::vector<std::int64_t> range(std::int64_t from, std::int64_t downTo)
{
    std::vector<std::int64_t> out;
    for (std::int64_t id = from; id >= downTo; --id)
        out.push_back(id);
    return out;
}

// A store whose Documents folder is a fresh temporary folder.
class HistoryStoreTest : public ::testing::Test {
protected:
    QString folder() const { return QDir(documents.path()).filePath(QStringLiteral("Velmora")); }
    QString path() const { return QDir(folder()).filePath(QStringLiteral("history.json")); }

    void putFile(const QByteArray& bytes)
    {
        QDir().mkpath(folder());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray fileBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    std::vector<HistoryEntry> fileEntries() const { return decodeHistory(fileBytes().toStdString()); }

    QStringList folderFiles() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    void load() { store.load(documents.path()); }

    QTemporaryDir documents;
    HistoryStore store;
    LogCapture log;
};

} // namespace

TEST(HistoryStoreLocation, UsesTheVelmoraFolderInTheUsersDocuments)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(documents.startsWith(velmora::test::homeDir() + '/')) << documents.toStdString();

    HistoryStore store;
    store.load();
    EXPECT_EQ(store.filePath(), documents + QStringLiteral("/Velmora/history.json"));
    EXPECT_TRUE(QFileInfo(documents + QStringLiteral("/Velmora")).isDir());
    EXPECT_FALSE(QFileInfo::exists(store.filePath()));
}

TEST_F(HistoryStoreTest, FirstRunCreatesTheFolderButNoFile)
{
    QSignalSpy changed(&store, &HistoryStore::changed);
    load();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(log.lines().isEmpty());

    store.add(entry(1));
    EXPECT_EQ(fileBytes(), QByteArray::fromStdString(encodeHistory({entry(1)})));
}

TEST_F(HistoryStoreTest, BlankFilesAreAnEmptyHistory)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray(" \n\t\r\n  ")}) {
        putFile(bytes);
        load();
        EXPECT_TRUE(store.entries().empty());
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    }
    store.add(entry(1));
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("history.json")});  // nothing set aside
}

TEST_F(HistoryStoreTest, LoadsTheObjectsOnlyNewestFirst)
{
    putFile(R"([{"id":3},5,{"id":10},"x",null,{"id":7,"shapeId":"a"},[{"id":99}],{"id":7,"shapeId":"b"},true])");
    QSignalSpy changed(&store, &HistoryStore::changed);
    load();
    EXPECT_EQ(changed.count(), 1);
    const auto entries = store.entries();
    EXPECT_EQ(ids(entries), (std::vector<std::int64_t>{10, 7, 7, 3}));
    EXPECT_EQ(entries[1].shapeId, "a");  // equal ids keep their file order
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(HistoryStoreTest, AFileThatFailsToLoadGivesAnEmptyHistoryAndALogLine)
{
    const QByteArray cases[] = {
        R"({"id":1})",                       // not an array
        R"([{"id":1},{"id":"2"}])",          // a record of the wrong kind drops the ones before it too
        R"([{"id":1},)",                     // cut off
        "[{\"date\":\"\xC3\x28\"}]",         // not UTF-8
    };
    for (const QByteArray& bytes : cases) {
        putFile(bytes);
        log.clear();
        QSignalSpy changed(&store, &HistoryStore::changed);
        load();
        EXPECT_EQ(changed.count(), 1);
        EXPECT_TRUE(store.entries().empty()) << bytes.toStdString();
        ASSERT_EQ(log.lines().size(), 1) << bytes.toStdString();
        const QString line = log.lines().front();
        EXPECT_TRUE(line.startsWith(QStringLiteral("HistoryStore.load failed: "))) << line.toStdString();
        EXPECT_GT(line.size(), QStringLiteral("HistoryStore.load failed: ").size() + 10) << line.toStdString();
        EXPECT_EQ(fileBytes(), bytes);  // the load does not touch the file
    }
}

TEST_F(HistoryStoreTest, AnUnreadableFileIsSetAsideBeforeTheFirstWrite)
{
    const QByteArray unreadable = QByteArrayLiteral("[{\"id\":1,\"materialName\":\"Bronze\"},{\"id\":\"2\"}]\n\xFF\x00tail");
    putFile(unreadable);
    load();
    ASSERT_TRUE(store.entries().empty());

    store.add(entry(5));
    store.add(entry(6));

    EXPECT_EQ(fileEntries(), (std::vector<HistoryEntry>{entry(6), entry(5)}));
    const QStringList aside = QDir(folder()).entryList({QStringLiteral("history.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << folderFiles().join(' ').toStdString();
    QFile kept(QDir(folder()).filePath(aside.front()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), unreadable);
    EXPECT_EQ(log.lines().filter(QStringLiteral("set the unreadable history file aside")).size(), 1)
        << log.lines().join('\n').toStdString();
}

TEST_F(HistoryStoreTest, AddKeepsAtMostTwoHundredEntries)
{
    std::vector<HistoryEntry> many;
    for (std::int64_t id = 1; id <= 250; ++id)
        many.push_back(entry(id * 37 % 251));  // every id from 1 to 250, shuffled
    putFile(QByteArray::fromStdString(encodeHistory(many)));
    load();
    EXPECT_EQ(ids(store.entries()), range(250, 1));

    store.add(entry(1000));
    std::vector<std::int64_t> expected = range(250, 52);
    expected.insert(expected.begin(), 1000);
    EXPECT_EQ(ids(store.entries()), expected);
    EXPECT_EQ(ids(fileEntries()), expected);
}

TEST_F(HistoryStoreTest, TheTwoHundredAndFirstAddDropsTheOldest)
{
    load();
    for (std::int64_t id = 1; id <= 201; ++id)
        store.add(entry(id));
    EXPECT_EQ(ids(store.entries()), range(201, 2));
    EXPECT_EQ(ids(fileEntries()), range(201, 2));
}

TEST_F(HistoryStoreTest, DeleteRemovesEveryMatchAndAlwaysWritesAndNotifies)
{
    putFile(QByteArray::fromStdString(encodeHistory({entry(3), entry(2), entry(2), entry(1)})));
    load();
    QSignalSpy changed(&store, &HistoryStore::changed);

    store.deleteEntry(2);
    EXPECT_EQ(ids(store.entries()), (std::vector<std::int64_t>{3, 1}));
    EXPECT_EQ(fileEntries(), (std::vector<HistoryEntry>{entry(3), entry(1)}));

    putFile("[]");  // changed behind the store's back: shows whether it writes
    store.deleteEntry(99);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(fileEntries(), (std::vector<HistoryEntry>{entry(3), entry(1)}));

    store.clear();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(fileBytes(), QByteArray("[]"));
}

TEST_F(HistoryStoreTest, EntriesIsASnapshot)
{
    load();
    store.add(entry(1));
    const auto before = store.entries();
    store.add(entry(2));
    EXPECT_EQ(ids(before), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(ids(store.entries()), (std::vector<std::int64_t>{2, 1}));
}

TEST_F(HistoryStoreTest, ObserversRunInOrderOnceTheFileIsWritten)
{
    load();
    std::vector<std::string> calls;
    QObject::connect(&store, &HistoryStore::changed, [&] {
        calls.push_back("first " + std::to_string(ids(fileEntries()).size()));
    });
    QObject::connect(&store, &HistoryStore::changed, [&] { calls.push_back("second"); });

    store.add(entry(1));
    store.add(entry(2));
    store.deleteEntry(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second", "first 2", "second", "first 1", "second"}));
}

TEST_F(HistoryStoreTest, AFailedWriteKeepsTheChangeLogsAndNotifies)
{
    load();
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("history.json")));  // no file can replace a folder
    QSignalSpy changed(&store, &HistoryStore::changed);

    store.add(entry(1));

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(ids(store.entries()), (std::vector<std::int64_t>{1}));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().startsWith(QStringLiteral("HistoryStore.save failed: ")))
        << log.lines().front().toStdString();
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("history.json")});  // no temporary file left behind
}

// A write that stops half way (here: the file size limit, as a full disk would) must leave the
// previous file whole.
TEST_F(HistoryStoreTest, AnInterruptedWriteLeavesTheOldFileWhole)
{
    load();
    store.add(entry(1));
    const QByteArray before = fileBytes();

    HistoryEntry big = entry(2);
    big.materialName = std::string(64 * 1024, 'x');
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(before.size() + 4096);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    store.add(big);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(ids(store.entries()), (std::vector<std::int64_t>{2, 1}));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().startsWith(QStringLiteral("HistoryStore.save failed: ")));
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("history.json")});

    store.deleteEntry(99);  // the next write goes through again
    EXPECT_EQ(fileEntries(), (std::vector<HistoryEntry>{big, entry(1)}));
}

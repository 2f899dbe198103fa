#include "services/history_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJSEngine>
#include <QLockFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/logging.h"
#include "platform/snack_host.h"

namespace velmora {

namespace {

// How long a change waits for another copy of the program that is writing the file.
constexpr int kLockWaitMs = 5000;

bool blank(const QByteArray& data)
{
    return std::all_of(data.begin(), data.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

std::size_t hashOf(const QByteArray& data)
{
    return std::hash<std::string_view>{}(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
}

} // namespace

HistoryStore::HistoryStore(QObject* parent) : QObject(parent)
{
    // Several events arrive for one rename; they are read as one.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(50);
    connect(&m_refreshTimer, &QTimer::timeout, this, &HistoryStore::refresh);
    // Often enough that a folder made writable again is noticed soon, rarely enough to cost nothing.
    m_retryTimer.setInterval(5000);
    connect(&m_retryTimer, &QTimer::timeout, this, &HistoryStore::retrySave);
}

HistoryStore::~HistoryStore() = default;

HistoryStore& HistoryStore::instance()
{
    static HistoryStore* store = new HistoryStore(nullptr);  // lives until the process ends
    return *store;
}

HistoryStore* HistoryStore::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void HistoryStore::load()
{
    m_memoryOnly = false;
    m_retryTimer.stop();
    m_disk.clear();
    m_diskStamp.reset();
    m_pending.clear();
    QString error;
    int code = 0;
    std::vector<HistoryEntry> list;
    Stamp stamp;
    ReadResult result = ReadResult::failed;
    if (ensureFile(&error))
        result = readDisk(&list, &stamp, &error, &code);
    if (result == ReadResult::read || result == ReadResult::absent) {
        m_disk = std::move(list);
        m_diskStamp = stamp;
    } else {
        // Nothing is known of the file now: the next change reads it again before it writes.
        qCDebug(lcVelmora).noquote() << "HistoryStore.load failed: " + error;
    }
    rebuildView();
    watch();
    emit changed();
}

void HistoryStore::load(const QString& documentsFolder)
{
    m_documentsFolder = documentsFolder;
    m_filePath.clear();
    load();
}

void HistoryStore::loadInMemory(const QString& reason)
{
    m_memoryOnly = true;
    m_memoryReason = reason;
    m_retryTimer.stop();
    m_filePath.clear();
    m_disk.clear();
    m_diskStamp.reset();
    m_pending.clear();
    if (m_watcher) {
        delete m_watcher;
        m_watcher = nullptr;
    }
    m_saveError = QStringLiteral("Your history cannot be saved: ") + reason + QLatin1Char('.');
    m_toldUser = true;  // the caller said it, once
    rebuildView();
    emit changed();
}

bool HistoryStore::isOnDisk(qint64 id) const
{
    return std::any_of(m_disk.begin(), m_disk.end(), [id](const HistoryEntry& e) { return e.id == id; });
}

int HistoryStore::unsavedCount() const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [this](const HistoryEntry& e) { return !isOnDisk(e.id); }));
}

bool HistoryStore::retrySave()
{
    if (m_pending.empty()) {
        m_retryTimer.stop();
        return true;
    }
    if (m_memoryOnly)
        return false;
    QString error;
    int code = 0;
    const bool written = commit(&error, &code);
    if (written) {
        m_retryTimer.stop();
        if (m_toldUser)
            SnackHost::instance().show(QStringLiteral("The history is saved again."));
        m_toldUser = false;
        m_saveError.clear();
    }
    // A failed write may still have read what another copy wrote.
    const std::vector<HistoryEntry> before = m_entries;
    rebuildView();
    if (written || m_entries != before)
        emit changed();
    return written;
}

QString HistoryStore::quitQuestion()
{
    if (retrySave())
        return {};
    const int unsaved = unsavedCount();
    if (m_memoryOnly) {
        // Removals from a history that was never on disk lose nothing.
        if (unsaved == 0)
            return {};
        return (unsaved == 1 ? QStringLiteral("1 calculation") : QString::number(unsaved) + QStringLiteral(" calculations"))
               + QStringLiteral(" could not be saved: ") + m_memoryReason + QStringLiteral(". Quit anyway?");
    }
    QString folder = QFileInfo(m_filePath).path();
    if (m_filePath.isEmpty()) {
        const QString documents = m_documentsFolder.isEmpty() ? platform::documentsFolder() : m_documentsFolder;
        folder = QDir(documents).filePath(QStringLiteral("Velmora"));
    }
    const QString what = unsaved == 0   ? QStringLiteral("Your latest changes to the history")
                         : unsaved == 1 ? QStringLiteral("1 calculation")
                                        : QString::number(unsaved) + QStringLiteral(" calculations");
    return what + QStringLiteral(" could not be saved to ") + nativePath(folder) + QStringLiteral(". Quit anyway?");
}

bool HistoryStore::add(HistoryEntry entry)
{
    return change({Change::add, std::move(entry), 0});
}

void HistoryStore::deleteEntry(qint64 id)
{
    change({Change::remove, {}, id});
}

void HistoryStore::restore(HistoryEntry entry, std::size_t position)
{
    change({Change::restore, std::move(entry), 0, position});
}

void HistoryStore::clear()
{
    change({Change::clear, {}, 0});
}

void HistoryStore::apply(std::vector<HistoryEntry>& list, const Change& change)
{
    switch (change.kind) {
    case Change::add:
        list.insert(list.begin(), change.entry);
        if (list.size() > maxEntries)
            list.resize(maxEntries);
        break;
    case Change::remove:
        std::erase_if(list, [id = change.id](const HistoryEntry& e) { return e.id == id; });
        break;
    case Change::clear:
        list.clear();
        break;
    case Change::restore:
        if (std::none_of(list.begin(), list.end(), [&](const HistoryEntry& e) { return e.id == change.entry.id; }))
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(change.position, list.size())), change.entry);
        break;
    }
}

void HistoryStore::rebuildView()
{
    m_entries = m_disk;
    for (const Change& c : m_pending)
        apply(m_entries, c);
}

bool HistoryStore::change(Change c)
{
    m_pending.push_back(std::move(c));
    if (m_memoryOnly) {
        rebuildView();
        emit changed();
        return false;
    }
    QString error;
    int code = 0;
    const bool written = commit(&error, &code);
    if (written) {
        m_retryTimer.stop();
        m_toldUser = false;
        m_saveError.clear();
    } else {
        if (!m_retryTimer.isActive())
            m_retryTimer.start();
        qCDebug(lcVelmora).noquote() << "HistoryStore.save failed: " + error;
        m_saveError = code == EBUSY
                          ? QStringLiteral("Could not save the history: another copy of Velmora is using it")
                          : platform::saveFailedMessage(QStringLiteral("the history"), code);
        if (!m_toldUser) {
            m_toldUser = true;
            SnackHost::instance().show(m_saveError);
        }
    }
    rebuildView();
    emit changed();
    return written;
}

// The folder "Velmora" in Documents, created when missing. Qt joins paths with '/' on every
// platform and maps it to the native separator itself.
bool HistoryStore::ensureFile(QString* error)
{
    if (!m_filePath.isEmpty())
        return true;
    const QString documents = m_documentsFolder.isEmpty() ? platform::documentsFolder() : m_documentsFolder;
    if (documents.isEmpty()) {
        *error = QStringLiteral("the Documents folder could not be found");
        return false;
    }
    const QString folder = QDir(documents).filePath(QStringLiteral("Velmora"));
    std::error_code ec;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), ec);
    if (ec || !QFileInfo(folder).isDir()) {
        *error = QStringLiteral("could not create the folder ") + nativePath(folder)
                 + (ec ? QStringLiteral(": ") + QString::fromStdString(ec.message()) : QString());
        return false;
    }
    m_filePath = QDir(folder).filePath(QStringLiteral("history.json"));
    return true;
}

// Only a file known to be absent is an empty history; anything that cannot be told is a failure.
HistoryStore::ReadResult HistoryStore::readDisk(std::vector<HistoryEntry>* out, Stamp* stamp, QString* error,
                                                int* code)
{
    out->clear();
    platform::FileError fileError;
    switch (platform::fileState(m_filePath, &fileError)) {
    case platform::FileState::absent:
        *stamp = Stamp{true, 0, 0};
        return ReadResult::absent;
    case platform::FileState::notAFile:
        *error = nativePath(m_filePath) + QStringLiteral(" is not a file");
        *code = EISDIR;
        return ReadResult::failed;
    case platform::FileState::unknown:
        *error = nativePath(m_filePath) + QStringLiteral(": ") + fileError.message;
        *code = fileError.code;
        return ReadResult::failed;
    case platform::FileState::file:
        break;
    }
    QByteArray data;
    if (!platform::readWholeFile(m_filePath, &data, &fileError)) {
        *error = nativePath(m_filePath) + QStringLiteral(": ") + fileError.message;
        *code = fileError.code;
        return ReadResult::failed;
    }
    *stamp = Stamp{false, data.size(), hashOf(data)};
    if (!blank(data)) {
        try {
            *out = decodeHistory(data.toStdString());
        } catch (const std::exception& e) {
            out->clear();
            *error = QString::fromUtf8(e.what());
            return ReadResult::unreadable;
        }
    }
    const auto newerFirst = [](const HistoryEntry& a, const HistoryEntry& b) { return a.id > b.id; };
    if (!std::is_sorted(out->begin(), out->end(), newerFirst))  // as written by this program
        std::stable_sort(out->begin(), out->end(), newerFirst);
    return ReadResult::read;
}

// Renames a file that cannot be read to history.json.unreadable-<date and time> beside it.
bool HistoryStore::setAsideUnreadable(QString* error, int* code)
{
    const QString base = m_filePath + QStringLiteral(".unreadable-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    if (std::rename(QFile::encodeName(m_filePath).constData(), QFile::encodeName(target).constData()) != 0) {
        *code = errno;
        *error = QStringLiteral("could not set the unreadable file aside: ") + QString::fromLocal8Bit(std::strerror(*code));
        return false;
    }
    qCDebug(lcVelmora).noquote() << "HistoryStore: set the unreadable history file aside as " + nativePath(target);
    return true;
}

// Under the lock: reads what is on disk when it changed since this process last saw it, applies the
// changes that are not on disk yet, and writes the result through a temporary file.
bool HistoryStore::commit(QString* error, int* code)
{
    if (!ensureFile(error))
        return false;
    QLockFile lock(m_filePath + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        if (lock.error() == QLockFile::LockFailedError) {
            *error = QStringLiteral("another program holds ") + nativePath(lock.fileName());
            *code = EBUSY;
            return false;
        }
        platform::FileError reason;
        platform::probeFolderWrite(QFileInfo(m_filePath).path(), &reason);
        *error = QStringLiteral("could not lock ") + nativePath(m_filePath) + QStringLiteral(": ")
                 + (reason.code ? reason.message : QStringLiteral("unknown error"));
        *code = reason.code;
        return false;
    }

    std::vector<HistoryEntry> onDisk;
    Stamp stamp;
    switch (readDisk(&onDisk, &stamp, error, code)) {
    case ReadResult::absent:
        if (m_diskStamp != stamp)
            m_disk.clear();  // removed by someone else: what they left is nothing
        m_diskStamp = stamp;
        break;
    case ReadResult::read:
        if (m_diskStamp != stamp) {
            m_disk = std::move(onDisk);
            m_diskStamp = stamp;
        }
        break;
    case ReadResult::unreadable:
        // Never overwrite what could not be read: it is kept beside, and the change goes on top of
        // what this process last read.
        if (!setAsideUnreadable(error, code))
            return false;
        m_diskStamp = Stamp{true, 0, 0};
        break;
    case ReadResult::failed:
        return false;
    }

    std::vector<HistoryEntry> next = m_disk;
    for (const Change& c : m_pending)
        apply(next, c);
    const std::string text = encodeHistory(next);
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    platform::FileError writeError;
    if (!platform::writeFileAtomically(m_filePath, bytes, &writeError)) {
        *error = nativePath(m_filePath) + QStringLiteral(": ") + writeError.message;
        *code = writeError.code;
        return false;
    }
    m_disk = std::move(next);
    m_diskStamp = Stamp{false, bytes.size(), hashOf(bytes)};
    m_pending.clear();
    return true;
}

void HistoryStore::refresh()
{
    if (m_filePath.isEmpty())
        return;
    watch();
    std::vector<HistoryEntry> onDisk;
    Stamp stamp;
    QString error;
    int code = 0;
    // Writers replace the file by renaming, so a read without the lock sees a whole file.
    switch (readDisk(&onDisk, &stamp, &error, &code)) {
    case ReadResult::absent:
    case ReadResult::read:
        if (m_diskStamp == stamp)
            return;
        m_disk = std::move(onDisk);
        m_diskStamp = stamp;
        break;
    case ReadResult::unreadable:
    case ReadResult::failed:
        return;  // the next change deals with it
    }
    rebuildView();
    emit changed();
}

// Watches the folder (a writer renames a new file into it) and the file (an editor may write it in
// place).
void HistoryStore::watch()
{
    if (m_filePath.isEmpty())
        return;
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, &m_refreshTimer, qOverload<>(&QTimer::start));
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, &m_refreshTimer, qOverload<>(&QTimer::start));
    }
    const QString folder = QFileInfo(m_filePath).path();
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    for (const QString& path : watched) {
        if (path != folder && path != m_filePath)
            m_watcher->removePath(path);
    }
    if (!m_watcher->directories().contains(folder))
        m_watcher->addPath(folder);
    if (!m_watcher->files().contains(m_filePath) && QFileInfo::exists(m_filePath))
        m_watcher->addPath(m_filePath);
}

} // namespace velmora

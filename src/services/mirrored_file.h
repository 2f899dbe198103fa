#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QString>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/read_report.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/logging.h"

namespace velmora {

// A document mirrored in a JSON file of the "Velmora" folder in Documents, shared by every running
// copy of the program. Every change is a read-modify-write under a lock file beside it, applied to
// what is on disk, so two copies never drop each other's changes. A change that could not be
// written stays pending and goes to disk with the next write that succeeds. A file that could not be
// read (an empty one too) is never overwritten: it is set aside as "<name>.unreadable-<date>" and the
// change goes on top of what this process last read. A file read only in part (the reader reports
// what it could not keep) is set aside as "<name>.original-<date>" before it is first written over.
// A file another program removed or emptied does not empty what is shown: the next write restores it.
//
// Format provides: Doc, Change, fileName, what ("history file") for the log, decode(text, report)
// (throws for text that is not the format), encode(doc), apply(doc, change) and normalize(doc) for a
// file another program wrote.
template <class Format>
class MirroredFile {
public:
    using Doc = typename Format::Doc;
    using Change = typename Format::Change;

    // Reads the file of `documentsFolder` (empty: the platform's Documents). False, with why, when
    // the file could not be read; what is shown is then only what changes add.
    bool load(const QString& documentsFolder, QString* error)
    {
        m_documentsFolder = documentsFolder;
        m_filePath.clear();
        m_memoryOnly = false;
        m_disk = Doc{};
        m_stamp.reset();
        m_pending.clear();
        m_lossy.clear();
        m_notice.clear();
        int code = 0;
        Doc read;
        Stamp stamp;
        ReadReport report;
        ReadResult result = ReadResult::failed;
        if (ensureFile(error)) {
            removeStaleTemporaries(m_filePath);
            result = readDisk(&read, &stamp, error, &code, &report);
        }
        if (result == ReadResult::unreadable)
            m_notice = QStringLiteral("could not be read (") + *error
                       + QStringLiteral("). It is kept as it is, and set aside before anything is saved");
        else if (result == ReadResult::failed && !m_filePath.isEmpty())
            m_notice = QStringLiteral("could not be read (") + *error
                       + QStringLiteral("). Nothing is saved over it; changes wait until it can be read");
        const bool ok = result == ReadResult::read || result == ReadResult::absent;  // no stamp yet: never unchanged
        if (ok) {
            m_disk = std::move(read);
            m_stamp = stamp;
            m_lossy = joined(report);
        }
        rebuild();
        return ok;
    }

    // What load found that the user is to be told ("could not be read … and was set aside as …").
    QString notice() const { return m_notice; }

    // No file at all: changes live in memory until the program ends.
    void loadInMemory()
    {
        m_lossy.clear();
        m_notice.clear();
        m_memoryOnly = true;
        m_filePath.clear();
        m_disk = Doc{};
        m_stamp.reset();
        m_pending.clear();
        rebuild();
    }

    // Applies the change, to be written by a commit started later.
    void queue(Change c)
    {
        Format::apply(m_view, c);
        m_pending.push_back(std::move(c));
    }

    // Reads the file again when another program changed it; true when what is shown changed.
    bool refresh()
    {
        if (m_filePath.isEmpty())
            return false;
        Doc read;
        Stamp stamp;
        QString error;
        int code = 0;
        // Writers replace the file by renaming, so a read without the lock sees a whole file.
        ReadReport report;
        switch (readDisk(&read, &stamp, &error, &code, &report)) {
        case ReadResult::unchanged:
            return false;
        case ReadResult::absent:
            // Removed by another program: what is shown stays, and the next write puts it back.
            if (m_stamp && !m_stamp->absent)
                return false;
            [[fallthrough]];
        case ReadResult::read:
            if (m_stamp == stamp)
                return false;
            m_disk = std::move(read);
            m_stamp = stamp;
            m_lossy = joined(report);
            break;
        case ReadResult::unreadable:
        case ReadResult::failed:
            return false;  // the next change deals with it
        }
        const Doc before = m_view;
        rebuild();
        return !(m_view == before);
    }

    const Doc& view() const { return m_view; }  // the file with the pending changes applied
    const Doc& disk() const { return m_disk; }  // the file as last read or written
    bool hasPending() const { return !m_pending.empty(); }
    bool memoryOnly() const { return m_memoryOnly; }
    QString filePath() const { return m_filePath; }  // empty until located
    // Where the file is or would be, for messages.
    QString folder() const
    {
        if (!m_filePath.isEmpty())
            return QFileInfo(m_filePath).path();
        const QString documents = m_documentsFolder.isEmpty() ? platform::documentsFolder() : m_documentsFolder;
        return QDir(documents).filePath(QStringLiteral("Velmora"));
    }

    // What the file held when this process last read or wrote it.
    struct Stamp {
        bool absent = false;
        qsizetype size = 0;
        std::size_t hash = 0;
        bool operator==(const Stamp&) const = default;
    };
    // A write away from the UI thread: startCommit copies what it needs, runCommit (any thread)
    // writes, finishCommit takes the outcome. No other change may commit in between.
    struct Commit {
        QString filePath;
        Doc disk;
        std::optional<Stamp> stamp;
        std::vector<Change> changes;
        QString lossy;  // what the reader could not keep of `disk`'s file, when it was read in part
    };
    struct Outcome {
        bool written = false;
        QString error;
        int code = 0;
        std::optional<Doc> disk;      // the file as read or written, when it differs from the commit's
        std::optional<Stamp> stamp;
        std::size_t changes = 0;      // the oldest pending changes it carried
        bool readOthers = false;      // what another program wrote was read
        bool lockBusy = false;        // another copy held the lock past the wait
        QString setAsideAs;           // the file as it was, kept under this name before the write
        QString setAsideWhy;          // why, in the user's words
        bool restored = false;        // the file was gone or empty and was written again from here
        QString lossy;                // what the reader could not keep of the file it read
    };

    // Tests only: runs in the write, under the lock, after the file was read and before it is written.
    static std::function<void()>& afterReadHook()
    {
        static std::function<void()> hook;
        return hook;
    }

private:
    enum class ReadResult { absent, read, unchanged, unreadable, failed };

public:
    // How long a write in the background waits for another copy of the program that is writing the file.
    static constexpr int lockWaitMs = 5000;

private:

    static QString native(const QString& path) { return QDir::toNativeSeparators(path); }
    static std::size_t hashOf(const QByteArray& data)
    {
        return std::hash<std::string_view>{}(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    }
    static bool blank(const QByteArray& data)
    {
        for (char c : data) {
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
                return false;
        }
        return true;
    }

    void rebuild()
    {
        m_view = m_disk;
        for (const Change& c : m_pending)
            Format::apply(m_view, c);
    }

    // The folder "Velmora" in Documents, created when missing.
    bool ensureFile(QString* error)
    {
        if (!m_filePath.isEmpty())
            return true;
        const QString documents = m_documentsFolder.isEmpty() ? platform::documentsFolder() : m_documentsFolder;
        if (documents.isEmpty()) {
            *error = QStringLiteral("the Documents folder could not be found");
            return false;
        }
        const QString dir = QDir(documents).filePath(QStringLiteral("Velmora"));
        std::error_code ec;
        std::filesystem::create_directories(QFile::encodeName(dir).toStdString(), ec);
        if (ec || !QFileInfo(dir).isDir()) {
            *error = QStringLiteral("could not create the folder ") + native(dir)
                     + (ec ? QStringLiteral(": ") + QString::fromStdString(ec.message()) : QString());
            return false;
        }
        m_filePath = QDir(dir).filePath(QLatin1String(Format::fileName));
        return true;
    }

    // Only a file known to be absent is an empty document; anything that cannot be told is a failure.
    ReadResult readDisk(Doc* out, Stamp* stamp, QString* error, int* code, ReadReport* report) const
    {
        return readFile(m_filePath, m_stamp, out, stamp, error, code, report);
    }

    static ReadResult readFile(const QString& path, const std::optional<Stamp>& known, Doc* out, Stamp* stamp,
                               QString* error, int* code, ReadReport* report)
    {
        *out = Doc{};
        *report = ReadReport{};
        platform::FileError fileError;
        switch (platform::fileState(path, &fileError)) {
        case platform::FileState::absent:
            *stamp = Stamp{true, 0, 0};
            return ReadResult::absent;
        case platform::FileState::notAFile:
            *error = native(path) + QStringLiteral(" is not a file");
            *code = EISDIR;
            return ReadResult::failed;
        case platform::FileState::unknown:
            *error = native(path) + QStringLiteral(": ") + fileError.message;
            *code = fileError.code;
            return ReadResult::failed;
        case platform::FileState::file:
            break;
        }
        QByteArray data;
        if (!platform::readWholeFile(path, &data, &fileError)) {
            *error = native(path) + QStringLiteral(": ") + fileError.message;
            *code = fileError.code;
            return ReadResult::failed;
        }
        *stamp = Stamp{false, data.size(), hashOf(data)};
        // What this process last read or wrote needs no decoding: it is m_disk (a 500-line job list
        // takes longer to decode than a frame lasts).
        if (known && *stamp == *known)
            return ReadResult::unchanged;
        // No writer of ours leaves an empty file: it is damage (a disk that filled up under another
        // program, a truncation), never an empty list.
        if (blank(data)) {
            *error = QStringLiteral("the file is empty");
            return ReadResult::unreadable;
        }
        try {
            *out = Format::decode(data.toStdString(), report);
        } catch (const std::exception& e) {
            *out = Doc{};
            *report = ReadReport{};
            *error = QString::fromUtf8(e.what());
            return ReadResult::unreadable;
        }
        Format::normalize(*out);
        return ReadResult::read;
    }

    static QString joined(const ReadReport& report)
    {
        QString what;
        for (const std::string& d : report.dropped)
            what += (what.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromStdString(d);
        return what;
    }

    // Renames the file to "<path><infix><date>", a name nothing else has.
    static bool setAside(const QString& path, const QString& infix, QString* target, QString* error, int* code)
    {
        const QString kind = infix == QStringLiteral(".unreadable-") ? QStringLiteral("unreadable ") : QStringLiteral("partly read ");
        const QString base = path + infix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        *target = base;
        for (int n = 2; QFileInfo::exists(*target); ++n)
            *target = base + QLatin1Char('-') + QString::number(n);
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(*target).constData()) != 0) {
            *code = errno;
            *error = QStringLiteral("could not set the ") + QLatin1String(Format::what) + QStringLiteral(" aside: ")
                     + QString::fromLocal8Bit(std::strerror(*code));
            return false;
        }
        qCDebug(lcVelmora).noquote() << QLatin1String(Format::fileName) + QStringLiteral(": set the ") + kind
                                            + QLatin1String(Format::what) + QStringLiteral(" aside as ")
                                            + native(*target);
        return true;
    }

    // Temporary files of writes that never ended (the program was killed): only while no copy is
    // writing, which the lock tells.
    static void removeStaleTemporaries(const QString& path)
    {
        QLockFile lock(path + QStringLiteral(".lock"));
        if (!lock.tryLock(0))
            return;
        const QFileInfo info(path);
        QDirIterator it(info.path(), {info.fileName() + QStringLiteral(".tmp-*")}, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            const QString stale = it.next();
            if (QFile::remove(stale))
                qCDebug(lcVelmora).noquote() << QStringLiteral("removed the stale ") + native(stale);
        }
    }

public:
    // What the write needs, copied: runCommit may run on another thread while changes go on.
    std::optional<Commit> startCommit(QString* error, int* code)
    {
        *code = 0;
        if (!ensureFile(error))
            return std::nullopt;
        return Commit{m_filePath, m_disk, m_stamp, m_pending, m_lossy};
    }

    // Waits for the lock at most `waitMs` (0 on the UI thread: a busy lock is left to a write in
    // the background, which the window does not wait for).
    static Outcome runCommit(Commit c, int waitMs)
    {
        Outcome out;
        out.changes = c.changes.size();
        QLockFile lock(c.filePath + QStringLiteral(".lock"));
        if (!lock.tryLock(waitMs)) {
            if (lock.error() == QLockFile::LockFailedError) {
                out.error = QStringLiteral("another program holds ") + native(lock.fileName());
                out.code = EBUSY;
                out.lockBusy = true;
                return out;
            }
            platform::FileError reason;
            platform::probeFolderWrite(QFileInfo(c.filePath).path(), &reason);
            out.error = QStringLiteral("could not lock ") + native(c.filePath) + QStringLiteral(": ")
                        + (reason.code ? reason.message : QStringLiteral("unknown error"));
            out.code = reason.code;
            return out;
        }
        Doc onDisk;
        Stamp stamp;
        ReadReport report;
        const bool hadFile = c.stamp && !c.stamp->absent;
        QString lossy;  // what the reader could not keep of the file as it is
        switch (readFile(c.filePath, c.stamp, &onDisk, &stamp, &out.error, &out.code, &report)) {
        case ReadResult::absent:
            // Gone since it was last seen: another program removed it, and what is shown here is
            // written again rather than lost with it.
            out.restored = hadFile;
            out.stamp = stamp;
            break;
        case ReadResult::unchanged:
            lossy = c.lossy;
            break;
        case ReadResult::read:
            lossy = joined(report);
            if (c.stamp != stamp) {
                out.disk = std::move(onDisk);
                out.stamp = stamp;
                out.readOthers = true;
            }
            break;
        case ReadResult::unreadable: {
            const QString why = out.error;
            if (!setAside(c.filePath, QStringLiteral(".unreadable-"), &out.setAsideAs, &out.error, &out.code))
                return out;
            out.setAsideWhy = why;
            out.restored = hadFile;
            out.stamp = Stamp{true, 0, 0};
            break;
        }
        case ReadResult::failed:
            return out;
        }
        out.lossy = lossy;
        if (!lossy.isEmpty()) {
            // Written over only once the file as it was, with what this version cannot keep, is safe.
            if (!setAside(c.filePath, QStringLiteral(".original-"), &out.setAsideAs, &out.error, &out.code))
                return out;
            out.setAsideWhy = lossy;
            out.stamp = Stamp{true, 0, 0};
        }
        out.error.clear();
        out.code = 0;
        if (const std::function<void()>& hook = afterReadHook())
            hook();
        Doc next = out.disk ? *out.disk : c.disk;
        for (const Change& change : c.changes)
            Format::apply(next, change);
        const std::string text = Format::encode(next);
        const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
        platform::FileError writeError;
        if (!platform::writeFileAtomically(c.filePath, bytes, &writeError)) {
            out.error = native(c.filePath) + QStringLiteral(": ") + writeError.message;
            out.code = writeError.code;
            return out;
        }
        out.written = true;
        out.disk = std::move(next);
        out.stamp = Stamp{false, bytes.size(), hashOf(bytes)};
        return out;
    }

    // Takes what the write learnt of the file, and drops the changes it wrote; true when what is
    // shown may have changed (another copy's changes were read).
    bool finishCommit(Outcome outcome)
    {
        if (outcome.disk)
            m_disk = std::move(*outcome.disk);
        if (outcome.stamp)
            m_stamp = outcome.stamp;
        if (outcome.written || !outcome.setAsideAs.isEmpty())
            m_lossy.clear();  // the file is now this version's, or gone aside
        else if (outcome.readOthers)
            m_lossy = outcome.lossy;
        if (outcome.written)
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(outcome.changes));
        rebuild();
        return outcome.readOthers;
    }

private:
    Doc m_disk;
    std::optional<Stamp> m_stamp;
    std::vector<Change> m_pending;  // oldest first
    Doc m_view;
    QString m_documentsFolder;
    QString m_filePath;
    QString m_notice;
    QString m_lossy;  // what the reader could not keep of m_disk's file: it is set aside before a write
    bool m_memoryOnly = false;
};

// Watches a mirrored file's folder (a writer renames a new file into it) and the file itself (an
// editor may write it in place); either starts `refresh`, which reads it once for a burst of events.
inline void watchFile(QObject* owner, QFileSystemWatcher*& watcher, QTimer& refresh, const QString& filePath)
{
    if (filePath.isEmpty())
        return;
    if (!watcher) {
        watcher = new QFileSystemWatcher(owner);
        QObject::connect(watcher, &QFileSystemWatcher::fileChanged, &refresh, qOverload<>(&QTimer::start));
        QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, &refresh, qOverload<>(&QTimer::start));
    }
    const QString folder = QFileInfo(filePath).path();
    const QStringList watched = watcher->files() + watcher->directories();
    for (const QString& path : watched) {
        if (path != folder && path != filePath)
            watcher->removePath(path);
    }
    if (!watcher->directories().contains(folder))
        watcher->addPath(folder);
    if (!watcher->files().contains(filePath) && QFileInfo::exists(filePath))
        watcher->addPath(filePath);
}

} // namespace velmora

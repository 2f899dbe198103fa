#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileSystemWatcher>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/file_io.h"
#include "platform/logging.h"
#include "platform/snack_host.h"
#include "services/mirrored_file.h"

namespace velmora {

// How a change reaches the file: now, its outcome known on return unless a write is already under
// way or another copy holds the lock (then it follows that write), or written by a worker thread
// while the window goes on (an edit in a long list must not wait for the disk).
enum class Save { now, background };

// What the stores share around their mirrored file. Every change is shown at once and written in
// the order it was made, exactly once, by one write at a time: at once on the UI thread when the
// file is free, else by a worker thread that waits for it, so the window never waits for another
// copy's lock. The file is read again when another program changes it; a failed write stays in
// sight in the user's words until a write succeeds, and is retried.
template <class Format>
class KeptFile {
public:
    using Doc = typename Format::Doc;
    using Change = typename Format::Change;
    using File = MirroredFile<Format>;

    struct Words {
        QString what;       // "the job list": in messages
        QString logName;    // "JobListStore": in debug lines
    };

    KeptFile(QObject* owner, Words words, std::function<void()> changed)
        : m_owner(owner), m_words(std::move(words)), m_changed(std::move(changed))
    {
        // Several events arrive for one rename; they are read as one.
        m_refreshTimer.setSingleShot(true);
        m_refreshTimer.setInterval(50);
        QObject::connect(&m_refreshTimer, &QTimer::timeout, m_owner, [this] { refresh(); });
        // Often enough that a folder made writable again is noticed soon, rarely enough to cost nothing.
        m_retryTimer.setInterval(5000);
        QObject::connect(&m_retryTimer, &QTimer::timeout, m_owner, [this] { retryInBackground(); });
        QObject::connect(&m_write, &QFutureWatcher<std::shared_ptr<typename File::Outcome>>::finished, m_owner, [this] {
            if (m_writing && m_write.future().isFinished())
                finishWrite(true);
        });
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, m_owner, [this] { flush(); });
    }
    // What is still pending is written before the file is left (a program that ends without
    // its event loop's end, a store destroyed).
    ~KeptFile()
    {
        flush();
        SnackHost::instance().clearStanding(standingKey());
        SnackHost::instance().clearStanding(standingKey() + QStringLiteral(".setAside"));
    }
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    const File& file() const { return m_file; }
    const Doc& view() const { return m_file.view(); }
    QString saveError() const { return m_saveError; }
    void setRetryInterval(int ms) { m_retryTimer.setInterval(ms); }

    // On failure nothing is known of the file: the next change reads it again before it writes.
    void load(const QString& documentsFolder)
    {
        abandonWrite();
        m_retryTimer.stop();
        QString error;
        if (!m_file.load(documentsFolder, &error))
            qCDebug(lcVelmora).noquote() << m_words.logName + QStringLiteral(".load failed: ") + error;
        if (!m_file.notice().isEmpty())
            SnackHost::instance().setStanding(standingKey(), capitalised(m_words.what) + QStringLiteral(" file ")
                                                                  + m_file.notice() + QLatin1Char('.'),
                                              true);
        watchFile(m_owner, m_watcher, m_refreshTimer, m_file.filePath());
        m_changed();
    }

    // No file: `why` is what the user was told at start (so a failed change says nothing more).
    void loadInMemory(const QString& why)
    {
        abandonWrite();
        m_retryTimer.stop();
        m_file.loadInMemory();
        delete m_watcher;
        m_watcher = nullptr;
        m_saveError = why;
        m_toldUser = true;
        m_changed();
    }

    // False when the change could not be written (it stays in memory, shown, and is retried). True
    // when it was written, or was taken by a write in the background, which tells its own failure.
    bool change(Change c, Save how)
    {
        m_file.queue(std::move(c));
        if (m_file.memoryOnly() || m_writing || how == Save::background) {
            if (!m_file.memoryOnly() && !m_writing)
                writeBehind();
            if (m_writing && how == Save::now)
                m_nowInBackground = true;
            // else the write under way starts the next, which carries this change
            m_changed();
            return !m_file.memoryOnly();
        }
        const bool written = writeNow();
        m_changed();  // once, after the write
        return written;
    }

    // Writes what is pending, waiting for a write under way and for another copy's lock; true when
    // nothing is left pending. For the end of the program and its question; the window waits.
    bool flush()
    {
        settle();
        if (!m_file.hasPending()) {
            m_retryTimer.stop();
            return true;
        }
        if (m_file.memoryOnly())
            return false;
        std::optional<typename File::Commit> next = startCommit(true);
        if (!next)
            return false;
        return take(File::runCommit(std::move(*next), File::lockWaitMs), true);
    }

    void refresh()
    {
        if (m_file.filePath().isEmpty())
            return;
        if (m_writing) {
            // The file may already hold changes still pending here: read it once the write ends.
            m_refreshAfterWrite = true;
            return;
        }
        watchFile(m_owner, m_watcher, m_refreshTimer, m_file.filePath());
        if (m_file.refresh())
            m_changed();
    }

    // Ends the write in the background, if any, so that the file can be used here again.
    void settle()
    {
        if (!m_writing)
            return;
        m_write.waitForFinished();
        finishWrite(false);
    }

private:
    QString standingKey() const { return m_words.logName; }
    static QString capitalised(QString text)
    {
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text;
    }

    // What a write needs; a folder that cannot be made is told as a failed write.
    std::optional<typename File::Commit> startCommit(bool retried)
    {
        QString error;
        int code = 0;
        std::optional<typename File::Commit> next = m_file.startCommit(&error, &code);
        if (!next)
            told(false, error, code, retried);
        return next;
    }

    // On the UI thread, without waiting for the lock: another copy holding it hands the write to
    // the background.
    bool writeNow()
    {
        std::optional<typename File::Commit> next = startCommit(false);
        if (!next)
            return false;
        typename File::Outcome outcome = File::runCommit(std::move(*next), 0);
        if (outcome.lockBusy) {
            writeBehind();
            m_nowInBackground = true;
            return true;
        }
        return take(std::move(outcome), false, false);
    }

    void retryInBackground()
    {
        if (!m_file.hasPending()) {
            m_retryTimer.stop();
            return;
        }
        if (!m_writing && !m_file.memoryOnly())
            writeBehind(true);
    }

    void writeBehind(bool retried = false)
    {
        if (m_writing)
            return;  // its end starts the next
        std::optional<typename File::Commit> next = startCommit(retried);
        if (!next)
            return;
        m_writing = true;
        m_retried = retried;
        m_write.setFuture(QtConcurrent::run([commit = std::move(*next)]() mutable {
            return std::make_shared<typename File::Outcome>(File::runCommit(std::move(commit), File::lockWaitMs));
        }));
    }

    void finishWrite(bool goOn)
    {
        m_writing = false;  // a finished signal still queued finds nothing to do
        const bool written = take(std::move(*m_write.result()), m_retried);
        if (written && m_nowInBackground && !m_file.hasPending()) {
            // A change the window took as written at once is on disk now: a screen that marks
            // what is not yet saved shows it saved.
            m_nowInBackground = false;
            m_changed();
        }
        if (m_refreshAfterWrite) {
            m_refreshAfterWrite = false;
            m_refreshTimer.start();
        }
        if (goOn && written && m_file.hasPending())
            writeBehind();
    }

    // Takes a write's outcome: what it read and wrote, what it set aside, and whether it failed.
    bool take(typename File::Outcome outcome, bool retried, bool notify = true)
    {
        const bool written = outcome.written;
        const QString error = outcome.error;
        const int code = outcome.code;
        const QString setAsideAs = outcome.setAsideAs;
        const QString setAsideWhy = outcome.setAsideWhy;
        const bool restored = outcome.restored;
        const bool readOthers = m_file.finishCommit(std::move(outcome));
        if (!setAsideAs.isEmpty()) {
            const QString what = capitalised(m_words.what) + QStringLiteral(" file");
            const QString kept = QStringLiteral(" It is kept as ") + QDir::toNativeSeparators(setAsideAs)
                                 + QStringLiteral(" and ") + m_words.what + QStringLiteral(" was saved as shown.");
            const QString text = setAsideAs.contains(QStringLiteral(".original-"))
                                     ? what + QStringLiteral(" held what this version of Velmora cannot keep (")
                                           + setAsideWhy + QStringLiteral(").") + kept
                                     : what + QStringLiteral(" could not be read (") + setAsideWhy + QStringLiteral(").")
                                           + kept;
            SnackHost::instance().setStanding(standingKey() + QStringLiteral(".setAside"), text, true);
        } else if (restored && written) {
            SnackHost::instance().setStanding(
                standingKey() + QStringLiteral(".setAside"),
                capitalised(m_words.what) + QStringLiteral(" file was removed or emptied by another program; it was saved again as shown."),
                true);
        }
        told(written, error, code, retried);
        // What waited is on disk now: a screen that marks it "Not saved" shows it saved.
        if (notify && (readOthers || (written && retried)))
            m_changed();
        return written;
    }

    void wait()
    {
        if (m_writing)
            m_write.waitForFinished();
    }

    // Another file is read in place of this one: what was still being written, and any failure
    // of it, belong to the file left behind and are not told against the new one.
    void abandonWrite()
    {
        wait();
        m_writing = false;
        m_refreshAfterWrite = false;
        m_nowInBackground = false;
        m_toldUser = false;
        m_saveError.clear();
        SnackHost::instance().clearStanding(standingKey());
        SnackHost::instance().clearStanding(standingKey() + QStringLiteral(".setAside"));
    }

    // A failure stays in sight, over any other message once that one is gone, until a write
    // succeeds; a retry that succeeds says so.
    void told(bool written, const QString& error, int code, bool retried)
    {
        if (written) {
            if (!m_file.hasPending())
                m_retryTimer.stop();
            SnackHost::instance().clearStanding(standingKey());
            if (retried && m_toldUser && !m_file.memoryOnly())
                SnackHost::instance().show(capitalised(m_words.what) + QStringLiteral(" is saved again."));
            m_toldUser = false;
            m_saveError.clear();
            return;
        }
        if (!m_retryTimer.isActive())
            m_retryTimer.start();
        qCDebug(lcVelmora).noquote() << m_words.logName + QStringLiteral(".save failed: ") + error;
        m_saveError = code == EBUSY ? QStringLiteral("Could not save ") + m_words.what
                                          + QStringLiteral(": another copy of Velmora is using it")
                                    : platform::saveFailedMessage(m_words.what, code);
        m_toldUser = true;
        SnackHost::instance().setStanding(standingKey(), m_saveError);
    }

    QObject* m_owner;
    Words m_words;
    std::function<void()> m_changed;
    File m_file;
    bool m_toldUser = false;  // a failed save is in sight
    QString m_saveError;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer m_refreshTimer;
    QTimer m_retryTimer;
    QFutureWatcher<std::shared_ptr<typename File::Outcome>> m_write;
    bool m_writing = false;
    bool m_retried = false;  // the write under way is a retry of a failed one
    bool m_nowInBackground = false;  // a change made "now" waits on a write in the background
    bool m_refreshAfterWrite = false;
};

} // namespace velmora

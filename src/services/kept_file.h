#pragma once

#include <QCoreApplication>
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

// How a change reaches the file: now, its outcome known on return, or written by a worker thread
// while the window goes on (an edit in a long list must not wait for the disk).
enum class Save { now, background };

// What the stores share around their mirrored file: the file read again when another program
// changes it, a failed write told once in the user's words and retried until it succeeds, and
// writes away from the UI thread.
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
        QObject::connect(&m_retryTimer, &QTimer::timeout, m_owner, [this] { retrySave(); });
        QObject::connect(&m_write, &QFutureWatcher<std::shared_ptr<typename File::Outcome>>::finished, m_owner, [this] {
            if (m_writing && m_write.future().isFinished())
                finishWrite(true);
        });
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, m_owner, [this] { retrySave(); });
    }
    ~KeptFile() { wait(); }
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

    // False when the change could not be written now (it stays in memory and is retried); a change
    // saved in the background is taken (true), and a failure is told when its write ends.
    bool change(Change c, Save how)
    {
        if (how == Save::background && !m_file.memoryOnly()) {
            m_file.queue(std::move(c));
            m_changed();
            writeBehind();
            return true;
        }
        settle();
        QString error;
        int code = 0;
        const bool inMemory = m_file.memoryOnly();
        const bool written = m_file.change(std::move(c), &error, &code);
        if (!inMemory)
            told(written, error, code, false);
        m_changed();
        return written;
    }

    // Writes what is pending; true when nothing is left pending.
    bool retrySave()
    {
        settle();
        if (!m_file.hasPending()) {
            m_retryTimer.stop();
            return true;
        }
        if (m_file.memoryOnly())
            return false;
        QString error;
        int code = 0;
        // A failed write may still have read what another copy wrote.
        const Doc before = m_file.view();
        const bool written = m_file.retry(&error, &code);
        told(written, error, code, true);
        if (written || !(m_file.view() == before))
            m_changed();
        return written;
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
    void writeBehind()
    {
        if (m_writing)
            return;  // its end starts the next
        QString error;
        int code = 0;
        std::optional<typename File::Commit> next = m_file.startCommit(&error, &code);
        if (!next) {
            told(false, error, code, false);
            return;
        }
        m_writing = true;
        m_write.setFuture(QtConcurrent::run([commit = std::move(*next)]() mutable {
            return std::make_shared<typename File::Outcome>(File::runCommit(std::move(commit)));
        }));
    }

    void finishWrite(bool goOn)
    {
        m_writing = false;  // a finished signal still queued finds nothing to do
        typename File::Outcome outcome = std::move(*m_write.result());
        const bool written = outcome.written;
        const QString error = outcome.error;
        const int code = outcome.code;
        const bool readOthers = m_file.finishCommit(std::move(outcome));
        told(written, error, code, false);
        if (readOthers)
            m_changed();
        if (m_refreshAfterWrite) {
            m_refreshAfterWrite = false;
            m_refreshTimer.start();
        }
        if (goOn && written && m_file.hasPending())
            writeBehind();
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
        m_toldUser = false;
        m_saveError.clear();
    }

    // A failure is told once, until a write succeeds; a retry that succeeds says so.
    void told(bool written, const QString& error, int code, bool retried)
    {
        if (written) {
            m_retryTimer.stop();
            if (retried && m_toldUser && !m_file.memoryOnly()) {
                QString what = m_words.what;
                what[0] = what[0].toUpper();
                SnackHost::instance().show(what + QStringLiteral(" is saved again."));
            }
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
        if (!m_toldUser) {
            m_toldUser = true;
            SnackHost::instance().show(m_saveError);
        }
    }

    QObject* m_owner;
    Words m_words;
    std::function<void()> m_changed;
    File m_file;
    bool m_toldUser = false;  // a failed save was shown; again only after one succeeds
    QString m_saveError;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer m_refreshTimer;
    QTimer m_retryTimer;
    QFutureWatcher<std::shared_ptr<typename File::Outcome>> m_write;
    bool m_writing = false;
    bool m_refreshAfterWrite = false;
};

} // namespace velmora

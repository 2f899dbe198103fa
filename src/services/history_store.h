#pragma once

#include <QObject>

#include "services/app_singleton.h"
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/history/history_entry.h"
#include "core/history/history_file.h"
#include "services/kept_file.h"

class QQmlEngine;
class QJSEngine;

namespace velmora {

// The saved calculations, newest first, mirrored in "Velmora/history.json" in the user's Documents
// folder. Observers connect to changed(); it is emitted after load, after every write attempt and
// when another program (a second copy of Velmora) changed the file.
//
// Every change is a read-modify-write under a lock file beside the history, applied to what is on
// disk, so two copies never drop each other's entries. A change that could not be written stays in
// memory and goes to disk with the next write that succeeds. A file that could not be read is never
// overwritten: it is read again at the next change, and set aside if it still makes no sense.
// Changes that wait are written again every few seconds, and the screens mark their entries.
class HistoryStore : public QObject, public AppSingleton<HistoryStore> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr std::size_t maxEntries = 200;

    // No default constructor: Qt 6.4 registers a default-constructible QML singleton by creating a
    // second object, not through create(). Tests and tools make their own with a parent or nullptr.
    explicit HistoryStore(QObject* parent);
    ~HistoryStore() override;


    // Reads the history file of the user's Documents folder; the overload uses the given folder in
    // place of Documents (tests, benchmarks).
    void load();
    void load(const QString& documentsFolder);
    // No folder to keep the history in: it lives in memory until the program ends, and `reason`
    // (already told to the user) is why.
    void loadInMemory(const QString& reason);

    // At the front; the oldest beyond 200 are dropped. False when the file could not be written:
    // the entry stays in memory, and saveError() says why in the user's words.
    bool add(HistoryEntry entry);
    Q_INVOKABLE void deleteEntry(qint64 id);   // every entry with this id
    // Puts a deleted entry back where it stood (or last, when the history got shorter); nothing
    // when an entry with its id is there already.
    void restore(HistoryEntry entry, std::size_t position);
    Q_INVOKABLE void clear();

    std::vector<HistoryEntry> entries() const { return m_file.view(); }  // a snapshot, newest first
    QString filePath() const { return m_file.file().filePath(); }         // empty until located
    QString saveError() const { return m_file.saveError(); }              // empty after a write that worked
    bool inMemoryOnly() const { return m_file.file().memoryOnly(); }

    // Shown entries that are not in the file yet (a write failed, or there is no file).
    bool isOnDisk(qint64 id) const;
    int unsavedCount() const;
    bool hasUnsavedChanges() const { return m_file.file().hasPending(); }
    // Writes the changes still waiting, quietly; true when nothing is left waiting. A timer calls it
    // while writes fail, so the history reaches the disk once the folder takes it again.
    Q_INVOKABLE bool retrySave();
    // What to ask before the window closes with changes still not on disk; empty when none are left
    // after one more try.
    Q_INVOKABLE QString quitQuestion();
    void setRetryInterval(int ms) { m_file.setRetryInterval(ms); }

    // Reads the file again when someone else changed it; the file watcher calls it.
    void refresh();

signals:
    void changed();

private:
    struct Change {
        enum Kind { add, remove, clear, restore } kind;
        HistoryEntry entry;         // add, restore
        qint64 id = 0;              // remove
        std::size_t position = 0;   // restore: where it stood
    };
    struct Format {
        using Doc = std::vector<HistoryEntry>;
        using Change = HistoryStore::Change;
        static constexpr const char* fileName = "history.json";
        static constexpr const char* what = "history file";
        static Doc decode(const std::string& text, ReadReport* report) { return decodeHistory(text, report); }
        static std::string encode(const Doc& doc) { return encodeHistory(doc); }
        static void apply(Doc& list, const Change& change);
        static void normalize(Doc& list);
    };

    bool change(Change change);

    KeptFile<Format> m_file;
    QString m_documentsFolder;            // empty: the platform's Documents folder
    QString m_memoryReason;               // why there is no file, in the user's words
};

} // namespace velmora

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <vector>

#include "models/history_entry.h"

class QQmlEngine;
class QJSEngine;

namespace velmora {

// The saved calculations, newest first, mirrored in "Velmora/history.json" in the user's Documents
// folder. Observers connect to changed(); it is emitted after load and after every write attempt.
// Load and write failures are logged and never shown.
class HistoryStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr std::size_t maxEntries = 200;

    explicit HistoryStore(QObject* parent = nullptr);
    ~HistoryStore() override;

    static HistoryStore& instance();
    static HistoryStore* create(QQmlEngine*, QJSEngine*);

    // Reads the history file of the user's Documents folder; the overload uses the given folder in
    // place of Documents (tests, benchmarks).
    void load();
    void load(const QString& documentsFolder);

    void add(HistoryEntry entry);              // at the front; the oldest beyond 200 are dropped
    Q_INVOKABLE void deleteEntry(qint64 id);   // every entry with this id
    Q_INVOKABLE void clear();

    std::vector<HistoryEntry> entries() const { return m_entries; }  // a snapshot, newest first
    QString filePath() const { return m_filePath; }                   // empty until located

signals:
    void changed();

private:
    bool ensureFile(QString* error);
    bool readFile(QString* error);
    bool writeFile(QString* error);
    bool setAsideUnreadable(QString* error);
    void save();

    std::vector<HistoryEntry> m_entries;
    QString m_documentsFolder;  // empty: the platform's Documents folder
    QString m_filePath;
    // The file on disk failed to load: it is moved aside before anything replaces it.
    bool m_unreadableOnDisk = false;
};

} // namespace velmora

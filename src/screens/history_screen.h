#pragma once

#include <QAbstractListModel>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "core/history/history_entry.h"

namespace velmora {

class HistoryStore;
class SettingsStore;

// The history screen: one card per saved calculation, newest first, redrawn on every change of the
// history (also one made by another copy of the program) and of the decimals. Rows are removed and
// inserted as such, so the list keeps its place and focus when a card goes.
class HistoryScreenState : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

public:
    enum Role { EntryIdRole = Qt::UserRole + 1, ShapeIdRole, KnownShapeRole, TitleRole, DimsRole, ResultRole, DateRole,
                NotSavedRole };

    explicit HistoryScreenState(QObject* parent = nullptr);
    HistoryScreenState(HistoryStore& history, SettingsStore& settings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool empty() const { return m_entries.empty(); }

    // Opens the record in the calculator (openRequested), when its shape is known.
    Q_INVOKABLE void open(int row);
    Q_INVOKABLE void remove(qint64 id);
    // The clear-all dialog answered yes.
    Q_INVOKABLE void clearAll();

signals:
    void emptyChanged();
    void openRequested(const QString& shapeId, const QVariant& entry);

private:
    void refresh();
    void updateRows();

    HistoryStore& m_history;
    SettingsStore& m_settings;
    std::vector<HistoryEntry> m_entries;
    std::vector<bool> m_notSaved;  // per row: not in the history file (yet)
};

} // namespace velmora

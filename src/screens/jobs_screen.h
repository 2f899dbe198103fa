#pragma once

#include <QAbstractListModel>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "core/job_list.h"

namespace velmora {

class JobListStore;
class SettingsStore;

// Gives the keyboard focus to the next item of the Tab chain (the previous one, backwards) that lies
// outside `container`: a list that is one Tab stop is left from its last control.
void focusPast(QQuickItem* container, bool forward);

// Keeps the open job and opens a new, empty one, with Undo while the message shows. An open job
// that is still blank is the new one already.
void startNewList(JobListStore& store);

// The jobs screen: every job kept, the open one first, then the others newest first, each with its
// name, date, number of lines and totals; and what can be done to a job. Follows the store, also
// when another copy of the program writes the file.
class JobsScreenState : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { JobIdRole = Qt::UserRole + 1, NameRole, DateRole, LinesRole, TotalsRole, IsOpenRole, DescriptionRole };

    explicit JobsScreenState(QObject* parent = nullptr);
    JobsScreenState(JobListStore& store, SettingsStore& settings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_jobs.size()); }

    // Keeps the open job and opens a new, empty one (Undo while the message shows). An open job
    // that is still blank is the new one already.
    Q_INVOKABLE void newList();
    Q_INVOKABLE void open(int row);
    Q_INVOKABLE void rename(int row, const QString& name);
    Q_INVOKABLE void duplicate(int row);
    Q_INVOKABLE void remove(int row);  // Undo while the message shows

    Q_INVOKABLE void leave(QQuickItem* list) { focusPast(list, true); }

    // "17/12/2026": the job's date (else its newest line's) as the desktop's locale writes a short
    // date; empty when it has neither.
    static QString dateText(const JobList& job);

signals:
    void countChanged();
    // A job was opened (or started): the job list shows it.
    void opened();

private:
    void refresh();
    std::vector<JobList> jobsOf(const JobBook& book) const;

    JobListStore& m_store;
    SettingsStore& m_settings;
    std::vector<JobList> m_jobs;  // as shown: the open job, then the others
};

} // namespace velmora

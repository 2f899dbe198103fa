#include "services/job_list_store.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QJSEngine>
#include <algorithm>
#include <cerrno>

#include "platform/file_io.h"
#include "platform/logging.h"
#include "platform/snack_host.h"

namespace velmora {

JobListStore::JobListStore(QObject* parent) : QObject(parent)
{
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(50);  // one read for the burst of events a rename makes
    connect(&m_refreshTimer, &QTimer::timeout, this, &JobListStore::refresh);
    m_retryTimer.setInterval(5000);
    connect(&m_retryTimer, &QTimer::timeout, this, &JobListStore::retrySave);
}

JobListStore::~JobListStore() = default;

JobListStore& JobListStore::instance()
{
    static JobListStore* store = new JobListStore(nullptr);  // lives until the process ends
    return *store;
}

JobListStore* JobListStore::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void JobListStore::load()
{
    m_retryTimer.stop();
    QString error;
    if (!m_file.load(m_documentsFolder, &error))
        qCDebug(lcVelmora).noquote() << "JobListStore.load failed: " + error;
    watchFile(this, m_watcher, m_refreshTimer, m_file.filePath());
    emit changed();
}

void JobListStore::load(const QString& documentsFolder)
{
    m_documentsFolder = documentsFolder;
    load();
}

void JobListStore::loadInMemory()
{
    m_retryTimer.stop();
    m_file.loadInMemory();
    if (m_watcher) {
        delete m_watcher;
        m_watcher = nullptr;
    }
    m_toldUser = true;  // the start-up message said the folder cannot be written
    emit changed();
}

const HistoryEntry* JobListStore::line(std::int64_t id) const
{
    const auto& lines = m_file.view().open.lines;
    const auto it = std::find_if(lines.begin(), lines.end(), [id](const HistoryEntry& l) { return l.id == id; });
    return it == lines.end() ? nullptr : &*it;
}

std::int64_t JobListStore::freshId() const
{
    const JobBook& book = m_file.view();
    std::int64_t id = QDateTime::currentMSecsSinceEpoch();
    while (book.find(id))
        ++id;
    return id;
}

bool JobListStore::addLine(HistoryEntry entry)
{
    // Ids order nothing here; they only tell lines apart, also across copies of the program.
    std::int64_t id = std::max<std::int64_t>(entry.id, QDateTime::currentMSecsSinceEpoch());
    while (line(id))
        ++id;
    entry.id = id;
    m_lastAdded = id;
    return change({.kind = Change::add, .line = std::move(entry)});
}

bool JobListStore::updateLine(const HistoryEntry& entry)
{
    return change({.kind = Change::update, .line = entry});
}

bool JobListStore::removeLine(std::int64_t id)
{
    return change({.kind = Change::remove, .id = id});
}

bool JobListStore::restoreLine(HistoryEntry entry, std::size_t position)
{
    return change({.kind = Change::restore, .line = std::move(entry), .position = position});
}

bool JobListStore::moveLine(std::int64_t id, std::size_t position)
{
    return change({.kind = Change::move, .id = id, .position = position});
}

bool JobListStore::setName(const std::string& name)
{
    return change({.kind = Change::name, .text = name});
}

bool JobListStore::setNote(const std::string& note)
{
    return change({.kind = Change::note, .text = note});
}

bool JobListStore::setCustomer(const std::string& customer)
{
    return change({.kind = Change::customer, .text = customer});
}

bool JobListStore::setReference(const std::string& reference)
{
    return change({.kind = Change::reference, .text = reference});
}

bool JobListStore::replace(JobList list)
{
    return change({.kind = Change::replace, .list = std::move(list)});
}

std::int64_t JobListStore::newJob()
{
    const std::int64_t id = freshId();
    change({.kind = Change::newJob, .id = id});
    return id;
}

bool JobListStore::openJob(std::int64_t id)
{
    if (id == m_file.view().open.id)
        return true;
    return change({.kind = Change::openJob, .job = id});
}

bool JobListStore::renameJob(std::int64_t id, const std::string& name)
{
    return change({.kind = Change::name, .job = id, .text = name});
}

std::int64_t JobListStore::duplicateJob(std::int64_t id)
{
    if (!m_file.view().find(id))
        return 0;
    const std::int64_t copy = freshId();
    change({.kind = Change::duplicateJob, .job = id, .id = copy});
    return copy;
}

bool JobListStore::deleteJob(std::int64_t id)
{
    return change({.kind = Change::deleteJob, .job = id, .id = freshId()});
}

bool JobListStore::restoreJob(JobList job, std::size_t position, bool open)
{
    return change({.kind = Change::restoreJob, .position = position, .list = std::move(job), .open = open});
}

void JobListStore::Format::apply(Doc& book, const Change& change)
{
    JobList* job = nullptr;
    switch (change.kind) {
    case Change::add:
        // A job deleted meanwhile by another copy: the line goes to the open one, never nowhere.
        job = book.find(*change.job);
        if (!job)
            job = &book.open;
        break;
    case Change::update:
    case Change::remove:
    case Change::restore:
    case Change::move:
    case Change::name:
    case Change::note:
    case Change::customer:
    case Change::reference:
        job = book.find(*change.job);
        if (!job)
            return;
        break;
    default:
        break;
    }
    const auto findLine = [job](std::int64_t id) {
        return std::find_if(job->lines.begin(), job->lines.end(), [id](const HistoryEntry& l) { return l.id == id; });
    };
    const auto at = [](auto& items, std::size_t position) {
        return items.begin() + static_cast<std::ptrdiff_t>(std::min(position, items.size()));
    };
    switch (change.kind) {
    case Change::add:
        if (findLine(change.line.id) != job->lines.end())
            return;
        job->lines.push_back(change.line);
        break;
    case Change::update:
        if (const auto it = findLine(change.line.id); it != job->lines.end())
            *it = change.line;
        else
            return;
        break;
    case Change::remove:
        if (const auto it = findLine(change.id); it != job->lines.end())
            job->lines.erase(it);
        else
            return;
        break;
    case Change::restore:
        if (findLine(change.line.id) != job->lines.end())
            return;
        job->lines.insert(at(job->lines, change.position), change.line);
        break;
    case Change::move:
        if (const auto it = findLine(change.id); it != job->lines.end()) {
            HistoryEntry moved = std::move(*it);
            job->lines.erase(it);
            job->lines.insert(at(job->lines, change.position), std::move(moved));
        } else {
            return;
        }
        break;
    case Change::name:
        job->name = change.text;
        break;
    case Change::note:
        job->note = change.text;
        break;
    case Change::customer:
        job->customer = change.text;
        break;
    case Change::reference:
        job->reference = change.text;
        break;
    case Change::replace:
        book.open = change.list;
        return;
    case Change::newJob:
        if (book.find(change.id))
            return;
        book.others.insert(book.others.begin(), std::move(book.open));
        book.open = JobList{};
        book.open.id = change.id;
        book.open.date = change.date;
        return;
    case Change::openJob: {
        const auto it = std::find_if(book.others.begin(), book.others.end(), [&](const JobList& j) { return j.id == *change.job; });
        if (it == book.others.end())
            return;
        JobList opened = std::move(*it);
        book.others.erase(it);
        book.others.insert(book.others.begin(), std::move(book.open));
        book.open = std::move(opened);
        return;
    }
    case Change::duplicateJob: {
        const JobList* source = book.find(*change.job);
        if (!source || book.find(change.id))
            return;
        JobList copy = *source;
        copy.id = change.id;
        copy.name = source->name + " (copy)";
        copy.date = change.date;
        // Lines of their own, so an edit of one job's line never reaches the other's.
        std::int64_t lineId = change.id;
        for (HistoryEntry& line : copy.lines)
            line.id = lineId++;
        book.others.insert(book.others.begin(), std::move(copy));
        return;
    }
    case Change::deleteJob:
        if (book.open.id == *change.job) {
            if (book.others.empty()) {
                book.open = JobList{};
                book.open.id = change.id;
                book.open.date = change.date;
            } else {
                book.open = std::move(book.others.front());
                book.others.erase(book.others.begin());
            }
        } else {
            std::erase_if(book.others, [&](const JobList& j) { return j.id == *change.job; });
        }
        return;
    case Change::restoreJob:
        if (book.find(change.list.id))
            return;
        if (change.open) {
            // The empty job a deletion left behind goes; any other is kept.
            if (!(book.open.blank() && book.open.name == JobList{}.name))
                book.others.insert(book.others.begin(), std::move(book.open));
            book.open = change.list;
        } else {
            book.others.insert(at(book.others, change.position), change.list);
        }
        return;
    }
    job->date = change.date;  // a job's date is when it last changed
}

bool JobListStore::change(Change c)
{
    // Line, name and note changes go to the job that is open now, wherever it is when written.
    if (!c.job)
        c.job = m_file.view().open.id;
    c.date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")).toStdString();
    QString error;
    int code = 0;
    const bool inMemory = m_file.memoryOnly();
    const bool written = m_file.change(std::move(c), &error, &code);
    if (!inMemory) {
        if (written) {
            m_retryTimer.stop();
            m_toldUser = false;
            m_saveError.clear();
        } else {
            if (!m_retryTimer.isActive())
                m_retryTimer.start();
            qCDebug(lcVelmora).noquote() << "JobListStore.save failed: " + error;
            m_saveError = code == EBUSY
                              ? QStringLiteral("Could not save the job list: another copy of Velmora is using it")
                              : platform::saveFailedMessage(QStringLiteral("the job list"), code);
            if (!m_toldUser) {
                m_toldUser = true;
                SnackHost::instance().show(m_saveError);
            }
        }
    }
    emit changed();
    return written;
}

bool JobListStore::retrySave()
{
    if (!m_file.hasPending()) {
        m_retryTimer.stop();
        return true;
    }
    QString error;
    int code = 0;
    const JobBook before = m_file.view();
    const bool written = m_file.retry(&error, &code);
    if (written) {
        m_retryTimer.stop();
        if (m_toldUser && !m_file.memoryOnly())
            SnackHost::instance().show(QStringLiteral("The job list is saved again."));
        m_toldUser = false;
        m_saveError.clear();
    }
    if (written || !(m_file.view() == before))
        emit changed();
    return written;
}

void JobListStore::refresh()
{
    if (m_file.filePath().isEmpty())
        return;
    watchFile(this, m_watcher, m_refreshTimer, m_file.filePath());
    if (m_file.refresh())
        emit changed();
}

} // namespace velmora

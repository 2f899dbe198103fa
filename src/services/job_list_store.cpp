#include "services/job_list_store.h"

#include <QDateTime>
#include <QJSEngine>
#include <algorithm>


namespace velmora {

JobListStore::JobListStore(QObject* parent)
    : QObject(parent), m_file(this, {QStringLiteral("the job list"), QStringLiteral("JobListStore")}, [this] { emit changed(); })
{
}

JobListStore::~JobListStore() = default;

void JobListStore::load()
{
    m_file.load(m_documentsFolder);
}

void JobListStore::load(const QString& documentsFolder)
{
    m_documentsFolder = documentsFolder;
    load();
}

void JobListStore::loadInMemory()
{
    m_file.loadInMemory({});  // the start-up message said the folder cannot be written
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

bool JobListStore::updateLine(const HistoryEntry& entry, Save how)
{
    return change({.kind = Change::update, .line = entry}, how);
}

bool JobListStore::removeLine(std::int64_t id, Save how)
{
    return change({.kind = Change::remove, .id = id}, how);
}

bool JobListStore::restoreLine(HistoryEntry entry, std::size_t position, Save how)
{
    return change({.kind = Change::restore, .line = std::move(entry), .position = position}, how);
}

bool JobListStore::moveLine(std::int64_t id, std::size_t position, Save how)
{
    return change({.kind = Change::move, .id = id, .position = position}, how);
}

bool JobListStore::setName(const std::string& name, Save how)
{
    return change({.kind = Change::name, .text = name}, how);
}

bool JobListStore::setNote(const std::string& note, Save how)
{
    return change({.kind = Change::note, .text = note}, how);
}

bool JobListStore::setCustomer(const std::string& customer, Save how)
{
    return change({.kind = Change::customer, .text = customer}, how);
}

bool JobListStore::setReference(const std::string& reference, Save how)
{
    return change({.kind = Change::reference, .text = reference}, how);
}

bool JobListStore::setCutting(const JobCutting& groups, Save how)
{
    return change({.kind = Change::cutting, .plan = groups}, how);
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
    case Change::cutting:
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
    case Change::note:
    case Change::customer:
    case Change::reference: {
        std::string JobList::*const field = change.kind == Change::name   ? &JobList::name
                                           : change.kind == Change::note ? &JobList::note
                                           : change.kind == Change::customer ? &JobList::customer
                                                                             : &JobList::reference;
        job->*field = change.text;
        break;
    }
    case Change::cutting:
        for (const auto& [key, settings] : change.plan.groups)
            job->cutting.set(key, settings);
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

bool JobListStore::change(Change c, Save how)
{
    // Line, name and note changes go to the job that is open now, wherever it is when written.
    if (!c.job)
        c.job = m_file.view().open.id;
    c.date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")).toStdString();
    return m_file.change(std::move(c), how);
}

bool JobListStore::retrySave()
{
    return m_file.retrySave();
}

void JobListStore::refresh()
{
    m_file.refresh();
}

} // namespace velmora

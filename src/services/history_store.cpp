#include "services/history_store.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJSEngine>
#include <algorithm>
#include <cerrno>

#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/logging.h"
#include "platform/snack_host.h"

namespace velmora {

HistoryStore::HistoryStore(QObject* parent)
    : QObject(parent), m_file(this, {QStringLiteral("the history"), QStringLiteral("HistoryStore")}, [this] { emit changed(); })
{
}

HistoryStore::~HistoryStore() = default;

void HistoryStore::load()
{
    m_file.load(m_documentsFolder);
}

void HistoryStore::load(const QString& documentsFolder)
{
    m_documentsFolder = documentsFolder;
    load();
}

void HistoryStore::loadInMemory(const QString& reason)
{
    m_memoryReason = reason;
    m_file.loadInMemory(QStringLiteral("Your history cannot be saved: ") + reason + QLatin1Char('.'));
}

bool HistoryStore::isOnDisk(qint64 id) const
{
    const auto& disk = m_file.file().disk();
    return std::any_of(disk.begin(), disk.end(), [id](const HistoryEntry& e) { return e.id == id; });
}

int HistoryStore::unsavedCount() const
{
    const auto& view = m_file.view();
    return static_cast<int>(
        std::count_if(view.begin(), view.end(), [this](const HistoryEntry& e) { return !isOnDisk(e.id); }));
}

bool HistoryStore::retrySave()
{
    return m_file.flush();
}

QString HistoryStore::quitQuestion()
{
    if (retrySave())
        return {};
    const int unsaved = unsavedCount();
    if (m_file.file().memoryOnly()) {
        // Removals from a history that was never on disk lose nothing.
        if (unsaved == 0)
            return {};
        return (unsaved == 1 ? QStringLiteral("1 calculation") : QString::number(unsaved) + QStringLiteral(" calculations"))
               + QStringLiteral(" could not be saved: ") + m_memoryReason + QStringLiteral(". Quit anyway?");
    }
    const QString what = unsaved == 0   ? QStringLiteral("Your latest changes to the history")
                         : unsaved == 1 ? QStringLiteral("1 calculation")
                                        : QString::number(unsaved) + QStringLiteral(" calculations");
    return what + QStringLiteral(" could not be saved to ") + QDir::toNativeSeparators(m_file.file().folder())
           + QStringLiteral(". Quit anyway?");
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

void HistoryStore::Format::apply(Doc& list, const Change& change)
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

// Newest first, as this program writes it.
void HistoryStore::Format::normalize(Doc& list)
{
    const auto newerFirst = [](const HistoryEntry& a, const HistoryEntry& b) { return a.id > b.id; };
    if (!std::is_sorted(list.begin(), list.end(), newerFirst))
        std::stable_sort(list.begin(), list.end(), newerFirst);
}

bool HistoryStore::change(Change c)
{
    return m_file.change(std::move(c), Save::now);
}

void HistoryStore::refresh()
{
    m_file.refresh();
}

} // namespace velmora

#include "screens/history_screen.h"

#include <algorithm>

#include "core/shape_def.h"
#include "screens/calculator_screen.h"
#include "core/history/history_text.h"
#include "platform/local_dates.h"
#include "platform/snack_host.h"
#include "screens/calculator_text.h"
#include "services/history_store.h"
#include "services/settings_store.h"

namespace velmora {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// Whether `part` is `whole` with some elements left out, compared by id.
bool dropsOnly(const std::vector<HistoryEntry>& whole, const std::vector<HistoryEntry>& part)
{
    std::size_t i = 0;
    for (const HistoryEntry& e : whole) {
        if (i < part.size() && part[i] == e)
            ++i;
    }
    return i == part.size();
}

} // namespace

HistoryScreenState::HistoryScreenState(QObject* parent)
    : HistoryScreenState(HistoryStore::instance(), SettingsStore::instance(), parent)
{
}

HistoryScreenState::HistoryScreenState(HistoryStore& history, SettingsStore& settings, QObject* parent)
    : QAbstractListModel(parent), m_history(history), m_settings(settings), m_entries(history.entries())
{
    for (const HistoryEntry& e : m_entries)
        m_notSaved.push_back(!m_history.isOnDisk(e.id));
    connect(&m_history, &HistoryStore::changed, this, &HistoryScreenState::refresh);
    // The decimals or the weight unit: every number is written again.
    connect(&m_settings, &SettingsStore::changed, this, [this] {
        if (!m_entries.empty())
            emit dataChanged(index(0), index(rowCount() - 1), {ResultRole});
    });
}

int HistoryScreenState::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant HistoryScreenState::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const HistoryEntry& e = m_entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case EntryIdRole: return QVariant::fromValue<qint64>(e.id);
    case ShapeIdRole: return qs(e.shapeId);
    case KnownShapeRole: return shapeDefById(e.shapeId) != nullptr;
    case TitleRole: return qs(history::titleLine(e));
    case DimsRole: return qs(history::dimsLine(e));
    case ResultRole: return qs(history::resultLine(e, m_settings.decimals(), m_settings.weightUnit()));
    case DateRole: {
        const auto moment = history::savedMoment(e.date);
        const QDate day = moment ? QDate(static_cast<int>(moment->year), moment->month, moment->day) : QDate();
        return day.isValid() ? localDateTimeText(day, QTime(moment->hour, moment->minute)) : qs(e.date);
    }
    case NotSavedRole: return static_cast<bool>(m_notSaved[static_cast<std::size_t>(index.row())]);
    default: return {};
    }
}

QHash<int, QByteArray> HistoryScreenState::roleNames() const
{
    return {{EntryIdRole, "entryId"}, {ShapeIdRole, "shapeId"}, {KnownShapeRole, "knownShape"},
            {TitleRole, "title"},     {DimsRole, "dims"},       {ResultRole, "result"},
            {DateRole, "date"},       {NotSavedRole, "notSaved"}};
}

void HistoryScreenState::refresh()
{
    updateRows();
    // Entries reach the disk later than the screen when a write failed.
    for (std::size_t row = 0; row < m_entries.size(); ++row) {
        const bool notSaved = !m_history.isOnDisk(m_entries[row].id);
        if (m_notSaved[row] != notSaved) {
            m_notSaved[row] = notSaved;
            emit dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)), {NotSavedRole});
        }
    }
}

void HistoryScreenState::updateRows()
{
    std::vector<HistoryEntry> next = m_history.entries();
    if (next == m_entries)
        return;
    const bool wasEmpty = m_entries.empty();
    if (dropsOnly(m_entries, next)) {
        // Remove the rows that went, from the last up, so the others keep their place.
        std::size_t keep = next.size();
        for (std::size_t row = m_entries.size(); row-- > 0;) {
            if (keep > 0 && next[keep - 1] == m_entries[row]) {
                --keep;
                continue;
            }
            beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(row));
            m_notSaved.erase(m_notSaved.begin() + static_cast<std::ptrdiff_t>(row));
            endRemoveRows();
        }
    } else if (dropsOnly(next, m_entries)) {
        // New rows (another copy saved, or an add): inserted where they belong.
        for (std::size_t row = 0; row < next.size(); ++row) {
            if (row < m_entries.size() && m_entries[row] == next[row])
                continue;
            beginInsertRows({}, static_cast<int>(row), static_cast<int>(row));
            m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(row), next[row]);
            m_notSaved.insert(m_notSaved.begin() + static_cast<std::ptrdiff_t>(row), !m_history.isOnDisk(next[row].id));
            endInsertRows();
        }
    } else {
        beginResetModel();
        m_entries = std::move(next);
        m_notSaved.clear();
        for (const HistoryEntry& e : m_entries)
            m_notSaved.push_back(!m_history.isOnDisk(e.id));
        endResetModel();
    }
    if (wasEmpty != m_entries.empty())
        emit emptyChanged();
}

void HistoryScreenState::open(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const HistoryEntry& e = m_entries[static_cast<std::size_t>(row)];
    if (shapeDefById(e.shapeId) == nullptr)
        return;
    emit openRequested(qs(e.shapeId), QVariant::fromValue(e));
}

void HistoryScreenState::remove(qint64 id)
{
    const std::vector<HistoryEntry> entries = m_history.entries();
    const auto it = std::find_if(entries.begin(), entries.end(), [id](const HistoryEntry& e) { return e.id == id; });
    if (it == entries.end())
        return;
    const HistoryEntry gone = *it;
    const auto position = static_cast<std::size_t>(it - entries.begin());
    m_history.deleteEntry(id);
    // A deletion can be taken back while its message shows: the entry returns where it stood.
    HistoryStore* store = &m_history;
    SnackHost::instance().show(QStringLiteral("Deleted ") + calculator_text::isolated(history::titleLine(gone)),
                               QStringLiteral("Undo"), [store, gone, position] { store->restore(gone, position); });
}

void HistoryScreenState::clearAll()
{
    m_history.clear();
}

} // namespace velmora

#include "screens/section_choice_model.h"

#include <QSet>

namespace velmora {

int SectionChoiceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_choices.size());
}

QVariant SectionChoiceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_choices.size()))
        return {};
    const Choice& c = m_choices[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return c.name;
    case GroupRole: return c.group;
    case HeaderRole: return c.header;
    default: return {};
    }
}

QHash<int, QByteArray> SectionChoiceModel::roleNames() const
{
    return {{NameRole, "name"}, {GroupRole, "group"}, {HeaderRole, "header"}};
}

void SectionChoiceModel::setChoices(std::vector<Choice> next)
{
    QSet<QString> before;
    for (const Choice& c : m_choices)
        before.insert(c.name);
    QSet<QString> after;
    for (const Choice& c : next)
        after.insert(c.name);
    // The rows both lists hold must keep their order; else a reset is the honest change.
    std::vector<QString> keptBefore;
    for (const Choice& c : m_choices) {
        if (after.contains(c.name))
            keptBefore.push_back(c.name);
    }
    std::vector<QString> keptAfter;
    for (const Choice& c : next) {
        if (before.contains(c.name))
            keptAfter.push_back(c.name);
    }
    if (keptBefore != keptAfter) {
        beginResetModel();
        m_choices = std::move(next);
        endResetModel();
        return;
    }
    // Rows that go, in runs from the end.
    for (int i = int(m_choices.size()) - 1; i >= 0;) {
        if (after.contains(m_choices[std::size_t(i)].name)) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && !after.contains(m_choices[std::size_t(first - 1)].name))
            --first;
        beginRemoveRows({}, first, i);
        m_choices.erase(m_choices.begin() + first, m_choices.begin() + i + 1);
        endRemoveRows();
        i = first - 1;
    }
    // Rows that come, in runs, where they belong.
    for (int i = 0; i < int(next.size());) {
        if (before.contains(next[std::size_t(i)].name)) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < int(next.size()) && !before.contains(next[std::size_t(last + 1)].name))
            ++last;
        beginInsertRows({}, i, last);
        m_choices.insert(m_choices.begin() + i, next.begin() + i, next.begin() + last + 1);
        endInsertRows();
        i = last + 1;
    }
    // Kept rows whose header or group changed with their neighbours.
    for (int i = 0; i < int(next.size()); ++i) {
        if (!(m_choices[std::size_t(i)] == next[std::size_t(i)])) {
            m_choices[std::size_t(i)] = next[std::size_t(i)];
            emit dataChanged(index(i), index(i), {GroupRole, HeaderRole});
        }
    }
}

} // namespace velmora

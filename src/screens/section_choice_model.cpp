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

namespace {

// A row is the same row only with the same name under the same heading: one whose heading changed
// goes and comes back, so the view never has to change a made entry in place (Qt 6.4's delegate
// model can crash on dataChanged for an entry it is releasing).
QString identity(const SectionChoiceModel::Choice& c)
{
    return c.name + QChar(0x1F) + c.header + QChar(0x1F) + c.group;
}

} // namespace

void SectionChoiceModel::setChoices(std::vector<Choice> next)
{
    QSet<QString> before;
    for (const Choice& c : m_choices)
        before.insert(identity(c));
    QSet<QString> after;
    for (const Choice& c : next)
        after.insert(identity(c));
    // The rows both lists hold must keep their order; else a reset is the honest change.
    std::vector<QString> keptBefore;
    for (const Choice& c : m_choices) {
        if (after.contains(identity(c)))
            keptBefore.push_back(identity(c));
    }
    std::vector<QString> keptAfter;
    for (const Choice& c : next) {
        if (before.contains(identity(c)))
            keptAfter.push_back(identity(c));
    }
    if (keptBefore != keptAfter) {
        beginResetModel();
        m_choices = std::move(next);
        endResetModel();
        return;
    }
    // Rows that go, in runs from the end.
    for (int i = int(m_choices.size()) - 1; i >= 0;) {
        if (after.contains(identity(m_choices[std::size_t(i)]))) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && !after.contains(identity(m_choices[std::size_t(first - 1)])))
            --first;
        beginRemoveRows({}, first, i);
        m_choices.erase(m_choices.begin() + first, m_choices.begin() + i + 1);
        endRemoveRows();
        i = first - 1;
    }
    // Rows that come, in runs, where they belong.
    for (int i = 0; i < int(next.size());) {
        if (before.contains(identity(next[std::size_t(i)]))) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < int(next.size()) && !before.contains(identity(next[std::size_t(last + 1)])))
            ++last;
        beginInsertRows({}, i, last);
        m_choices.insert(m_choices.begin() + i, next.begin() + i, next.begin() + last + 1);
        endInsertRows();
        i = last + 1;
    }
}

} // namespace velmora

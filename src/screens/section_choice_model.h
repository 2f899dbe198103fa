#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace velmora {

// The entries of the standard-size list as a model that changes by rows: a keystroke that narrows
// the list removes the rows that no longer match, so the view keeps (and reuses) the delegates of
// the rest instead of making every shown entry again.
class SectionChoiceModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the calculator state")

public:
    struct Choice {
        QString name;    // the designation, or "Custom"
        QString group;   // the family (or gauge metal) it belongs to
        QString header;  // the group's name above its first entry; empty below that
        bool operator==(const Choice&) const = default;
    };
    enum Role { NameRole = Qt::UserRole + 1, GroupRole, HeaderRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Choice>& choices() const { return m_choices; }
    // Becomes `choices` by removing and inserting rows (a reset only when kept rows change order);
    // never by changing a row in place.
    void setChoices(std::vector<Choice> choices);

private:
    std::vector<Choice> m_choices;
};

} // namespace velmora

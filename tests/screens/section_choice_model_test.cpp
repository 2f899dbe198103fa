#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "screens/section_choice_model.h"

using namespace velmora;

namespace {

std::vector<SectionChoiceModel::Choice> rows(std::initializer_list<const char*> names)
{
    std::vector<SectionChoiceModel::Choice> out;
    QString previous;
    for (const char* n : names) {
        const QString name = QString::fromUtf8(n);
        const QString group = name.section(QLatin1Char(' '), 0, 0);
        out.push_back({name, group, group != previous ? group : QString()});
        previous = group;
    }
    return out;
}

QStringList names(const SectionChoiceModel& m)
{
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i)
        out << m.data(m.index(i), SectionChoiceModel::NameRole).toString();
    return out;
}

} // namespace

// A keystroke changes the list by rows, so the view keeps the delegates it has: narrowing only
// removes, widening only inserts, and a reset is left for a change of order.
TEST(SectionChoiceModel, ChangesByRowsAndEndsAsAsked)
{
    struct Step {
        std::vector<SectionChoiceModel::Choice> next;
        int removed, inserted, resets;
    };
    const Step steps[] = {
        {rows({"Custom", "HEA 100", "HEA 200", "HEA 220", "HEB 200"}), 0, 1, 0},
        // "Custom" and HEA 100 go in one run; HEA 200, now first of its group, comes back with its heading.
        {rows({"HEA 200", "HEA 220", "HEB 200"}), 1, 1, 0},
        {rows({"HEA 200"}), 1, 0, 0},
        {rows({"HEA 200", "HEA 220", "HEB 200"}), 0, 1, 0},
        {rows({"HEB 200", "HEA 200"}), 0, 0, 1},  // a new order
        {rows({}), 1, 0, 0},
    };
    SectionChoiceModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    for (const Step& step : steps) {
        removed.clear();
        inserted.clear();
        resets.clear();
        model.setChoices(step.next);
        EXPECT_EQ(model.choices(), step.next);
        QStringList wanted;
        for (const auto& c : step.next)
            wanted << c.name;
        EXPECT_EQ(names(model), wanted);
        EXPECT_EQ(removed.count(), step.removed) << wanted.join('|').toStdString();
        EXPECT_EQ(inserted.count(), step.inserted) << wanted.join('|').toStdString();
        EXPECT_EQ(resets.count(), step.resets) << wanted.join('|').toStdString();
        EXPECT_EQ(changed.count(), 0) << "no row changes in place";
    }
}

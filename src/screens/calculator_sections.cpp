// The calculator's standard sizes: the picker's filter, highlight and choice, and what a size fills.
#include "screens/calculator_screen.h"
#include "screens/calculator_text.h"

#include <QHash>
#include <algorithm>
#include <limits>

#include "core/calculator_input.h"
#include "core/number_text.h"
#include "core/sections/section_catalogue.h"
#include "platform/snack_host.h"
#include "services/material_store.h"
#include "services/section_store.h"
#include "services/settings_store.h"

namespace velmora {

using calculator_text::qs;
using calculator_text::utf8;

bool CalculatorScreenState::hasSections() const
{
    return m_shape && !builtInSections().filter(m_shape->type, {}, 1).empty();
}

QString CalculatorScreenState::sectionName() const
{
    return m_section ? qs(m_section->designation) : QStringLiteral("Custom");
}

QString CalculatorScreenState::sectionExtras() const
{
    if (!m_section)
        return {};
    QStringList parts;
    static const QHash<QString, QString> names{
        {QStringLiteral("r"), QStringLiteral("Root radius r")},   {QStringLiteral("r1"), QStringLiteral("Root radius r1")},
        {QStringLiteral("r2"), QStringLiteral("Toe radius r2")},  {QStringLiteral("r3"), QStringLiteral("Toe radius r3")},
        {QStringLiteral("tf"), QStringLiteral("Flange thk tf")},  {QStringLiteral("kdes"), QStringLiteral("Fillet k")}};
    for (const auto& [name, value] : SectionCatalogue::extraDims(*m_section)) {
        // A US table's figures as published, in inches.
        const QString figure = m_section->imperial
                                   ? qs(fixedText(value / mmPerIn, m_section->dimDecimals.at(name))) + QStringLiteral("\u00A0in")
                                   : qs(calculator::clean(value)) + QStringLiteral("\u00A0mm");
        parts << names.value(qs(name), qs(name)) + QChar(0x00A0) + figure;
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

const std::vector<const SectionSize*>& CalculatorScreenState::sectionMatches() const
{
    if (m_sectionMatches)
        return *m_sectionMatches;
    m_sectionMatches.emplace();
    if (!m_shape)
        return *m_sectionMatches;
    // Every match: pipe and CHS together are over 500 sizes, and the list only makes rows it shows.
    std::vector<const SectionSize*> found =
        builtInSections().filter(m_shape->type, utf8(m_sectionFilter), std::numeric_limits<std::size_t>::max());
    // Gauges by metal, the chosen material's first: a gauge's thickness belongs to its metal.
    const std::string chosen = utf8(m_materialName);
    std::vector<std::string> groups;
    const auto order = [&](const SectionSize* size) -> std::size_t {
        const std::string metal = sectionMaterial(*size);
        if (metal.empty() || metal == chosen)
            return 0;
        const std::string group = sectionGroup(*size);
        const auto it = std::find(groups.begin(), groups.end(), group);
        if (it != groups.end())
            return 1 + std::size_t(it - groups.begin());
        groups.push_back(group);
        return groups.size();
    };
    std::vector<std::pair<std::size_t, const SectionSize*>> keyed;
    keyed.reserve(found.size());
    for (const SectionSize* size : found)
        keyed.emplace_back(order(size), size);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, size] : keyed)
        m_sectionMatches->push_back(size);
    return *m_sectionMatches;
}

std::vector<SectionChoiceModel::Choice> CalculatorScreenState::sectionChoiceRows() const
{
    std::vector<SectionChoiceModel::Choice> rows;
    if (!m_shape)
        return rows;
    // "Custom" heads the whole list; while a filter is typed only sizes are listed.
    if (sectionListsCustom())
        rows.push_back({QStringLiteral("Custom"), QString(), QString()});
    QString previous;
    for (const SectionSize* size : sectionMatches()) {
        const QString group = qs(sectionGroup(*size));
        rows.push_back({qs(size->designation), group, group != previous ? group : QString()});
        previous = group;
    }
    return rows;
}

QVariantList CalculatorScreenState::sectionChoices() const
{
    QVariantList choices;
    for (const SectionChoiceModel::Choice& c : sectionChoiceRows()) {
        choices.append(QVariantMap{{QStringLiteral("text"), c.name}, {QStringLiteral("group"), c.group},
                                   {QStringLiteral("header"), c.header}});
    }
    return choices;
}

SectionChoiceModel* CalculatorScreenState::sectionModel()
{
    if (!m_sectionModel) {
        m_sectionModel = new SectionChoiceModel(this);
        m_sectionModel->setChoices(sectionChoiceRows());
        connect(this, &CalculatorScreenState::sectionChoicesChanged, m_sectionModel,
                [this] { m_sectionModel->setChoices(sectionChoiceRows()); });
    }
    return m_sectionModel;
}

int CalculatorScreenState::sectionHighlight() const
{
    return m_sectionHighlight;
}

QString CalculatorScreenState::sectionNoMatch() const
{
    if (sectionListsCustom() || !m_shape || !sectionMatches().empty())
        return {};
    return QStringLiteral("No size matches \u201C%1\u201D").arg(m_sectionFilter.trimmed());
}

void CalculatorScreenState::setSectionHighlight(int index)
{
    if (index == m_sectionHighlight)
        return;
    m_sectionHighlight = index;
    emit sectionHighlightChanged();
}

// The best match while a filter is typed, else the chosen size (or "Custom").
void CalculatorScreenState::resetSectionHighlight()
{
    if (!sectionListsCustom()) {
        setSectionHighlight(sectionMatches().empty() ? -1 : 0);
        return;
    }
    int index = 0;
    if (m_section) {
        const auto& all = sectionMatches();
        const auto it = std::find(all.begin(), all.end(), m_section);
        if (it != all.end())
            index = 1 + int(it - all.begin());
    }
    setSectionHighlight(index);
}

void CalculatorScreenState::filterSections(const QString& typed)
{
    if (typed == m_sectionFilter)
        return;
    m_sectionFilter = typed;
    m_sectionMatches.reset();
    emit sectionChoicesChanged();
    resetSectionHighlight();
    emit sectionHighlightChanged();  // the view moved its cursor with the rows: put it back
}

void CalculatorScreenState::highlightSection(int index)
{
    const int count = int(sectionMatches().size()) + (sectionListsCustom() ? 1 : 0);
    if (count == 0)
        return;
    setSectionHighlight(std::clamp(index, 0, count - 1));
}

bool CalculatorScreenState::pickSection()
{
    if (!m_shape)
        return false;
    const bool custom = sectionListsCustom();
    const int index = m_sectionHighlight - (custom ? 1 : 0);
    const auto& matches = sectionMatches();
    if (m_sectionHighlight < 0 || index >= int(matches.size()))
        return false;  // nothing matches what was typed: nothing changes
    const QString designation = index < 0 ? QStringLiteral("Custom") : qs(matches[std::size_t(index)]->designation);
    filterSections({});
    chooseSection(designation);
    return true;
}

void CalculatorScreenState::chooseSection(const QString& designation)
{
    if (!m_shape)
        return;
    const SectionSize* size = builtInSections().find(utf8(designation));
    const SectionFamily* family = size ? sectionFamily(size->family) : nullptr;
    if (!family || family->shape != m_shape->type) {
        leaveSection();  // "Custom": the rows keep what they hold
        resetSectionHighlight();
        return;
    }
    // A size published in inches fills inches where weights are in pounds, as its extras read;
    // the four places of a field hold every published inch figure.
    const bool inches = size->imperial && m_weightUnit == WeightUnit::lb;
    for (const auto& [key, value] : SectionCatalogue::shapeDims(*size)) {
        if (DimInput* d = dim(qs(key))) {
            d->input()->setTextSilently(qs(calculator::clean(inches ? value / mmPerIn : value)));
            d->setUnit(inches ? Unit::inch : Unit::mm);
        }
    }
    m_section = size;
    // A gauge is a thickness of one metal: that metal is what it weighs.
    const QString metal = qs(sectionMaterial(*size));
    if (!metal.isEmpty() && metal != m_materialName) {
        if (!m_materials.byName(metal)) {
            for (const MetalMaterial& m : builtInMaterials()) {
                if (qs(m.name) == metal)
                    m_kept = m;
            }
        }
        setMaterialName(metal);
        snack(qs(size->designation) + QStringLiteral(" is a gauge of ") + metal.toLower()
              + QStringLiteral(" \u2014 the material is now ") + metal + QLatin1Char('.'));
    }
    emit sectionChanged();
    resetSectionHighlight();
    invalidate();
}

bool CalculatorScreenState::sectionFills(const QString& key) const
{
    return m_section && SectionCatalogue::shapeDims(*m_section).contains(utf8(key));
}

void CalculatorScreenState::leaveSection()
{
    if (!m_section)
        return;
    m_section = nullptr;
    emit sectionChanged();
    invalidate();
}

} // namespace velmora

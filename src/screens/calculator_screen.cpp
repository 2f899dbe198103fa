#include "screens/calculator_screen.h"

#include <algorithm>
#include <limits>

#include <QHash>

#include "models/number_text.h"
#include "services/section_store.h"

#include <QDateTime>
#include <cmath>
#include <exception>
#include <map>

#include "models/number_text.h"
#include "platform/snack_host.h"
#include "screens/calculator_input.h"
#include "services/history_store.h"
#include "services/job_list_store.h"
#include "services/material_store.h"
#include "services/settings_store.h"
#include "widgets/results_card.h"

namespace velmora {

namespace {

QString qs(std::string_view text);

// "IPE 200 (EN 10365) · 28.48 cm² · 22.4 kg/m": the published figures as published, and the mass in
// the other unit where the user reads weights in it.
QString sectionLine(const SectionSize& size, WeightUnit unit)
{
    const std::string standard = size.standard.substr(0, size.standard.find(':'));
    std::string line = size.designation + " (" + standard + ")";
    if (areaFromDimensions(size))
        line += " (area from dimensions)";  // no table prints this size's area: it is the formula's
    // In the other unit from what a metre weighs, not from the rounded printed figure.
    const std::optional<double> area = weighingAreaMm2(size);
    // Bar stock publishes neither figure: nothing to convert then (the line names the size only).
    const double kgPerM = area && !size.imperial ? *area * 0.00785 : size.massKgPerM.value_or(0);
    const auto lbPerFt = [kgPerM](int decimals) {
        return fixedText(weightPerLengthIn(kgPerM, WeightUnit::lb), decimals) + "\u00A0lb/ft";
    };
    if (size.imperial) {
        // "W8×31 (ASTM A6/A6M) · 9.13 in² · 31 lb/ft (46.13 kg/m)": as published, then in metric.
        if (size.areaCm2)
            line += " \u00B7 " + fixedText(*size.areaCm2 * 100 / (25.4 * 25.4), size.areaDecimals) + "\u00A0in\u00B2";
        if (size.massKgPerM) {
            line += " \u00B7 " + lbPerFt(size.massDecimals);
            if (unit == WeightUnit::kg)
                line += " (" + fixedText(*size.massKgPerM, 2) + "\u00A0kg/m)";
        }
        return qs(line);
    }
    if (size.areaCm2)
        line += " \u00B7 " + fixedText(*size.areaCm2, size.areaDecimals) + "\u00A0cm\u00B2";
    if (size.massKgPerM) {
        line += " \u00B7 " + fixedText(*size.massKgPerM, size.massDecimals) + "\u00A0kg/m";
        if (unit == WeightUnit::lb)
            line += " (" + lbPerFt(2) + ")";
    }
    return qs(line);
}

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// A picked unit name; nothing for a name that is none of the five.
std::optional<Unit> unitNamed(const QString& name)
{
    for (Unit unit : allUnits()) {
        if (qs(unitName(unit)) == name)
            return unit;
    }
    return std::nullopt;
}

} // namespace

DimInput::DimInput(const DimField& field, Unit unit, QObject* parent)
    : QObject(parent), m_key(qs(field.key)), m_label(qs(field.label)), m_unit(unit)
{
}

QString DimInput::unitText() const
{
    return qs(unitName(m_unit));
}

void DimInput::setUnit(Unit unit)
{
    if (unit == m_unit)
        return;
    m_unit = unit;
    emit unitChanged();
}

CalculatorScreenState::CalculatorScreenState(QObject* parent)
    : CalculatorScreenState(SettingsStore::instance(), MaterialStore::instance(), HistoryStore::instance(), parent)
{
}

CalculatorScreenState::CalculatorScreenState(SettingsStore& settings, MaterialStore& materials,
                                             HistoryStore& history, QObject* parent)
    : QObject(parent), m_settings(settings), m_materials(materials), m_history(history),
      m_jobList(&JobListStore::instance())
{
    connect(m_jobList, &JobListStore::changed, this, [this] {
        if (m_jobLineId != 0)
            emit jobLineChanged();
    });
    for (EditableText* text : {&m_lengthInput, &m_weightInput, &m_piecesInput, &m_kgPriceInput}) {
        text->setParent(this);
        connect(text, &EditableText::edited, this, &CalculatorScreenState::invalidate);
    }
    connect(&m_materials, &MaterialStore::changed, this, &CalculatorScreenState::onStores);
    // Results and the price suffix follow the decimals and currency at once, the rows the weight unit.
    connect(&m_settings, &SettingsStore::changed, this, [this] {
        followWeightUnit();
        emit settingsChanged();
        if (m_result) {
            emit announcementChanged();
            emit resultRowsChanged();
        }
    });
}

CalculatorScreenState::~CalculatorScreenState()
{
    // Teardown: no store reaches this screen any more.
    disconnect(&m_materials, nullptr, this, nullptr);
    disconnect(&m_settings, nullptr, this, nullptr);
    for (EditableText* text : {&m_lengthInput, &m_weightInput, &m_piecesInput, &m_kgPriceInput})
        text->setParent(nullptr);
}

void CalculatorScreenState::setInputs(const ShapeDef& shape, std::optional<HistoryEntry> entry)
{
    if (m_configured && m_shape && m_shape->type == shape.type
        && m_entry.has_value() == entry.has_value() && (!entry || entry->id == m_entry->id)) {
        return;
    }
    m_shape = &shape;
    m_entry = std::move(entry);
    m_configured = true;
    initInputs();
    emit entryChanged();
}

QString CalculatorScreenState::shapeId() const
{
    return m_shape ? qs(m_shape->id()) : m_pendingShapeId;
}

void CalculatorScreenState::setShapeId(const QString& id)
{
    m_pendingShapeId = id;
    applyOpenerInputs();
}

QVariant CalculatorScreenState::entryVariant() const
{
    return m_entry ? QVariant::fromValue(*m_entry) : QVariant();
}

void CalculatorScreenState::setEntryVariant(const QVariant& entry)
{
    if (entry.canConvert<HistoryEntry>() && entry.metaType() == QMetaType::fromType<HistoryEntry>())
        m_pendingEntry = entry.value<HistoryEntry>();
    else
        m_pendingEntry.reset();
    applyOpenerInputs();
}

void CalculatorScreenState::componentComplete()
{
    m_completed = true;
    applyOpenerInputs();
}

void CalculatorScreenState::applyOpenerInputs()
{
    if (!m_completed)
        return;  // both properties are set before the screen sets itself up
    if (const ShapeDef* shape = shapeDefById(utf8(m_pendingShapeId)))
        setInputs(*shape, m_pendingEntry);
}

QQmlListProperty<DimInput> CalculatorScreenState::dimsList()
{
    return {this, &m_dims};
}

DimInput* CalculatorScreenState::dim(const QString& key) const
{
    for (DimInput* d : m_dims) {
        if (d->key() == key)
            return d;
    }
    return nullptr;
}

QString CalculatorScreenState::shapeName() const
{
    return m_shape ? qs(m_shape->name) : QString();
}

QString CalculatorScreenState::lengthUnitText() const
{
    return qs(unitName(m_lengthUnit));
}

QStringList CalculatorScreenState::units() const
{
    QStringList names;
    for (Unit unit : allUnits())
        names << qs(unitName(unit));
    return names;
}

QStringList CalculatorScreenState::materialNames() const
{
    QStringList names;
    for (const MetalMaterial& m : m_materials.all())
        names << qs(m.name);
    if (m_kept)
        names << keptLabel();
    return names;
}

bool CalculatorScreenState::keptChosen() const
{
    return m_kept && !m_materials.byName(m_materialName) && qs(m_kept->name) == m_materialName;
}

QString CalculatorScreenState::keptLabel() const
{
    return m_kept ? qs(m_kept->name) + QStringLiteral(" (saved)") : QString();
}

int CalculatorScreenState::materialIndex() const
{
    return static_cast<int>(materialNames().indexOf(keptChosen() ? keptLabel() : m_materialName));
}

MetalMaterial CalculatorScreenState::material() const
{
    if (auto found = m_materials.byName(m_materialName))
        return *found;
    if (m_kept && qs(m_kept->name) == m_materialName)
        return *m_kept;
    return builtInMaterials().front();
}

QString CalculatorScreenState::shownMaterialName() const
{
    return keptChosen() ? keptLabel() : qs(material().name);
}

void CalculatorScreenState::keep(const MetalMaterial& m)
{
    // A wrong weight without a word is the one thing not to do: the saved density stays, and says so.
    m_kept = m;
    m_materialName = qs(m.name);
    snack(qs(m.name) + QStringLiteral(" is no longer in your materials \u2014 its saved density is used."));
}

QString CalculatorScreenState::densityText() const
{
    return qs(shortestText(material().density)) + QStringLiteral(" gr/cm\u00B3");
}

QString CalculatorScreenState::currency() const
{
    return m_settings.currency();
}

QString CalculatorScreenState::weightUnitText() const
{
    return qs(weightUnitName(m_weightUnit));
}

QString CalculatorScreenState::priceLabel() const
{
    return qs(weightUnitCaption(m_weightUnit)) + QStringLiteral(" Price");
}

NumberFormat CalculatorScreenState::resultFormat() const
{
    NumberFormat format = m_settings.numberFormat();
    format.weightUnit = m_weightUnit;
    // A standard size is chosen by its weight per length: its row always shows.
    format.weightPerLength = format.weightPerLength || m_resultSection;
    return format;
}

void CalculatorScreenState::followWeightUnit()
{
    // Only a change of the setting itself: a saved calculation typed in the other unit keeps it
    // while the decimals or the currency change.
    const WeightUnit to = m_settings.weightUnit();
    if (!m_shape || to == m_settingUnit)
        return;
    m_settingUnit = to;
    // The same figures in another unit are no change to a job line.
    const bool lineUnchanged = inputsFingerprint() == m_lineInputs;
    if (to == m_weightUnit)
        return;
    const WeightUnit from = m_weightUnit;
    // Same amount, new unit: 100 kg becomes 220.4623 lb, and going back gives the 100 typed.
    const auto convert = [from, to](EditableText& input, std::optional<Typed>& typed, std::optional<Exact>& exact,
                                    bool price) {
        const QString now = input.text();
        const bool wasExact = exact && exact->shown == now;
        if (typed && typed->shown == now && typed->unit == to) {
            input.setTextSilently(typed->text);
            typed.reset();
            if (exact)
                exact->shown = input.text();
            return true;
        }
        typed.reset();
        const auto value = calculator::parse(utf8(now));
        if (!value) {
            exact.reset();
            return false;  // empty or not a number: nothing to convert
        }
        const double kg = wasExact ? exact->kg : price ? priceToKgPrice(*value, from) : weightToKg(*value, from);
        const double converted = price ? priceIn(kg, to) : weightIn(kg, to);
        const QString shown = qs(calculator::clean(converted));
        typed = Typed{now, from, shown};
        exact = Exact{shown, kg};
        input.setTextSilently(shown);
        return true;
    };
    const bool weightChanged = convert(m_weightInput, m_weightTyped, m_weightExact, false);
    const bool priceChanged = convert(m_kgPriceInput, m_priceTyped, m_priceExact, true);
    m_weightUnit = to;
    if (lineUnchanged)
        m_lineInputs = inputsFingerprint();
    emit weightUnitChanged();
    // A current result stays, computed from exactly what the rows now hold; one already out of
    // date waits for CALCULATE.
    if (hasResult() && (weightChanged || priceChanged)) {
        calculate();
    } else if (m_result) {
        emit announcementChanged();
        emit resultRowsChanged();
    }
}

double CalculatorScreenState::kgOfWeightRow(double typed) const
{
    if (m_weightExact && m_weightExact->shown == m_weightInput.text())
        return m_weightExact->kg;
    return weightToKg(typed, m_weightUnit);
}

double CalculatorScreenState::kgPriceOfPriceRow() const
{
    if (m_priceExact && m_priceExact->shown == m_kgPriceInput.text())
        return m_priceExact->kg;
    return priceToKgPrice(calculator::parse(utf8(m_kgPriceInput.text())).value_or(0.0), m_weightUnit);
}

QVariantList CalculatorScreenState::resultRowsList() const
{
    QVariantList rows;
    if (!m_result)
        return rows;
    for (const ResultRow& row : resultRows(*m_result, resultFormat())) {
        // As shown: a number keeps its unit on its line; a narrow card breaks only between the
        // value and its bracket ("1512.250 kg  (1.512 t)").
        QString shown = qs(row.value);
        shown.replace(QStringLiteral("  "), QStringLiteral("\x01"));
        shown.replace(QLatin1Char(' '), QChar(0x00A0));
        shown.replace(QStringLiteral("\x01"), QStringLiteral("\u00A0 "));
        rows.append(QVariantMap{{QStringLiteral("label"), qs(row.label)}, {QStringLiteral("value"), qs(row.value)},
                                {QStringLiteral("shown"), shown}});
    }
    if (m_resultSection) {
        const QString value = sectionLine(*m_resultSection, m_weightUnit);
        rows.append(QVariantMap{{QStringLiteral("label"), QStringLiteral("Section")}, {QStringLiteral("value"), value},
                                {QStringLiteral("shown"), value}});
    }
    return rows;
}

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
                                   ? qs(fixedText(value / 25.4, m_section->dimDecimals.at(name))) + QStringLiteral("\u00A0in")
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
    for (const auto& [key, value] : SectionCatalogue::shapeDims(*size)) {
        if (DimInput* d = dim(qs(key))) {
            d->input()->setTextSilently(qs(calculator::clean(value)));
            d->setUnit(Unit::mm);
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

void CalculatorScreenState::initInputs()
{
    for (DimInput* d : std::as_const(m_dims))
        d->deleteLater();  // rows of the old layout may still point at them until they go
    m_dims.clear();
    for (const DimField& field : m_shape->fields) {
        auto* d = new DimInput(field, m_settings.defaultUnit(), this);
        connect(d->input(), &EditableText::edited, this, &CalculatorScreenState::invalidate);
        // Only a row the size filled makes it custom: a gauge leaves a sheet's sides free.
        connect(d->input(), &EditableText::edited, this, [this, key = qs(field.key)] {
            if (sectionFills(key)) {
                m_extrasRoom = sectionExtras();
                leaveSection();
            }
        });
        m_dims.append(d);
    }
    m_lengthInput.setTextSilently({});
    m_weightInput.setTextSilently({});
    m_kgPriceInput.setTextSilently({});
    m_piecesInput.setTextSilently(QStringLiteral("1"));
    m_lengthUnit = m_shape->hasLength ? Unit::m : m_settings.defaultUnit();
    m_weightUnit = m_settings.weightUnit();
    m_settingUnit = m_weightUnit;
    m_weightTyped.reset();
    m_priceTyped.reset();
    m_weightExact.reset();
    m_priceExact.reset();
    m_materialName = qs(m_materials.all().front().name);
    m_mode = CalcMode::byLength;
    m_result.reset();
    m_error.reset();
    m_stale = false;
    m_resultSection = nullptr;
    m_kept.reset();
    m_section = nullptr;
    m_sectionFilter.clear();
    m_sectionMatches.reset();
    m_extrasRoom.clear();
    applyPrefill();
    m_lastChosen = material();
    m_lineInputs = inputsFingerprint();

    emit shapeChanged();
    emit lengthUnitChanged();
    emit materialsChanged();
    emit materialChanged();
    emit modeChanged();
    emit announcementChanged();
    emit resultRowsChanged();
    emit outcomeChanged();
    emit sectionChanged();
    emit sectionChoicesChanged();
    resetSectionHighlight();
    emit weightUnitChanged();
}

void CalculatorScreenState::applyPrefill()
{
    if (!m_entry)
        return;
    const HistoryEntry& e = *m_entry;
    for (DimInput* d : std::as_const(m_dims)) {
        for (const auto& [key, value] : e.dims) {
            if (qs(key) == d->key()) {
                d->input()->setTextSilently(qs(calculator::clean(value.v)));
                d->setUnit(unitFromName(value.u));
                break;
            }
        }
    }
    if (e.length) {
        m_lengthInput.setTextSilently(qs(calculator::clean(e.length->v)));
        m_lengthUnit = e.length->unitEnum();
    }
    // A history entry in the unit it was typed in; a job line in the one the list shows it in.
    // The files keep kilograms and prices per kilogram.
    m_weightUnit = m_jobLineId != 0 ? m_settings.weightUnit() : weightUnitFromName(e.weightUnit);
    if (e.weightKg) {
        m_weightInput.setTextSilently(qs(calculator::clean(weightIn(*e.weightKg, m_weightUnit))));
        m_weightExact = Exact{m_weightInput.text(), *e.weightKg};
    }
    m_piecesInput.setTextSilently(QString::number(e.pieces));
    if (e.kgPrice > 0) {
        m_kgPriceInput.setTextSilently(qs(calculator::clean(priceIn(e.kgPrice, m_weightUnit))));
        m_priceExact = Exact{m_kgPriceInput.text(), e.kgPrice};
    }
    if (m_materials.byName(qs(e.materialName)))
        m_materialName = qs(e.materialName);
    else if (!e.materialName.empty() && std::isfinite(e.density) && e.density > 0)
        keep({e.materialName, e.density, true});
    m_mode = m_shape->hasLength ? e.modeEnum() : CalcMode::byLength;
    // The saved size again, when this program still has it for this shape; else its dimensions
    // as typed.
    if (!e.section.empty()) {
        const SectionSize* size = builtInSections().find(e.section);
        const SectionFamily* family = size ? sectionFamily(size->family) : nullptr;
        // A gauge saved with another metal (as an older version allowed) opens as its thickness.
        const std::string metal = size ? sectionMaterial(*size) : std::string();
        if (family && family->shape == m_shape->type && (metal.empty() || metal == e.materialName))
            m_section = size;
    }
}

void CalculatorScreenState::setOutcome(std::optional<CalcResult> result, std::optional<QString> error)
{
    const bool had = m_result || m_error;
    m_result = std::move(result);
    m_error = std::move(error);
    m_stale = false;
    m_resultSection = m_result ? m_section : nullptr;
    if (had || m_result || m_error) {
        // Text first, then the change that shows it: a screen reader reads the card as it appears.
        emit announcementChanged();
        emit resultRowsChanged();
        emit outcomeChanged();
    }
}

QString CalculatorScreenState::announcement() const
{
    if (m_error)
        return m_stale ? QString() : *m_error;
    if (!m_result)
        return {};
    QStringList parts;
    for (const ResultRow& row : resultRows(*m_result, resultFormat())) {
        parts << qs(row.label) + QLatin1Char(' ') + qs(row.value);
        if (parts.size() == 2)
            break;
    }
    // An out-of-date card is never read as the answer.
    if (m_stale)
        return QStringLiteral("Out of date: inputs changed \u2014 CALCULATE to update. Last result: ") + parts.join(QStringLiteral(", "));
    return parts.join(QStringLiteral(", "));
}

void CalculatorScreenState::invalidate()
{
    // The outcome keeps its place, marked: removing it would move the page under the pointer.
    if ((m_result || m_error) && !m_stale) {
        m_stale = true;
        emit announcementChanged();
        emit outcomeChanged();
    }
}

void CalculatorScreenState::pickDimUnit(const QString& key, const QString& unit)
{
    DimInput* d = dim(key);
    const auto picked = unitNamed(unit);
    if (!d || !picked)
        return;
    d->setUnit(*picked);
    if (sectionFills(key))
        leaveSection();
    invalidate();
}

void CalculatorScreenState::pickLengthUnit(const QString& unit)
{
    const auto picked = unitNamed(unit);
    if (!picked)
        return;
    if (*picked != m_lengthUnit) {
        m_lengthUnit = *picked;
        emit lengthUnitChanged();
    }
    invalidate();
}

void CalculatorScreenState::setMaterialName(const QString& name)
{
    if (name == m_materialName)
        return;
    m_materialName = name;
    m_lastChosen = material();
    if (m_shape && m_shape->type == ShapeType::sheet) {
        m_sectionMatches.reset();  // gauges list the chosen material's first
        emit sectionChoicesChanged();
    }
    emit materialChanged();
}

void CalculatorScreenState::pickMaterial(const QString& name)
{
    setMaterialName(m_kept && name == keptLabel() ? qs(m_kept->name) : name);
    // Another metal's gauge is not this metal's: the thickness stays, the size becomes "Custom".
    if (m_section && !sectionMaterial(*m_section).empty() && qs(sectionMaterial(*m_section)) != m_materialName) {
        snack(qs(m_section->designation) + QStringLiteral(" is a gauge of ") + qs(sectionMaterial(*m_section)).toLower()
              + QStringLiteral(" \u2014 the size is now Custom, with its thickness."));
        leaveSection();
    }
    resetSectionHighlight();
    invalidate();
}

void CalculatorScreenState::pickMode(bool weight)
{
    const CalcMode picked = weight ? CalcMode::byWeight : CalcMode::byLength;
    if (picked == m_mode || !hasLength())
        return;
    m_mode = picked;
    emit modeChanged();
    invalidate();
}

void CalculatorScreenState::calculate()
{
    if (!m_shape)
        return;
    if (!m_extrasRoom.isEmpty()) {
        m_extrasRoom.clear();
        emit sectionChanged();
    }
    // A new outcome always appears afresh, so screen readers hear a repeated one too.
    setOutcome(std::nullopt, std::nullopt);
    try {
        std::map<std::string, double> dimsMm;
        for (const DimInput* d : std::as_const(m_dims)) {
            const auto value = calculator::parse(utf8(d->text()));
            if (!value)
                throw CalcException("Enter " + utf8(d->label()));
            dimsMm[utf8(d->key())] = *value * mmFactor(d->unit());
        }
        const std::int64_t pieces = calculator::parsePieces(utf8(m_piecesInput.text()));
        const double kgPrice = kgPriceOfPriceRow();

        std::optional<double> lengthMm;
        std::optional<double> weightKg;
        const CalcMode mode = hasLength() ? m_mode : CalcMode::byLength;
        if (hasLength()) {
            if (mode == CalcMode::byWeight) {
                const auto weight = calculator::parse(utf8(m_weightInput.text()));
                if (!weight)
                    throw CalcException("Enter the total Weight in " + std::string(weightUnitName(m_weightUnit)));
                weightKg = kgOfWeightRow(*weight);
            } else {
                const auto length = calculator::parse(utf8(m_lengthInput.text()));
                if (!length)
                    throw CalcException("Enter the Length");
                lengthMm = *length * mmFactor(m_lengthUnit);
            }
        }
        // A standard size weighs by the area its table proves, or by its nominal weight; pipe, bar
        // stock and gauges by their shape's own formula.
        const std::optional<double> sectionArea = m_section ? weighingAreaMm2(*m_section) : std::nullopt;
        const CalcResult result =
            sectionArea ? CalcEngine::calculateForArea(*sectionArea, mode, lengthMm, weightKg, pieces,
                                                       material().density, kgPrice)
                : CalcEngine::calculate(m_shape->type, dimsMm, mode, lengthMm, weightKg, pieces, material().density,
                                        kgPrice);
        setOutcome(result, std::nullopt);
    } catch (const CalcException& e) {
        setOutcome(std::nullopt, qs(e.message()));
    } catch (...) {
        setOutcome(std::nullopt, QStringLiteral("Could not calculate \u2014 check the inputs."));
    }
}

std::optional<HistoryEntry> CalculatorScreenState::buildEntry() const
{
    // Only a result for the inputs on the screen: an out-of-date one is no answer to them.
    if (!hasResult() || !m_shape)
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTime();
    const MetalMaterial chosen = material();
    HistoryEntry e;
    e.id = now.toMSecsSinceEpoch();
    e.date = utf8(now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")));
    e.shapeId = m_shape->id();
    e.shapeName = m_shape->name;
    e.materialName = chosen.name;
    e.density = chosen.density;
    for (const DimInput* d : m_dims) {
        const auto value = calculator::parse(utf8(d->text()));
        e.dims.emplace_back(utf8(d->key()), DimValue{value.value_or(0.0), std::string(unitName(d->unit()))});
    }
    const bool weight = m_shape->hasLength && m_mode == CalcMode::byWeight;
    e.mode = weight ? "byWeight" : "byLength";
    if (m_shape->hasLength && m_mode == CalcMode::byLength)
        e.length = DimValue{calculator::parse(utf8(m_lengthInput.text())).value_or(0.0), std::string(unitName(m_lengthUnit))};
    if (weight) {
        const auto typed = calculator::parse(utf8(m_weightInput.text()));
        e.weightKg = typed ? std::optional(kgOfWeightRow(*typed)) : std::nullopt;
    }
    e.pieces = m_result->pieces;
    e.kgPrice = kgPriceOfPriceRow();
    if (m_weightUnit != WeightUnit::kg)
        e.weightUnit = weightUnitName(m_weightUnit);
    e.currency = utf8(m_settings.currency());
    if (m_section)
        e.section = m_section->designation;
    e.result = *m_result;
    return e;
}

void CalculatorScreenState::save()
{
    std::optional<HistoryEntry> entry = buildEntry();
    if (!entry) {
        snack(QStringLiteral("Press CALCULATE first."));
        return;
    }
    // A save that did not reach the disk must not read as saved.
    if (m_history.add(std::move(*entry)))
        snack(QStringLiteral("Saved to history"));
    else if (m_history.inMemoryOnly())  // why was said once at start
        snack(QStringLiteral("Added to the history until Velmora closes."));
    else
        snack(m_history.saveError());
}

void CalculatorScreenState::setJobLineId(qint64 id)
{
    if (id == m_jobLineId)
        return;
    m_jobLineId = id;
    emit jobLineChanged();
}

QString CalculatorScreenState::addToListText() const
{
    return m_jobLineId != 0 ? QStringLiteral("Add to list as a new line") : QStringLiteral("Add to list");
}

int CalculatorScreenState::jobLineNumber() const
{
    if (m_jobLineId == 0)
        return 0;
    const auto& lines = m_jobList->list().lines;
    const auto at = std::find_if(lines.begin(), lines.end(), [this](const HistoryEntry& l) { return l.id == m_jobLineId; });
    return at == lines.end() ? 0 : static_cast<int>(at - lines.begin()) + 1;
}

QString CalculatorScreenState::updateLineText() const
{
    if (m_jobLineId == 0)
        return {};
    const int n = jobLineNumber();
    return n > 0 ? QStringLiteral("Update line %1").arg(n) : QStringLiteral("Add the line again");
}

QStringList CalculatorScreenState::inputsFingerprint() const
{
    QStringList out;
    for (const DimInput* d : m_dims)
        out << d->text() << d->unitText();
    out << m_lengthInput.text() << lengthUnitText() << m_weightInput.text() << m_piecesInput.text()
        << m_kgPriceInput.text() << weightUnitText() << m_materialName << QString::number(static_cast<int>(m_mode))
        << (m_section ? qs(m_section->designation) : QString());
    return out;
}

QString CalculatorScreenState::leaveQuestion() const
{
    if (m_jobLineId == 0 || inputsFingerprint() == m_lineInputs)
        return {};
    const int n = jobLineNumber();
    if (n == 0)
        return QStringLiteral("Add the line to %1 again with the new figures?").arg(qs(m_jobList->list().name));
    return QStringLiteral("Update line %1 with the new figures?").arg(n);
}

QString CalculatorScreenState::jobLineCaption() const
{
    if (m_jobLineId == 0)
        return {};
    const JobList list = m_jobList->list();
    const auto at = std::find_if(list.lines.begin(), list.lines.end(), [this](const HistoryEntry& l) { return l.id == m_jobLineId; });
    if (at == list.lines.end())
        return QStringLiteral("Editing a line no longer in ") + qs(list.name) + QStringLiteral(": it will be added again");
    return QStringLiteral("Editing line %1 of %2").arg(at - list.lines.begin() + 1).arg(qs(list.name));
}

void CalculatorScreenState::addToList()
{
    std::optional<HistoryEntry> entry = buildEntry();
    if (!entry) {
        snack(QStringLiteral("Press CALCULATE first."));
        return;
    }
    // The calculator stays ready for the next line: a job is many lines from one screen.
    const QString name = qs(m_jobList->list().name);
    const bool written = m_jobList->addLine(std::move(*entry));
    const int n = m_jobList->lineCount();
    const QString done = QStringLiteral("Added to %1 (%2)").arg(name, n == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(n));
    if (written)
        snack(done);
    else if (m_jobList->saveError().isEmpty())  // a list in memory: why was said at start
        snack(done + QStringLiteral(" until Velmora closes."));
    else
        snack(m_jobList->saveError());
}

bool CalculatorScreenState::updateLine()
{
    std::optional<HistoryEntry> entry = buildEntry();
    if (m_jobLineId == 0 || !entry) {
        snack(QStringLiteral("Press CALCULATE first."));
        return false;
    }
    const QString name = qs(m_jobList->list().name);
    bool written = false;
    QString done;
    std::optional<HistoryEntry> before;
    if (const HistoryEntry* line = m_jobList->line(m_jobLineId)) {
        before = *line;
        entry->id = m_jobLineId;
        written = m_jobList->updateLine(*entry);
        done = QStringLiteral("Line %1 of %2 updated").arg(jobLineNumber()).arg(name);
    } else {
        // The line it came from is gone (removed here or by another copy): it becomes a new one,
        // and this screen edits that one from now on.
        written = m_jobList->addLine(std::move(*entry));
        if (!m_jobList->list().lines.empty())
            setJobLineId(m_jobList->list().lines.back().id);
        done = QStringLiteral("Line %1 of %2 added again").arg(jobLineNumber()).arg(name);
    }
    const bool inMemory = !written && m_jobList->saveError().isEmpty();  // why was said at start
    // The line's old figures come back with Undo; this screen, if still open, then asks again
    // before it is left.
    const auto tell = [&](const QString& text) {
        if (!before) {
            snack(text);
            return;
        }
        SnackHost::instance().show(text, QStringLiteral("Undo"), [store = m_jobList, old = *before, self = QPointer(this)] {
            store->updateLine(old);
            if (self)
                self->m_lineInputs.clear();
        });
    };
    if (written)
        tell(done);
    else if (inMemory)
        tell(done + QStringLiteral(" until Velmora closes."));
    else
        snack(m_jobList->saveError());
    if (written || inMemory)
        m_lineInputs = inputsFingerprint();
    emit jobLineChanged();
    return written || inMemory;
}

bool CalculatorScreenState::calculateAndUpdateLine()
{
    if (!hasResult())
        calculate();
    // A failed calculation shows its message; the line keeps its figures.
    return hasResult() && updateLine();
}

void CalculatorScreenState::listAction()
{
    if (m_jobLineId != 0)
        updateLine();
    else
        addToList();
}

void CalculatorScreenState::share()
{
    const std::optional<HistoryEntry> entry = buildEntry();
    if (!entry) {
        snack(QStringLiteral("Press CALCULATE first."));
        return;
    }
    const std::string materialName = material().name;
    const std::string dims = entry->section.empty() ? entry->dimsSummary()
                                                    : entry->section + " (" + entry->dimsSummary() + ")";
    const std::string text = shareSummary(dims, materialName, entry->result, resultFormat(), m_shape->name);
    emit shareRequested(qs(text), qs(m_shape->name + " \u2014 " + materialName));
}

QVariantMap CalculatorScreenState::checkNewMaterial(const QString& name, const QString& densityText) const
{
    const auto problem = [](const QString& message, const char* field) {
        return QVariantMap{{QStringLiteral("message"), message}, {QStringLiteral("field"), QString::fromLatin1(field)}};
    };
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return problem(QStringLiteral("Enter a name."), "name");
    // A built-in name in any letter case would be added as nothing at all.
    for (const MetalMaterial& m : builtInMaterials()) {
        if (qs(m.name).compare(trimmed, Qt::CaseInsensitive) == 0)
            return problem(qs(m.name) + QStringLiteral(" is already in the list \u2014 choose another name."), "name");
    }
    const auto density = calculator::parse(utf8(densityText));
    if (!density || !std::isfinite(*density) || !(*density > 0))
        return problem(QStringLiteral("Enter a density greater than 0."), "density");
    return {};
}

bool CalculatorScreenState::addCustomMaterial(const QString& name, const QString& densityText)
{
    const QVariantMap problem = checkNewMaterial(name, densityText);
    if (!problem.isEmpty()) {
        snack(problem.value(QStringLiteral("message")).toString());
        return false;
    }
    const QString trimmed = name.trimmed();
    m_materials.addCustom(trimmed, *calculator::parse(utf8(densityText)));
    setMaterialName(trimmed);
    invalidate();
    return true;
}

void CalculatorScreenState::onStores()
{
    if (!m_shape)
        return;
    if (!m_materials.byName(m_materialName) && !keptChosen()) {
        // The chosen material left the user's materials: this screen keeps it as it was.
        if (m_lastChosen.isCustom && qs(m_lastChosen.name) == m_materialName) {
            keep(m_lastChosen);
        } else {
            m_materialName = qs(m_materials.all().front().name);
            setOutcome(std::nullopt, std::nullopt);
        }
    }
    m_lastChosen = material();
    emit materialsChanged();
    emit materialChanged();
}

void CalculatorScreenState::snack(const QString& text)
{
    SnackHost::instance().show(text);
}

} // namespace velmora

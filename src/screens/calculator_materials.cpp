// The calculator's material: the list to pick from, a custom material added from the screen, and a
// saved calculation's material that has since been deleted (kept under its saved density).
#include "screens/calculator_screen.h"
#include "screens/calculator_text.h"

#include "core/calculator_input.h"
#include "core/number_text.h"
#include "platform/snack_host.h"
#include "services/material_store.h"
#include "services/settings_store.h"

namespace velmora {

using calculator_text::qs;
using calculator_text::utf8;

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
    if (const auto advice = commaAmbiguity(utf8(densityText)))
        return problem(qs(*advice) + QStringLiteral(" for the density."), "density");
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

} // namespace velmora

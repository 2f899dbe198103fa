#include "services/material_store.h"

#include <QDateTime>
#include <QJSEngine>
#include <algorithm>
#include <cmath>

#include "platform/logging.h"
#include "platform/preferences.h"
#include "platform/snack_host.h"

namespace velmora {

namespace {

const QString kCustomMaterials = QStringLiteral("customMaterials");

bool validDensity(double density)
{
    return std::isfinite(density) && density > 0;
}

QString foldedName(const std::string& name)
{
    return QString::fromStdString(name).toLower();
}

} // namespace

MaterialStore::MaterialStore(QObject* parent) : QObject(parent) {}

MaterialStore::~MaterialStore() = default;

void MaterialStore::load()
{
    load(platform::SettingsPreferences::openUserStore());
}

void MaterialStore::load(std::unique_ptr<platform::Preferences> preferences)
{
    m_preferences = std::move(preferences);
    m_custom.clear();
    m_unreadable.reset();

    // Anything stored that is not fully read (a text with a fault, or a value the store does not
    // hold as text at all: a list, bytes) is kept under a key of its own before the first write.
    const std::optional<QVariant> stored = m_preferences ? m_preferences->value(kCustomMaterials) : std::nullopt;
    if (stored && stored->typeId() == QMetaType::QString) {
        const QString text = stored->toString();
        if (!text.isEmpty()) {
            DecodedMaterials decoded = decodeCustomMaterials(text.toStdString());
            m_custom = std::move(decoded.materials);
            if (!decoded.complete)
                m_unreadable = *stored;
        }
    } else if (stored) {
        m_unreadable = *stored;
    }
    emit changed();
}

std::vector<MetalMaterial> MaterialStore::all() const
{
    std::vector<MetalMaterial> out = builtInMaterials();
    out.insert(out.end(), m_custom.begin(), m_custom.end());
    return out;
}

std::vector<MetalMaterial> MaterialStore::custom() const
{
    return m_custom;
}

std::optional<MetalMaterial> MaterialStore::byName(const QString& name) const
{
    const std::string wanted = name.toStdString();
    for (const auto* list : {&builtInMaterials(), &m_custom}) {
        for (const MetalMaterial& m : *list) {
            if (m.name == wanted)
                return m;
        }
    }
    return std::nullopt;
}

void MaterialStore::addCustom(const QString& name, double density)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !validDensity(density))
        return;
    const QString folded = trimmed.toLower();
    const auto sameName = [&](const MetalMaterial& m) { return foldedName(m.name) == folded; };
    if (std::any_of(builtInMaterials().begin(), builtInMaterials().end(), sameName))
        return;
    std::erase_if(m_custom, sameName);
    m_custom.push_back({trimmed.toStdString(), density, true});
    save();
}

void MaterialStore::restoreCustom(const MetalMaterial& material, std::size_t position)
{
    const QString folded = QString::fromStdString(material.name).trimmed().toLower();
    const auto sameName = [&](const MetalMaterial& m) { return foldedName(m.name) == folded; };
    if (folded.isEmpty() || !validDensity(material.density) || std::any_of(m_custom.begin(), m_custom.end(), sameName)
        || std::any_of(builtInMaterials().begin(), builtInMaterials().end(), sameName))
        return;
    m_custom.insert(m_custom.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_custom.size())),
                    {material.name, material.density, true});
    save();
}

void MaterialStore::deleteCustom(const QString& name)
{
    const std::string exact = name.toStdString();
    std::erase_if(m_custom, [&](const MetalMaterial& m) { return m.name == exact; });
    save();
}

bool MaterialStore::setAsideUnreadable()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString key = kCustomMaterials + QStringLiteral("Unreadable-") + stamp;
    for (int n = 2; m_preferences->value(key).has_value(); ++n)
        key = kCustomMaterials + QStringLiteral("Unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!m_preferences->setValue(key, *m_unreadable))
        return false;
    qCDebug(lcVelmora).noquote() << "MaterialStore: kept the unreadable custom materials under " + key;
    m_unreadable.reset();
    return true;
}

void MaterialStore::save()
{
    if (m_preferences) {
        bool written = false;
        if (m_unreadable && !setAsideUnreadable()) {
            qCDebug(lcVelmora).noquote() << "MaterialStore.save failed: could not keep the unreadable custom materials";
        } else {
            Json array = Json::array();
            for (const MetalMaterial& m : m_custom)
                array.push_back(m.toJson());
            written = m_preferences->setText(kCustomMaterials, QString::fromStdString(compactJson(array)));
            if (!written)
                qCDebug(lcVelmora).noquote() << "MaterialStore.save failed: could not write customMaterials";
        }
        if (written) {
            m_toldUser = false;
        } else if (!m_toldUser) {
            m_toldUser = true;
            SnackHost::instance().show(platform::saveFailedMessage(QStringLiteral("your materials"),
                                                                   m_preferences->lastWriteError().code));
        }
    }
    emit changed();
}

} // namespace velmora

#include "services/material_store.h"

#include <QDateTime>
#include <QJSEngine>
#include <algorithm>
#include <cmath>

#include "platform/logging.h"
#include "platform/preferences.h"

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

MaterialStore& MaterialStore::instance()
{
    static MaterialStore* store = new MaterialStore;  // lives until the process ends
    return *store;
}

MaterialStore* MaterialStore::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void MaterialStore::load()
{
    load(platform::SettingsPreferences::openUserStore());
}

void MaterialStore::load(std::unique_ptr<platform::Preferences> preferences)
{
    m_preferences = std::move(preferences);
    m_custom.clear();
    m_unreadableText.reset();

    const QString text = m_preferences ? m_preferences->text(kCustomMaterials).value_or(QString()) : QString();
    if (!text.isEmpty()) {
        // What was read before a fault stays; the rest is dropped here but kept in storage (see save).
        bool complete = true;
        try {
            const Json root = Json::parse(text.toStdString());
            if (!root.is_array())
                throw Json::type_error::create(302, "customMaterials must be an array", &root);
            for (const Json& element : root) {
                if (!element.is_object())
                    continue;
                const MetalMaterial material = MetalMaterial::fromJson(element).copyAsCustom();
                if (validDensity(material.density))
                    m_custom.push_back(material);
                else
                    complete = false;
            }
        } catch (const Json::exception&) {
            complete = false;
        }
        if (!complete)
            m_unreadableText = text;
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
    for (int n = 2; m_preferences->text(key).has_value(); ++n)
        key = kCustomMaterials + QStringLiteral("Unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!m_preferences->setText(key, *m_unreadableText))
        return false;
    qCDebug(lcVelmora).noquote() << "MaterialStore: kept the unreadable custom materials under " + key;
    m_unreadableText.reset();
    return true;
}

void MaterialStore::save()
{
    if (m_preferences) {
        if (m_unreadableText && !setAsideUnreadable()) {
            qCDebug(lcVelmora).noquote() << "MaterialStore.save failed: could not keep the unreadable custom materials";
        } else {
            Json array = Json::array();
            for (const MetalMaterial& m : m_custom)
                array.push_back(m.toJson());
            if (!m_preferences->setText(kCustomMaterials, QString::fromStdString(compactJson(array))))
                qCDebug(lcVelmora).noquote() << "MaterialStore.save failed: could not write customMaterials";
        }
    }
    emit changed();
}

} // namespace velmora

#include "screens/settings_screen.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include "models/number_text.h"
#include "platform/app_version.h"
#include "platform/libraries.h"
#include "services/material_store.h"
#include "services/update_service.h"

namespace velmora {

SettingsScreenState::SettingsScreenState(QObject* parent) : SettingsScreenState(MaterialStore::instance(), parent) {}

SettingsScreenState::SettingsScreenState(MaterialStore& materials, QObject* parent)
    : QObject(parent), m_materials(materials)
{
    connect(&m_materials, &MaterialStore::changed, this, &SettingsScreenState::materialsChanged);
    // The platform answers after the screen's first frame; a closed screen takes no answer.
    QTimer::singleShot(0, this, [this] {
        m_versionText = platform::versionName() + QStringLiteral(" (") + platform::buildNumber() + QLatin1Char(')');
        emit versionTextChanged();
    });
}

QVariantList SettingsScreenState::materials() const
{
    QVariantList out;
    for (const MetalMaterial& m : m_materials.custom()) {
        out.append(QVariantMap{{QStringLiteral("name"), QString::fromStdString(m.name)},
                               {QStringLiteral("density"),
                                QString::fromStdString(shortestText(m.density)) + QStringLiteral(" gr/cm\u00B3")}});
    }
    return out;
}

QString SettingsScreenState::versionLine() const
{
    return m_versionText.isEmpty() ? QStringLiteral("Current version\u2026") : QStringLiteral("Version ") + m_versionText;
}

void SettingsScreenState::deleteMaterial(const QString& name)
{
    m_materials.deleteCustom(name);
}

void SettingsScreenState::checkForUpdates(QQuickItem* screen)
{
    UpdateService::check(true, screen);
}

QVariantList SettingsScreenState::libraries() const
{
    QVariantList out;
    for (const platform::Library& library : platform::libraries()) {
        out.append(QVariantMap{{QStringLiteral("name"), library.name},
                               {QStringLiteral("version"), library.version},
                               {QStringLiteral("licence"), library.licence},
                               {QStringLiteral("text"), platform::licenceText(library)}});
    }
    return out;
}

} // namespace velmora

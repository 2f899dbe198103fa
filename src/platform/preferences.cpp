#include "platform/preferences.h"

#include <QSettings>

#include "platform/logging.h"

namespace velmora::platform {

SettingsPreferences::SettingsPreferences(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{
}

SettingsPreferences::~SettingsPreferences() = default;

std::unique_ptr<Preferences> SettingsPreferences::openUserStore()
{
    return std::make_unique<SettingsPreferences>(std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"), QStringLiteral("Velmora")));
}

std::unique_ptr<Preferences> SettingsPreferences::openFile(const QString& iniPath)
{
    return std::make_unique<SettingsPreferences>(std::make_unique<QSettings>(iniPath, QSettings::IniFormat));
}

// An INI file keeps every scalar as text, while the registry keeps real types; the readers accept
// both forms and treat anything that does not convert cleanly as absent.

std::optional<QString> SettingsPreferences::text(const QString& key) const
{
    const QVariant v = m_settings->value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<qint64> SettingsPreferences::integer(const QString& key) const
{
    const QVariant v = m_settings->value(key);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> SettingsPreferences::boolean(const QString& key) const
{
    const QVariant v = m_settings->value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

std::optional<QStringList> SettingsPreferences::textList(const QString& key) const
{
    const QVariant v = m_settings->value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    // A one-element list comes back from an INI file as plain text.
    if (v.typeId() == QMetaType::QString)
        return QStringList{v.toString()};
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList out;
        for (const QVariant& item : v.toList()) {
            if (item.typeId() != QMetaType::QString)
                return std::nullopt;
            out << item.toString();
        }
        return out;
    }
    return std::nullopt;
}

bool SettingsPreferences::write(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        qCDebug(lcVelmora) << "Preferences write failed:" << key << m_settings->status();
        return false;
    }
    return true;
}

bool SettingsPreferences::setText(const QString& key, const QString& value)
{
    return write(key, value);
}

bool SettingsPreferences::setInteger(const QString& key, qint64 value)
{
    return write(key, value);
}

bool SettingsPreferences::setBoolean(const QString& key, bool value)
{
    return write(key, value);
}

bool SettingsPreferences::setTextList(const QString& key, const QStringList& value)
{
    return write(key, value);
}

} // namespace velmora::platform

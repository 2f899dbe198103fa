#include "platform/preferences.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <limits>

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

std::optional<QVariant> SettingsPreferences::value(const QString& key) const
{
    if (!m_settings->contains(key))
        return std::nullopt;
    return m_settings->value(key);
}

bool SettingsPreferences::setValue(const QString& key, const QVariant& value)
{
    return write(key, value);
}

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
        return v.toLongLong();
    case QMetaType::ULongLong:
        return static_cast<qint64>(std::min<qulonglong>(v.toULongLong(), std::numeric_limits<qint64>::max()));
    case QMetaType::QString: {
        const QString text = v.toString().trimmed();
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (ok)
            return n;
        // Digits beyond the 64-bit range are still a number: as large (or small) as can be.
        static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
        if (digits.match(text).hasMatch())
            return text.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                     : std::numeric_limits<qint64>::max();
        return std::nullopt;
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

namespace {

bool sameStored(const QVariant& read, const QVariant& written)
{
    if (written.typeId() == QMetaType::QStringList)
        return read.toStringList() == written.toStringList();
    if (written.typeId() == QMetaType::QByteArray)
        return read.toByteArray() == written.toByteArray();
    return read.toString() == written.toString();
}

} // namespace

bool SettingsPreferences::write(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError) {
        m_lastWriteError = {};
        return true;
    }
    // QSettings keeps the first error it met, a broken line read from the file included, so its
    // status cannot tell whether this write worked. A fresh reader of the file can.
    if (!m_settings->fileName().isEmpty()) {
        auto fresh = std::make_unique<QSettings>(m_settings->fileName(), m_settings->format());
        if (fresh->status() == QSettings::NoError && fresh->contains(key) && sameStored(fresh->value(key), value)) {
            m_settings = std::move(fresh);
            m_lastWriteError = {};
            return true;
        }
    }
    // QSettings does not say why; a write of our own beside the file does.
    m_lastWriteError = {};
    probeFolderWrite(QFileInfo(m_settings->fileName()).path(), &m_lastWriteError);
    qCDebug(lcVelmora).noquote() << "Preferences write failed: " + key + ": "
                                        + (m_lastWriteError.code ? m_lastWriteError.message : QStringLiteral("unknown error"));
    return false;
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

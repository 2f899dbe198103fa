#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "platform/file_io.h"

class QSettings;

namespace velmora::platform {

// The per-user key-value preferences store. Reads give nothing when the key is absent or holds a
// value of another type; writes return true only once the value is persisted, and otherwise leave
// the reason in lastWriteError.
class Preferences {
public:
    virtual ~Preferences() = default;

    // Whatever the key holds, in the store's own form (a text, a list, bytes, …); nothing when absent.
    virtual std::optional<QVariant> value(const QString& key) const = 0;
    virtual bool setValue(const QString& key, const QVariant& value) = 0;
    virtual FileError lastWriteError() const = 0;

    virtual std::optional<QString> text(const QString& key) const = 0;
    virtual std::optional<qint64> integer(const QString& key) const = 0;
    virtual std::optional<bool> boolean(const QString& key) const = 0;
    virtual std::optional<QStringList> textList(const QString& key) const = 0;

    virtual bool setText(const QString& key, const QString& value) = 0;
    virtual bool setInteger(const QString& key, qint64 value) = 0;
    virtual bool setBoolean(const QString& key, bool value) = 0;
    virtual bool setTextList(const QString& key, const QStringList& value) = 0;
};

// QSettings behind the interface: the registry on Windows, an INI file under the user's config
// folder elsewhere.
class SettingsPreferences final : public Preferences {
public:
    explicit SettingsPreferences(std::unique_ptr<QSettings> settings);
    ~SettingsPreferences() override;

    static std::unique_ptr<Preferences> openUserStore();
    static std::unique_ptr<Preferences> openFile(const QString& iniPath);

    std::optional<QVariant> value(const QString& key) const override;
    bool setValue(const QString& key, const QVariant& value) override;
    FileError lastWriteError() const override { return m_lastWriteError; }

    std::optional<QString> text(const QString& key) const override;
    std::optional<qint64> integer(const QString& key) const override;
    std::optional<bool> boolean(const QString& key) const override;
    std::optional<QStringList> textList(const QString& key) const override;

    bool setText(const QString& key, const QString& value) override;
    bool setInteger(const QString& key, qint64 value) override;
    bool setBoolean(const QString& key, bool value) override;
    bool setTextList(const QString& key, const QStringList& value) override;

private:
    bool write(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;
    FileError m_lastWriteError;
};

} // namespace velmora::platform

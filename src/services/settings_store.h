#pragma once

#include <QObject>

#include "services/app_singleton.h"
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <string_view>

#include "core/shape_def.h"
#include "core/results_card.h"

class QQmlEngine;
class QJSEngine;

namespace velmora {

namespace platform {
class Preferences;
}

enum class ThemeSetting { system, light, dark };
std::string_view themeSettingName(ThemeSetting value);  // "system", "light", "dark"

// The user's settings, loaded once at start-up and written through on every change.
// Observers connect to changed(); it is emitted after load and after every setter, once the
// value is persisted.
class SettingsStore : public QObject, public AppSingleton<SettingsStore> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString themeMode READ themeModeName NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(int decimals READ decimals NOTIFY changed)
    Q_PROPERTY(QString defaultUnit READ defaultUnitName NOTIFY changed)
    Q_PROPERTY(bool homeIsGrid READ homeIsGrid NOTIFY changed)
    Q_PROPERTY(QString weightUnit READ weightUnitText NOTIFY changed)
    Q_PROPERTY(bool showWeightPerLength READ showWeightPerLength NOTIFY changed)

public:
    // No default constructor: Qt 6.4 registers a default-constructible QML singleton by creating a
    // second object, not through create(). Tests and tools make their own with a parent or nullptr.
    explicit SettingsStore(QObject* parent);
    ~SettingsStore() override;


    // Opens the user's preferences store; the overload takes any store (tests, benchmarks), or none:
    // the defaults, kept in memory only.
    void load();
    void load(std::unique_ptr<platform::Preferences> preferences);

    ThemeSetting themeMode() const { return m_themeMode; }
    QString themeModeName() const;
    QString currency() const { return m_currency; }
    int decimals() const { return m_decimals; }
    Unit defaultUnit() const { return m_defaultUnit; }
    QString defaultUnitName() const;
    bool homeIsGrid() const { return m_homeIsGrid; }
    QStringList shapeOrder() const { return m_shapeOrder; }  // a copy: later changes don't show in it
    WeightUnit weightUnit() const { return m_weightUnit; }
    QString weightUnitText() const;
    bool showWeightPerLength() const { return m_showWeightPerLength; }

    void setThemeMode(ThemeSetting value);
    Q_INVOKABLE void setThemeModeName(const QString& name);
    Q_INVOKABLE void setCurrency(const QString& text);
    Q_INVOKABLE void setDecimals(int n);
    void setDefaultUnit(Unit unit);
    Q_INVOKABLE void setDefaultUnitName(const QString& name);
    Q_INVOKABLE void setHomeIsGrid(bool flag);
    Q_INVOKABLE void setShapeOrder(const QStringList& ids);
    void setWeightUnit(WeightUnit unit);
    Q_INVOKABLE void setWeightUnitName(const QString& name);
    Q_INVOKABLE void setShowWeightPerLength(bool flag);

    Q_INVOKABLE QString fmt(double value) const;
    NumberFormat numberFormat() const;

signals:
    void changed();

private:
    void finishWrite(bool written, const char* key);

    std::unique_ptr<platform::Preferences> m_preferences;
    ThemeSetting m_themeMode = ThemeSetting::system;
    QString m_currency = QStringLiteral("SAR");
    int m_decimals = 3;
    Unit m_defaultUnit = Unit::mm;
    bool m_homeIsGrid = false;
    QStringList m_shapeOrder;
    WeightUnit m_weightUnit = WeightUnit::kg;
    bool m_showWeightPerLength = false;
    bool m_toldUser = false;
};

} // namespace velmora

#pragma once

#include <QObject>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmora {

class MaterialStore;

// What the settings screen needs beyond the settings store: the custom materials, the version text
// (asked of the platform once the screen exists), the update check and the libraries for the about
// dialog.
class SettingsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList materials READ materials NOTIFY materialsChanged)
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY versionTextChanged)

public:
    explicit SettingsScreenState(QObject* parent = nullptr);
    SettingsScreenState(MaterialStore& materials, QObject* parent);

    // [{name, density: "8.0 gr/cm³"}], in the store's order.
    QVariantList materials() const;
    // "1.0.0 (1)", empty until the platform has answered.
    QString versionText() const { return m_versionText; }
    // "Version 1.0.0 (1)", or "Current version…" before that.
    QString versionLine() const;

    Q_INVOKABLE void deleteMaterial(const QString& name);
    // `screen` is where the check's messages and dialogs appear.
    Q_INVOKABLE void checkForUpdates(QQuickItem* screen = nullptr);
    // [{name, version, licence, text}] for the about dialog.
    Q_INVOKABLE QVariantList libraries() const;

signals:
    void materialsChanged();
    void versionTextChanged();

private:
    MaterialStore& m_materials;
    QString m_versionText;
};

} // namespace velmora

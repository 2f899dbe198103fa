#pragma once

#include <QObject>

#include "services/app_singleton.h"
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <vector>

#include "core/metal_material.h"

class QQmlEngine;
class QJSEngine;

namespace velmora {

namespace platform {
class Preferences;
}

// The built-in materials and the user's own, kept as a JSON array under "customMaterials" in the
// preferences. Observers connect to changed(); it is emitted after load and after every change,
// once the write has finished.
class MaterialStore : public QObject, public AppSingleton<MaterialStore> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default constructor: Qt 6.4 registers a default-constructible QML singleton by creating a
    // second object, not through create(). Tests and tools make their own with a parent or nullptr.
    explicit MaterialStore(QObject* parent);
    ~MaterialStore() override;


    // Opens the user's preferences store; the overload takes any store (tests, benchmarks).
    void load();
    void load(std::unique_ptr<platform::Preferences> preferences);

    std::vector<MetalMaterial> all() const;     // built-in ones first, then the custom ones
    std::vector<MetalMaterial> custom() const;  // a copy: later changes don't show in it
    // Puts a deleted custom material back at its place among the custom ones; nothing when one of
    // that name (in any case) is there again.
    void restoreCustom(const MetalMaterial& material, std::size_t position);
    std::optional<MetalMaterial> byName(const QString& name) const;  // exact, case-sensitive

    // Adds a custom material or replaces one of the same name in any case (the new one goes to the
    // end). Ignored for an empty name, a density that is not a positive finite number, or the name
    // of a built-in material in any case.
    Q_INVOKABLE void addCustom(const QString& name, double density);
    // Removes custom materials of exactly this name; writes and notifies even when none matched.
    Q_INVOKABLE void deleteCustom(const QString& name);

signals:
    void changed();

private:
    void save();
    bool setAsideUnreadable();

    std::unique_ptr<platform::Preferences> m_preferences;
    std::vector<MetalMaterial> m_custom;
    // The stored value when the last load could not read all of it; kept under a key of its own
    // before the first write replaces it.
    std::optional<QVariant> m_unreadable;
    bool m_toldUser = false;  // a failed save was shown; again only after one succeeds
};

} // namespace velmora

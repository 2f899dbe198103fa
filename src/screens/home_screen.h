#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "core/shape_def.h"

namespace velmora {

class SettingsStore;

// The shape catalogue as QML sees it.
class ShapeCatalogue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QString nameOf(const QString& shapeId);  // empty for an unknown id
};

// The twelve shapes in the user's order, as a list model for the home list and grid.
class ShapeListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home screen state")

public:
    // HomeRole hands each delegate the screen state that owns the model.
    enum Role { ShapeIdRole = Qt::UserRole + 1, NameRole, HomeRole };

    explicit ShapeListModel(QObject* owner) : QAbstractListModel(owner) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<const ShapeDef*>& shapes() const { return m_shapes; }
    void reset(std::vector<const ShapeDef*> shapes);
    void move(int from, int to);  // to: the final position of the moved row

private:
    std::vector<const ShapeDef*> m_shapes;
};

// State of the home screen: the shapes in the saved order, the list/grid layout, reordering.
class HomeScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmora::ShapeListModel* shapes READ shapes CONSTANT)
    Q_PROPERTY(bool isGrid READ isGrid NOTIFY layoutChanged)
    Q_PROPERTY(QString layoutToggleIcon READ layoutToggleIcon NOTIFY layoutChanged)
    Q_PROPERTY(QString layoutToggleTooltip READ layoutToggleTooltip NOTIFY layoutChanged)
    Q_PROPERTY(int dragFrom READ dragFrom NOTIFY dragChanged)
    Q_PROPERTY(int dropTo READ dropTo NOTIFY dragChanged)

public:
    explicit HomeScreenState(QObject* parent = nullptr);
    HomeScreenState(SettingsStore& settings, QObject* parent);

    ShapeListModel* shapes() { return &m_model; }
    bool isGrid() const;
    QString layoutToggleIcon() const;
    QString layoutToggleTooltip() const;
    QStringList shapeIds() const;

    Q_INVOKABLE QString shapeIdAt(int row) const;
    Q_INVOKABLE void toggleLayout();
    // A move as the list reports it: the target counts rows as they were before the row was
    // taken out. Persists the whole order.
    Q_INVOKABLE void move(int from, int to);

    // A row dragged by its handle: where it would land, and the move on drop.
    int dragFrom() const { return m_dragFrom; }
    int dropTo() const { return m_dropTo; }
    Q_INVOKABLE void beginDrag(int row);
    Q_INVOKABLE void dragOver(qreal centreY, qreal rowHeight);  // the dragged row's centre, list coordinates
    Q_INVOKABLE void endDrag();
    // How far another row steps aside while one is dragged: -1 up, +1 down, 0 stays; this opens
    // the gap where the dragged row would land.
    Q_INVOKABLE int displacement(int row) const;

    Q_INVOKABLE void open(int row);  // emits openRequested with the row's shape id

signals:
    void layoutChanged();
    void dragChanged();
    void openRequested(const QString& shapeId);

private:
    void persistOrder();

    SettingsStore& m_settings;
    ShapeListModel m_model;
    int m_dragFrom = -1;
    int m_dropTo = -1;
};

} // namespace velmora

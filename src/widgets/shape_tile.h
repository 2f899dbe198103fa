#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "core/shape_def.h"

namespace velmora {

// A shape on its tile: a rounded square with a diagonal gradient (top-left to bottom-right) and
// the shape's white icon centred on it. One painted item rather than two keeps lists light.
// Each look is drawn once per program, on a worker thread as soon as the tile knows its window:
// the first frame then only copies the pictures instead of drawing them one by one while the
// window waits.
class ShapeTile : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant shape READ shape WRITE setShape NOTIFY appearanceChanged)
    Q_PROPERTY(qreal tileSize READ tileSize WRITE setTileSize NOTIFY appearanceChanged)
    Q_PROPERTY(qreal iconSize READ iconSize WRITE setIconSize NOTIFY appearanceChanged)
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY appearanceChanged)

public:
    explicit ShapeTile(QQuickItem* parent = nullptr);

    QVariant shape() const { return m_shape; }
    void setShape(const QVariant& shape);
    qreal tileSize() const { return m_tileSize; }
    void setTileSize(qreal size);
    qreal iconSize() const { return m_iconSize; }
    void setIconSize(qreal size);
    QColor startColor() const { return m_start; }
    void setStartColor(const QColor& c);
    QColor endColor() const { return m_end; }
    void setEndColor(const QColor& c);

    void paint(QPainter* painter) override;

signals:
    void appearanceChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void changed();
    void paintAhead();

    QVariant m_shape;
    std::optional<ShapeType> m_shapeType;
    qreal m_tileSize = 52;
    qreal m_iconSize = 34;
    QColor m_start;
    QColor m_end;
};

} // namespace velmora

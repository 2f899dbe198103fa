#pragma once

// Qt Quick items that show a shape's drawing:
//   ShapeIcon { shape: "flatBar"; size: 34 }                      white icon for the coloured tiles
//   ShapeDiagram { shape: "beam"; size: 132; dark: <bool> }       annotated diagram in theme colours
// `shape` takes a shape id ("flatBar") or the shape's index in the catalogue (1); anything else shows
// nothing. `size` is the item's implicit width and height; the drawing fills the item's actual area.
// The diagram's labels stand a fixed number of pixels beside their arrows and may reach a few pixels
// past the item's square; the drawing surface extends beyond the item so that they are not cut off.

#include <optional>

#include <QColor>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "widgets/shape_painter.h"

namespace velmora {

// The shape id or catalogue index given from QML, resolved; nothing for anything else.
std::optional<ShapeType> shapeTypeFromVariant(const QVariant& value);

class ShapeCanvas;

class ShapeItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariant shape READ shape WRITE setShape NOTIFY shapeChanged)
    Q_PROPERTY(qreal size READ sizeValue WRITE setSizeValue NOTIFY sizeChanged)

public:
    ~ShapeItem() override;

    QVariant shape() const { return m_shape; }
    void setShape(const QVariant& shape);
    std::optional<ShapeType> shapeType() const { return m_shapeType; }

    qreal sizeValue() const { return m_size; }
    void setSizeValue(qreal size);

    // The painter in use; nothing while the shape is unknown.
    const std::optional<ShapePainter>& currentPainter() const { return m_painter; }
    // How often a property change asked for a repaint (an equal painter does not).
    int repaintRequests() const { return m_repaintRequests; }
    // How far the drawing surface reaches beyond the item on every side, in logical pixels.
    qreal bleed() const { return m_bleed; }
    // The surface that holds the drawing: a child item covering the item plus the bleed.
    QQuickItem* canvas() const;

signals:
    void shapeChanged();
    void sizeChanged();

protected:
    ShapeItem(qreal bleed, QQuickItem* parent);
    // The painter for the current property values, called after every change.
    virtual std::optional<ShapePainter> makePainter() const = 0;
    // Makes the new painter and repaints only when it differs from the one in use.
    void rebuild();
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;

private:
    friend class ShapeCanvas;
    void paintCanvas(QPainter& painter) const;

    qreal m_bleed = 0;
    ShapeCanvas* m_canvas = nullptr;
    QVariant m_shape;
    std::optional<ShapeType> m_shapeType;
    qreal m_size = 0;
    std::optional<ShapePainter> m_painter;
    int m_repaintRequests = 0;
};

class ShapeIcon : public velmora::ShapeItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor depthColor READ depthColor WRITE setDepthColor NOTIFY depthColorChanged)

public:
    explicit ShapeIcon(QQuickItem* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor depthColor() const { return m_depthColor; }
    void setDepthColor(const QColor& color);

signals:
    void colorChanged();
    void depthColorChanged();

protected:
    std::optional<ShapePainter> makePainter() const override;

private:
    QColor m_color = QColor::fromRgba(0xFFFFFFFF);
    QColor m_depthColor = QColor::fromRgba(0x66FFFFFF);
};

class ShapeDiagram : public velmora::ShapeItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

public:
    explicit ShapeDiagram(QQuickItem* parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);

signals:
    void darkChanged();

protected:
    std::optional<ShapePainter> makePainter() const override;

private:
    bool m_dark = false;
};

} // namespace velmora

#include "widgets/shape_icon.h"

#include <cmath>

#include <QPainter>
#include <QQuickPaintedItem>

#include "platform/logging.h"

namespace velmora {

namespace {

// Labels sit up to 20 pixels beside their arrows plus half their width; arrows keep at least the
// margin from the edge. 24 covers every label of every drawing at the diagram's sizes.
constexpr qreal kDiagramBleed = 24;

} // namespace

// The painted surface of a shape item: the item's square plus the bleed on every side.
class ShapeCanvas : public QQuickPaintedItem {
public:
    explicit ShapeCanvas(ShapeItem* owner)
        : QQuickPaintedItem(owner)
        , m_owner(owner)
    {
        setAntialiasing(true);
    }

    void paint(QPainter* painter) override { m_owner->paintCanvas(*painter); }

private:
    ShapeItem* m_owner;
};

std::optional<ShapeType> shapeTypeFromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QByteArray id = value.toString().toUtf8();
        if (const ShapeDef* def = shapeDefById(std::string_view(id.constData(), id.size())))
            return def->type;
        return std::nullopt;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        // QML numbers may arrive as doubles; only a whole index into the catalogue counts.
        const double index = value.toDouble();
        if (index >= 0 && index < static_cast<double>(shapeDefs().size()) && std::floor(index) == index)
            return shapeDefs()[static_cast<std::size_t>(index)].type;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

ShapeItem::ShapeItem(qreal bleed, QQuickItem* parent)
    : QQuickItem(parent)
    , m_bleed(bleed)
    , m_canvas(new ShapeCanvas(this))
{
    m_canvas->setPosition(QPointF(-bleed, -bleed));
}

ShapeItem::~ShapeItem() = default;

QQuickItem* ShapeItem::canvas() const
{
    return m_canvas;
}

void ShapeItem::setShape(const QVariant& shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    m_shapeType = shapeTypeFromVariant(shape);
    if (!m_shapeType && shape.isValid())
        qCDebug(lcVelmora) << "ShapeItem: unknown shape" << shape;
    emit shapeChanged();
    rebuild();
}

void ShapeItem::setSizeValue(qreal size)
{
    if (size == m_size)
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
}

void ShapeItem::paintCanvas(QPainter& painter) const
{
    if (!m_painter)
        return;
    painter.translate(m_bleed, m_bleed);
    m_painter->paint(painter, width(), height());
}

void ShapeItem::rebuild()
{
    if (!isComponentComplete())
        return;   // componentComplete() builds the first painter from all initial values at once
    std::optional<ShapePainter> next = makePainter();
    if (next == m_painter)
        return;
    m_painter = std::move(next);
    ++m_repaintRequests;
    m_canvas->update();
}

void ShapeItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        // A new area: the same painter, drawn again to fit.
        m_canvas->setSize(newGeometry.size() + QSizeF(2 * m_bleed, 2 * m_bleed));
        m_canvas->update();
    }
}

void ShapeItem::componentComplete()
{
    QQuickItem::componentComplete();
    rebuild();
}

ShapeIcon::ShapeIcon(QQuickItem* parent)
    : ShapeItem(0, parent)
{
}

void ShapeIcon::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    rebuild();
}

void ShapeIcon::setDepthColor(const QColor& color)
{
    if (color == m_depthColor)
        return;
    m_depthColor = color;
    emit depthColorChanged();
    rebuild();
}

std::optional<ShapePainter> ShapeIcon::makePainter() const
{
    if (!shapeType())
        return std::nullopt;
    return ShapePainter::icon(*shapeType(), m_color, m_depthColor);
}

ShapeDiagram::ShapeDiagram(QQuickItem* parent)
    : ShapeItem(kDiagramBleed, parent)
{
}

void ShapeDiagram::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
    rebuild();
}

std::optional<ShapePainter> ShapeDiagram::makePainter() const
{
    if (!shapeType())
        return std::nullopt;
    return ShapePainter::diagram(*shapeType(), m_dark);
}

} // namespace velmora

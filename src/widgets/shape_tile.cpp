#include "widgets/shape_tile.h"

#include <QLinearGradient>
#include <QPainter>

#include "services/theme_manager.h"
#include "widgets/shape_icon.h"
#include "widgets/shape_painter.h"

namespace velmora {

ShapeTile::ShapeTile(QQuickItem* parent)
    : QQuickPaintedItem(parent), m_start(ThemeManager::tileStart()), m_end(ThemeManager::tileEnd())
{
    setAntialiasing(true);
    setImplicitSize(m_tileSize, m_tileSize);
}

void ShapeTile::changed()
{
    emit appearanceChanged();
    update();
}

void ShapeTile::setShape(const QVariant& shape)
{
    if (m_shape == shape)
        return;
    m_shape = shape;
    m_shapeType = shapeTypeFromVariant(shape);
    changed();
}

void ShapeTile::setTileSize(qreal size)
{
    if (qFuzzyCompare(m_tileSize, size))
        return;
    m_tileSize = size;
    setImplicitSize(size, size);
    changed();
}

void ShapeTile::setIconSize(qreal size)
{
    if (qFuzzyCompare(m_iconSize, size))
        return;
    m_iconSize = size;
    changed();
}

void ShapeTile::setStartColor(const QColor& c)
{
    if (m_start == c)
        return;
    m_start = c;
    changed();
}

void ShapeTile::setEndColor(const QColor& c)
{
    if (m_end == c)
        return;
    m_end = c;
    changed();
}

void ShapeTile::paint(QPainter* painter)
{
    const qreal side = std::min(width(), height());
    QLinearGradient gradient(QPointF(0, 0), QPointF(side, side));
    gradient.setColorAt(0, m_start);
    gradient.setColorAt(1, m_end);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    const qreal radius = side * 0.25;
    painter->drawRoundedRect(QRectF(0, 0, side, side), radius, radius);
    if (!m_shapeType)
        return;
    painter->translate((side - m_iconSize) / 2, (side - m_iconSize) / 2);
    ShapePainter::icon(*m_shapeType).paint(*painter, m_iconSize, m_iconSize);
}

} // namespace velmora

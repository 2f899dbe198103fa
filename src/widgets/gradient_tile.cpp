#include "widgets/gradient_tile.h"

#include <QLinearGradient>
#include <QPainter>

namespace velmora {

GradientTile::GradientTile(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void GradientTile::setStartColor(const QColor& c)
{
    if (m_start == c)
        return;
    m_start = c;
    emit appearanceChanged();
    update();
}

void GradientTile::setEndColor(const QColor& c)
{
    if (m_end == c)
        return;
    m_end = c;
    emit appearanceChanged();
    update();
}

void GradientTile::setRadius(qreal r)
{
    if (qFuzzyCompare(m_radius, r))
        return;
    m_radius = r;
    emit appearanceChanged();
    update();
}

void GradientTile::paint(QPainter* painter)
{
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    gradient.setColorAt(0, m_start);
    gradient.setColorAt(1, m_end);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
}

} // namespace velmora

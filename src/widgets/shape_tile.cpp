#include "widgets/shape_tile.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "services/theme_manager.h"
#include "widgets/shape_icon.h"
#include "widgets/shape_painter.h"

namespace velmora {

namespace {

// One look of a tile, at one scale of device pixels.
struct TileLook {
    ShapeType shape;
    qreal side;
    qreal iconSize;
    QRgb start;
    QRgb end;
    qreal scale;
    bool operator==(const TileLook&) const = default;
};

size_t qHash(const TileLook& look, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(look.shape), look.side, look.iconSize, look.start, look.end, look.scale);
}

void drawTile(QPainter& painter, const TileLook& look)
{
    QLinearGradient gradient(QPointF(0, 0), QPointF(look.side, look.side));
    gradient.setColorAt(0, QColor::fromRgba(look.start));
    gradient.setColorAt(1, QColor::fromRgba(look.end));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    const qreal radius = look.side * 0.25;
    painter.drawRoundedRect(QRectF(0, 0, look.side, look.side), radius, radius);
    painter.translate((look.side - look.iconSize) / 2, (look.side - look.iconSize) / 2);
    ShapePainter::icon(look.shape).paint(painter, look.iconSize, look.iconSize);
}

QImage tileImage(const TileLook& look)
{
    const int pixels = qCeil(look.side * look.scale);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(look.scale);
    QPainter painter(&image);
    // What Qt Quick sets for a smooth painted item.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    drawTile(painter, look);
    return image;
}

// The pictures drawn so far, and those still being drawn; the render thread and the workers share it.
class TileImages {
public:
    static TileImages& instance()
    {
        static TileImages images;
        return images;
    }

    void paintAhead(const TileLook& look)
    {
        QMutexLocker lock(&m_mutex);
        if (m_done.contains(look) || m_pending.contains(look))
            return;
        m_pending.insert(look, QtConcurrent::run(&m_pool, [look] { return tileImage(look); }));
    }

    QImage image(const TileLook& look)
    {
        QMutexLocker lock(&m_mutex);
        if (const auto done = m_done.constFind(look); done != m_done.constEnd())
            return *done;
        QFuture<QImage> pending = m_pending.take(look);
        lock.unlock();
        const QImage image = pending.isValid() ? pending.result() : tileImage(look);
        lock.relock();
        m_done.insert(look, image);
        return image;
    }

private:
    TileImages() { m_pool.setMaxThreadCount(2); }

    QMutex m_mutex;
    QHash<TileLook, QImage> m_done;
    QHash<TileLook, QFuture<QImage>> m_pending;
    QThreadPool m_pool;
};

} // namespace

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
    paintAhead();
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
    if (!m_shapeType) {
        QLinearGradient gradient(QPointF(0, 0), QPointF(side, side));
        gradient.setColorAt(0, m_start);
        gradient.setColorAt(1, m_end);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(gradient);
        painter->drawRoundedRect(QRectF(0, 0, side, side), side * 0.25, side * 0.25);
        return;
    }
    const qreal scale = painter->deviceTransform().m11();
    painter->drawImage(QPointF(0, 0), TileImages::instance().image({*m_shapeType, side, m_iconSize, m_start.rgba(), m_end.rgba(), scale}));
}

void ShapeTile::paintAhead()
{
    const qreal side = std::min(width(), height());
    if (m_shapeType && window() && side > 0)
        TileImages::instance().paintAhead({*m_shapeType, side, m_iconSize, m_start.rgba(), m_end.rgba(),
                                           window()->effectiveDevicePixelRatio() * contentsScale()});
}

void ShapeTile::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange)
        paintAhead();
}

void ShapeTile::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        paintAhead();
}

} // namespace velmora

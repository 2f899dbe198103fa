#include "widgets/app_logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "services/theme_manager.h"
#include "core/shape_geometry.h"

namespace velmora {

namespace {

// On a 256 × 256 grid: the tile, and the box the 100 × 100 drawing of the beam is fitted into.
constexpr double kTileInset = 8;
constexpr double kTileRadius = 56;
constexpr double kDrawingLeft = 58;
constexpr double kDrawingTop = 56;
constexpr double kDrawingScale = 1.36;
constexpr double kDepth = 10;              // the raised face's shadow, as on the tiles
constexpr int kDepthAlpha = 0x66;

QPolygonF beamOutline(double shift)
{
    QPolygonF out;
    for (const Point& p : geomFor(ShapeType::beam).polygons.front())
        out << QPointF(kDrawingLeft + p.x * kDrawingScale + shift, kDrawingTop + p.y * kDrawingScale + shift);
    return out;
}

QString svgPoints(const QPolygonF& polygon)
{
    QStringList parts;
    for (const QPointF& p : polygon)
        parts << QString::number(p.x(), 'g', 6) + QLatin1Char(',') + QString::number(p.y(), 'g', 6);
    return parts.join(QLatin1Char(' '));
}

} // namespace

QImage appLogoImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    QLinearGradient tile(kTileInset, kTileInset, 256 - kTileInset, 256 - kTileInset);
    tile.setColorAt(0, ThemeManager::tileStart());
    tile.setColorAt(1, ThemeManager::tileEnd());
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(kTileInset, kTileInset, 256 - 2 * kTileInset, 256 - 2 * kTileInset), kTileRadius,
                      kTileRadius);
    p.setBrush(QColor(255, 255, 255, kDepthAlpha));
    p.drawPolygon(beamOutline(kDepth));
    p.setBrush(Qt::white);
    p.drawPolygon(beamOutline(0));
    return image;
}

QByteArray appLogoSvg()
{
    const double side = 256 - 2 * kTileInset;
    const QString svg =
        QStringLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
            "  <defs>\n"
            "    <linearGradient id=\"tile\" gradientUnits=\"userSpaceOnUse\" x1=\"%1\" y1=\"%1\" x2=\"%2\" y2=\"%2\">\n"
            "      <stop offset=\"0\" stop-color=\"%3\"/>\n"
            "      <stop offset=\"1\" stop-color=\"%4\"/>\n"
            "    </linearGradient>\n"
            "  </defs>\n"
            "  <rect x=\"%1\" y=\"%1\" width=\"%5\" height=\"%5\" rx=\"%6\" fill=\"url(#tile)\"/>\n"
            "  <polygon points=\"%7\" fill=\"#ffffff\" fill-opacity=\"%8\"/>\n"
            "  <polygon points=\"%9\" fill=\"#ffffff\"/>\n"
            "</svg>\n")
            .arg(kTileInset)
            .arg(256 - kTileInset)
            .arg(ThemeManager::tileStart().name(), ThemeManager::tileEnd().name())
            .arg(side)
            .arg(kTileRadius)
            .arg(svgPoints(beamOutline(kDepth)))
            .arg(QString::number(kDepthAlpha / 255.0, 'g', 3))
            .arg(svgPoints(beamOutline(0)));
    return svg.toUtf8();
}

QIcon appLogoIcon()
{
    // Drawn at start-up, and X11 sends every size to the window manager: up to 256 px is what
    // title bars and task switchers use.
    QIcon icon;
    for (int size : kAppLogoSizes) {
        if (size <= 256)
            icon.addPixmap(QPixmap::fromImage(appLogoImage(size)));
    }
    return icon;
}

} // namespace velmora

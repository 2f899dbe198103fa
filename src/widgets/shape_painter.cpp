#include "widgets/shape_painter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace velmora {

namespace {

QPointF qt(Point p)
{
    return {p.x, p.y};
}

// A polygon or polyline of design points, mapped into the area.
QPolygonF mapped(const std::vector<Point>& points, const ShapeLayout& layout)
{
    QPolygonF out;
    out.reserve(static_cast<qsizetype>(points.size()));
    for (Point p : points)
        out << qt(layout.map(p));
    return out;
}

} // namespace

QColor withAlpha(QColor color, double a)
{
    color.setAlpha(static_cast<int>(std::lround(a * 255)));
    return color;
}

ShapePainter ShapePainter::icon(ShapeType shape, QColor color, QColor depthColor, QColor lineColor)
{
    return {shape, color, depthColor, color, false, lineColor};
}

ShapePainter ShapePainter::diagram(ShapeType shape, bool dark)
{
    const QColor accent = withAlpha(QColor::fromRgba(0xFF00B8D8), 0.55);
    if (dark)
        return {shape, QColor::fromRgba(0xFF12303A), accent, QColor::fromRgba(0xFF00B8D8), true,
                QColor::fromRgba(0xB3FFFFFF)};
    return {shape, QColor::fromRgba(0xFFE3F6FA), accent, QColor::fromRgba(0xFF0090AC), true,
            QColor::fromRgba(0xFF1D5F8A)};
}

QPainterPath shapeRegion(const Geom& geom, const ShapeLayout& layout)
{
    QPainterPath region;
    region.setFillRule(Qt::OddEvenFill);
    for (const Polygon& polygon : geom.polygons) {
        region.addPolygon(mapped(polygon, layout));
        region.closeSubpath();
    }
    for (const Circle& circle : geom.circles) {
        const double r = circle.radius * layout.scale;
        region.addEllipse(qt(layout.map(circle.center)), r, r);
    }
    return region;
}

QFont labelFont(double pixels, const QPaintDevice* device)
{
    QFont font = QGuiApplication::font();
    font.setWeight(QFont::Bold);
    // QFont takes whole pixel sizes only; a point size resolved at the device's DPI keeps the fraction.
    const int dpi = device != nullptr && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
    font.setPointSizeF(pixels * 72.0 / dpi);
    return font;
}

void ShapePainter::paint(QPainter& painter, double width, double height) const
{
    const Geom& geom = geomFor(shape);
    const ShapeLayout layout = shapeLayout(geom, annotated, width, height);
    if (layout.empty)
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath region = shapeRegion(geom, layout);

    if (!annotated && layout.depth > 0) {
        // Farthest layer first, so that nearer layers cover it.
        for (int n = kDepthLayers; n >= 1; --n) {
            const Point shift = depthLayerShift(layout, n);
            painter.fillPath(region.translated(shift.x, shift.y), accent);
        }
    }
    painter.fillPath(region, fill);
    if (annotated)
        drawHatch(painter, region, layout.region);

    if (!geom.lines.empty()) {
        painter.save();
        painter.setClipPath(region, Qt::IntersectClip);
        // An icon's face and outline share one colour: its inner lines (the rebar's ribs) take a
        // colour of their own, a little heavier, so that they show at small sizes.
        if (annotated)
            painter.setPen(QPen(withAlpha(stroke, 0.7), layout.outlineWidth));
        else
            painter.setPen(QPen(labelColor, std::max(layout.outlineWidth * 2, 1.5), Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        for (const Polyline& line : geom.lines)
            painter.drawPolyline(mapped(line, layout));
        painter.restore();
    }

    painter.strokePath(region, QPen(stroke, layout.outlineWidth));

    if (annotated) {
        for (const Anno& anno : geom.annos) {
            drawArrow(painter, qt(layout.map(anno.from)), qt(layout.map(anno.to)));
            drawLabel(painter, QString::fromStdString(anno.label), qt(labelCentre(layout, anno)),
                      layout.labelFontSize);
        }
    }
    painter.restore();
}

void ShapePainter::drawArrow(QPainter& painter, QPointF a, QPointF b) const
{
    painter.save();
    painter.setPen(QPen(withAlpha(labelColor, 0.85), 1.2));
    painter.drawLine(a, b);
    painter.restore();
    drawHead(painter, a, b);
    drawHead(painter, b, a);
}

void ShapePainter::drawHead(QPainter& painter, QPointF tip, QPointF tail) const
{
    const auto head = arrowHead({tip.x(), tip.y()}, {tail.x(), tail.y()});
    if (!head)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(labelColor, 0.85));
    painter.drawPolygon(QPolygonF{qt((*head)[0]), qt((*head)[1]), qt((*head)[2])});
    painter.restore();
}

void ShapePainter::drawHatch(QPainter& painter, const QPainterPath& region, const Box& box) const
{
    painter.save();
    painter.setClipPath(region, Qt::IntersectClip);
    painter.setPen(QPen(withAlpha(accent, 0.45), 1.0));
    for (const Segment& line : hatchLines(box))
        painter.drawLine(qt(line.a), qt(line.b));
    painter.restore();
}

void ShapePainter::drawLabel(QPainter& painter, const QString& text, QPointF centre,
                             double fontSize) const
{
    painter.save();
    const QFont font = labelFont(fontSize, painter.device());
    const QFontMetricsF metrics(font, painter.device());
    const double w = metrics.horizontalAdvance(text);
    const double h = metrics.height();
    painter.setFont(font);
    painter.setPen(labelColor);
    painter.drawText(QPointF(centre.x() - w / 2, centre.y() - h / 2 + metrics.ascent()), text);
    painter.restore();
}

} // namespace velmora

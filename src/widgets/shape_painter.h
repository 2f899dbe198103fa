#pragma once

// The shape painter: draws a shape's drawing (shape_geometry.h) into an area with QPainter,
// either as the icon (face, depth layers, outline) or as the annotated diagram (face, hatching,
// inner lines, outline, dimension arrows and labels).

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include "core/shape_def.h"
#include "core/shape_geometry.h"

class QPainter;
class QPaintDevice;

namespace velmora {

// The colour with its alpha channel replaced by a (0 ... 1), not multiplied by it.
QColor withAlpha(QColor color, double a);

// A small immutable value made at every rebuild of its view; equal painters need no repaint.
struct ShapePainter {
    ShapeType shape = ShapeType::sheet;
    QColor fill;
    QColor accent;
    QColor stroke;
    bool annotated = false;
    QColor labelColor;  // the diagram's labels and arrows; an icon's inner lines

    bool operator==(const ShapePainter&) const = default;

    // The icon: face and outline in `color`, depth layers in `depthColor`, inner lines (the
    // rebar's ribs) in `lineColor`, which must show on the face.
    static ShapePainter icon(ShapeType shape, QColor color = QColor::fromRgba(0xFFFFFFFF),
                             QColor depthColor = QColor::fromRgba(0x66FFFFFF),
                             QColor lineColor = QColor::fromRgba(0xFF007A93));
    // The annotated diagram in the colours of the dark or the light theme.
    static ShapePainter diagram(ShapeType shape, bool dark);

    // Draws the shape into the area (0, 0, width, height) of the painter's current coordinates.
    void paint(QPainter& painter, double width, double height) const;

    // The painter's drawing operations, public so that tests can call them on their own.
    void drawArrow(QPainter& painter, QPointF a, QPointF b) const;
    void drawHead(QPainter& painter, QPointF tip, QPointF tail) const;
    void drawHatch(QPainter& painter, const QPainterPath& region, const Box& box) const;
    void drawLabel(QPainter& painter, const QString& text, QPointF centre, double fontSize) const;
};

// The region of a drawing mapped by a layout: polygons, then circles, filled even-odd.
QPainterPath shapeRegion(const Geom& geom, const ShapeLayout& layout);

// The label font: the default interface font, bold (700), sized `pixels` logical pixels on `device`.
QFont labelFont(double pixels, const QPaintDevice* device);

} // namespace velmora

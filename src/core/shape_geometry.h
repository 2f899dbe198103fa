#pragma once

// The fixed drawings of the twelve cross-sections and the pure arithmetic with which the painter
// fits a drawing into an area: bounds, margin, depth, scale, origin, line widths, label font size,
// hatching lines and arrowheads. No Qt here; the painter (shape_painter.h) only turns these numbers
// into QPainter calls.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/shape_def.h"

namespace velmora {

// A point in design units (a 100 by 100 square, x to the right, y downward), or an offset.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

using Polygon = std::vector<Point>;    // closed implicitly: the last point joins the first
using Polyline = std::vector<Point>;   // two or more points joined in order

struct Circle {
    Point center;
    double radius = 0;
    bool operator==(const Circle&) const = default;
};

// One dimension annotation: a double-headed arrow from `from` to `to` and the key of the measured
// dimension field as its label. `labelOffset` is in logical pixels, added after mapping, unscaled.
struct Anno {
    Point from;
    Point to;
    std::string label;
    Point labelOffset;
    bool operator==(const Anno&) const = default;
};

// The drawing of one shape. Polygons and circles together make one region, filled even-odd.
struct Geom {
    std::vector<Polygon> polygons;
    std::vector<Circle> circles;
    std::vector<Polyline> lines;   // inner lines, drawn clipped to the region
    std::vector<Anno> annos;       // drawn only in the annotated diagram, in this order
    bool operator==(const Geom&) const = default;
};

// The drawing of a shape; the twelve drawings are built once and never change.
const Geom& geomFor(ShapeType shape);

// The polygon (left, top), (right, top), (right, bottom), (left, bottom).
Polygon rect(double left, double top, double right, double bottom);

// Whether a design point lies in the shape's region under the even-odd rule (a polygon or circle
// inside another one makes a hole). Points exactly on an edge may fall either way.
bool regionContains(const Geom& geom, Point p);

// An axis-aligned box in area coordinates (logical pixels).
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool operator==(const Box&) const = default;
};

// How a drawing fits an area W by H: everything the painter computes before it draws.
struct ShapeLayout {
    bool empty = true;          // no point at all: draw nothing (the other fields are then zero)
    double minX = 0, minY = 0, maxX = 0, maxY = 0;   // bounds in design units
    double w = 0, h = 0;        // max(maxX - minX, 1), max(maxY - minY, 1)
    double shortSide = 0;       // S = min(W, H)
    double margin = 0;          // m = S * 0.13 annotated, S * 0.06 otherwise
    double depth = 0;           // d = 0 annotated, S * 0.16 otherwise
    double usableWidth = 0;     // max(W - 2m - d, 1)
    double usableHeight = 0;    // max(H - 2m - d, 1)
    double scale = 0;           // s
    double ox = 0, oy = 0;      // origin of the mapped drawing
    double outlineWidth = 0;    // max(S * 0.012, 1): outline and inner lines
    double labelFontSize = 0;   // S * 0.095 clamped to 9 ... 14 (used by the diagram only)
    Box region;                 // bounding box of the mapped region (polygons and circles)

    // A design point mapped into the area.
    Point map(Point p) const { return {ox + (p.x - minX) * scale, oy + (p.y - minY) * scale}; }
};

ShapeLayout shapeLayout(const Geom& geom, bool annotated, double width, double height);
inline ShapeLayout shapeLayout(ShapeType shape, bool annotated, double width, double height)
{
    return shapeLayout(geomFor(shape), annotated, width, height);
}

// The number of depth layers of the icon, and the shift (right, up) of layer n (1 nearest ... 14).
inline constexpr int kDepthLayers = 14;
Point depthLayerShift(const ShapeLayout& layout, int n);

// Where an annotation's label is centred: the midpoint of the mapped arrow plus the offset.
Point labelCentre(const ShapeLayout& layout, const Anno& anno);

struct Segment {
    Point a;
    Point b;
    bool operator==(const Segment&) const = default;
};

// The hatching of a region with the given bounding box: 45 degree lines rising to the right, spaced
// max(min(width, height) / 9, 5) apart, covering the whole box (to be clipped to the region).
std::vector<Segment> hatchLines(const Box& box);

// The arrowhead triangle (tip, base + 2.4 n, base - 2.4 n), 5 long; nothing when tip and tail are
// closer than 0.01.
std::optional<std::array<Point, 3>> arrowHead(Point tip, Point tail);

} // namespace velmora

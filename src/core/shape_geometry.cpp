#include "core/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace velmora {

namespace {

// The hexagon, flats vertical and 90 units apart: corner k at 30 + 60 k degrees on the circumcircle.
Polygon hexagonCorners()
{
    const double radius = 90 / std::sqrt(3.0);
    Polygon corners;
    for (int k = 0; k < 6; ++k) {
        const double theta = (60 * k + 30) * std::numbers::pi / 180;
        corners.push_back({50 + radius * std::cos(theta), 50 - radius * std::sin(theta)});
    }
    return corners;
}

std::array<Geom, 12> buildDrawings()
{
    const Circle outer{{50, 50}, 45};
    std::array<Geom, 12> g;
    g[static_cast<int>(ShapeType::sheet)] = {
        {rect(0, 0, 100, 68)}, {}, {{{0, 58}, {100, 58}}},
        {{{0, 76}, {100, 76}, "A", {0, 10}},
         {{108, 0}, {108, 58}, "B", {12, 0}},
         {{-10, 58}, {-10, 68}, "T", {-12, 0}}}};
    g[static_cast<int>(ShapeType::flatBar)] = {
        {rect(0, 0, 100, 26)}, {}, {},
        {{{0, 34}, {100, 34}, "W", {0, 10}},
         {{108, 0}, {108, 26}, "T", {13, 0}}}};
    g[static_cast<int>(ShapeType::roundBar)] = {
        {}, {outer}, {},
        {{{5, 50}, {95, 50}, "D", {0, -11}}}};
    g[static_cast<int>(ShapeType::roundTube)] = {
        {}, {outer, {{50, 50}, 33}}, {},
        {{{5, 50}, {95, 50}, "D", {0, -11}},
         {{50, 5}, {50, 17}, "t", {10, -16}}}};
    g[static_cast<int>(ShapeType::squareBar)] = {
        {rect(10, 10, 90, 90)}, {}, {},
        {{{10, 98}, {90, 98}, "A", {0, 10}}}};
    g[static_cast<int>(ShapeType::squareTube)] = {
        {rect(0, 10, 100, 90), rect(10, 20, 90, 80)}, {}, {},
        {{{0, 98}, {100, 98}, "A", {0, 10}},
         {{108, 10}, {108, 90}, "B", {13, 0}},
         {{50, 10}, {50, 20}, "t", {10, -16}}}};
    g[static_cast<int>(ShapeType::hexagon)] = {
        {hexagonCorners()}, {}, {},
        {{{5, 50}, {95, 50}, "AF", {0, -11}}}};
    g[static_cast<int>(ShapeType::angle)] = {
        {{{0, 0}, {18, 0}, {18, 82}, {90, 82}, {90, 100}, {0, 100}}}, {}, {},
        {{{-10, 0}, {-10, 100}, "A", {-12, 0}},
         {{0, 108}, {90, 108}, "B", {0, 10}},
         {{0, -10}, {18, -10}, "t", {0, -10}}}};
    g[static_cast<int>(ShapeType::channel)] = {
        {{{0, 0}, {85, 0}, {85, 18}, {18, 18}, {18, 82}, {85, 82}, {85, 100}, {0, 100}}}, {}, {},
        {{{-10, 0}, {-10, 100}, "H", {-12, 0}},
         {{0, -10}, {85, -10}, "B", {0, -10}},
         {{0, 50}, {18, 50}, "t", {20, 0}}}};
    g[static_cast<int>(ShapeType::beam)] = {
        {{{0, 0}, {100, 0}, {100, 16}, {59, 16}, {59, 84}, {100, 84},
          {100, 100}, {0, 100}, {0, 84}, {41, 84}, {41, 16}, {0, 16}}}, {}, {},
        {{{110, 0}, {110, 100}, "H", {13, 0}},
         {{0, -10}, {100, -10}, "B", {0, -10}},
         // Beside the web, not on it: the web is narrower than its label.
         {{41, 50}, {59, 50}, "tw", {19, 0}},
         {{-10, 0}, {-10, 16}, "tf", {-14, 0}}}};
    g[static_cast<int>(ShapeType::tBar)] = {
        {{{0, 0}, {100, 0}, {100, 18}, {59, 18}, {59, 100}, {41, 100}, {41, 18}, {0, 18}}}, {}, {},
        {{{0, -10}, {100, -10}, "W", {0, -10}},
         {{110, 0}, {110, 100}, "H", {13, 0}},
         {{-10, 0}, {-10, 18}, "t", {-12, 0}}}};
    g[static_cast<int>(ShapeType::rebar)] = {
        {}, {outer}, {{{18, 24}, {78, 40}}, {{10, 48}, {88, 60}}, {{20, 72}, {76, 84}}},
        {{{5, 50}, {95, 50}, "D", {0, -11}}}};
    return g;
}

// Crossing test for one closed polygon (a horizontal ray to the right of p).
bool polygonContains(const Polygon& polygon, Point p)
{
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x)
                inside = !inside;
        }
    }
    return inside;
}

} // namespace

const Geom& geomFor(ShapeType shape)
{
    static const std::array<Geom, 12> drawings = buildDrawings();
    return drawings.at(static_cast<std::size_t>(shape));
}

Polygon rect(double left, double top, double right, double bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

bool regionContains(const Geom& geom, Point p)
{
    bool inside = false;
    for (const Polygon& polygon : geom.polygons) {
        if (!polygon.empty() && polygonContains(polygon, p))
            inside = !inside;
    }
    for (const Circle& circle : geom.circles) {
        if (std::hypot(p.x - circle.center.x, p.y - circle.center.y) < circle.radius)
            inside = !inside;
    }
    return inside;
}

ShapeLayout shapeLayout(const Geom& geom, bool annotated, double width, double height)
{
    ShapeLayout l;
    l.shortSide = std::min(width, height);
    l.margin = annotated ? l.shortSide * 0.13 : l.shortSide * 0.06;
    l.depth = annotated ? 0.0 : l.shortSide * 0.16;
    l.outlineWidth = std::max(l.shortSide * 0.012, 1.0);
    l.labelFontSize = std::clamp(l.shortSide * 0.095, 9.0, 14.0);

    constexpr double inf = std::numeric_limits<double>::infinity();
    double minX = inf, minY = inf, maxX = -inf, maxY = -inf;
    const auto add = [&](Point p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    };
    for (const Polygon& polygon : geom.polygons) {
        for (Point p : polygon)
            add(p);
    }
    for (const Circle& c : geom.circles) {
        add({c.center.x - c.radius, c.center.y - c.radius});
        add({c.center.x + c.radius, c.center.y + c.radius});
    }
    if (annotated) {
        for (const Anno& a : geom.annos) {
            add(a.from);
            add(a.to);
        }
    }
    if (minX > maxX)
        return l;

    l.empty = false;
    l.minX = minX;
    l.minY = minY;
    l.maxX = maxX;
    l.maxY = maxY;
    l.w = std::max(maxX - minX, 1.0);
    l.h = std::max(maxY - minY, 1.0);
    l.usableWidth = std::max(width - 2 * l.margin - l.depth, 1.0);
    l.usableHeight = std::max(height - 2 * l.margin - l.depth, 1.0);
    l.scale = std::min(l.usableWidth / l.w, l.usableHeight / l.h);
    l.ox = (width - l.w * l.scale - l.depth) / 2;
    l.oy = (height - l.h * l.scale - l.depth) / 2 + l.depth;

    // The region's bounding box after mapping (annotations and inner lines do not count).
    Box box{inf, inf, -inf, -inf};
    const auto addBox = [&box](double left, double top, double right, double bottom) {
        box.left = std::min(box.left, left);
        box.top = std::min(box.top, top);
        box.right = std::max(box.right, right);
        box.bottom = std::max(box.bottom, bottom);
    };
    for (const Polygon& polygon : geom.polygons) {
        for (Point p : polygon) {
            const Point q = l.map(p);
            addBox(q.x, q.y, q.x, q.y);
        }
    }
    for (const Circle& c : geom.circles) {
        const Point q = l.map(c.center);
        const double r = c.radius * l.scale;
        addBox(q.x - r, q.y - r, q.x + r, q.y + r);
    }
    l.region = box.left <= box.right ? box : Box{};
    return l;
}

Point depthLayerShift(const ShapeLayout& layout, int n)
{
    const double step = n * layout.depth / kDepthLayers;
    return {step, -step};
}

Point labelCentre(const ShapeLayout& layout, const Anno& anno)
{
    const Point a = layout.map(anno.from);
    const Point b = layout.map(anno.to);
    return {(a.x + b.x) / 2 + anno.labelOffset.x, (a.y + b.y) / 2 + anno.labelOffset.y};
}

std::vector<Segment> hatchLines(const Box& box)
{
    const double hb = box.bottom - box.top;
    const double spacing = std::max(std::min(box.width(), box.height()) / 9, 5.0);
    std::vector<Segment> lines;
    for (double x = box.left - hb; x < box.right + hb; x += spacing)
        lines.push_back({{x, box.bottom}, {x + hb, box.top}});
    return lines;
}

std::optional<std::array<Point, 3>> arrowHead(Point tip, Point tail)
{
    const Point v{tip.x - tail.x, tip.y - tail.y};
    const double len = std::hypot(v.x, v.y);
    if (len < 0.01)
        return std::nullopt;
    const Point u{v.x / len, v.y / len};
    const Point base{tip.x - 5 * u.x, tip.y - 5 * u.y};
    const Point n{-u.y, u.x};
    return std::array<Point, 3>{tip, Point{base.x + 2.4 * n.x, base.y + 2.4 * n.y},
                                Point{base.x - 2.4 * n.x, base.y - 2.4 * n.y}};
}

} // namespace velmora

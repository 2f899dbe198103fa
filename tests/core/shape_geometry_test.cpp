#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "field_keys.h"
#include "core/shape_def.h"
#include "core/shape_geometry.h"

using namespace velmora;
using test::keysOf;

namespace {

const double kR = 90 / std::sqrt(3.0);   // the hexagon's circumradius

std::string labelsOf(const Geom& g)
{
    std::string labels;
    for (const Anno& a : g.annos)
        labels += (labels.empty() ? "" : ",") + a.label;
    return labels;
}

} // namespace

// ---- the drawings ----------------------------------------------------------------------------

TEST(ShapeGeometry, RectRunsClockwiseFromTopLeft)
{
    EXPECT_EQ(rect(0, 10, 100, 90), (Polygon{{0, 10}, {100, 10}, {100, 90}, {0, 90}}));
}

TEST(ShapeGeometry, HexagonCornersFollowTheFormula)
{
    const Geom& hex = geomFor(ShapeType::hexagon);
    ASSERT_EQ(hex.polygons.size(), 1u);
    const Polygon& c = hex.polygons[0];
    ASSERT_EQ(c.size(), 6u);
    const double xs[] = {95, 50, 5, 5, 50, 95};
    const double ys[] = {50 - kR / 2, 50 - kR, 50 - kR / 2, 50 + kR / 2, 50 + kR, 50 + kR / 2};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(c[k].x, xs[k], 1e-12) << "corner " << k;
        EXPECT_NEAR(c[k].y, ys[k], 1e-12) << "corner " << k;
    }
    // Corners 1 and 4 stand about 2 units outside the square; the flats meet the AF arrow's ends.
    EXPECT_LT(c[1].y, 0);
    EXPECT_GT(c[4].y, 100);
    EXPECT_NEAR(c[1].y, -1.96, 0.01);
    ASSERT_EQ(hex.annos.size(), 1u);
    EXPECT_EQ(hex.annos[0].from, (Point{5, 50}));
    EXPECT_EQ(hex.annos[0].to, (Point{95, 50}));
}

TEST(ShapeGeometry, OneAnnotationPerDimensionFieldInFieldOrder)
{
    // The labels are what tells the user which input is which measure: they must be the field keys.
    for (const ShapeDef& def : shapeDefs()) {
        const Geom& g = geomFor(def.type);
        EXPECT_EQ(labelsOf(g), keysOf(def)) << def.id();
    }
}

TEST(ShapeGeometry, InnerLinesOnlyOnSheetAndRebar)
{
    for (const ShapeDef& def : shapeDefs()) {
        const Geom& g = geomFor(def.type);
        const std::size_t expected = def.type == ShapeType::sheet ? 1 : def.type == ShapeType::rebar ? 3 : 0;
        EXPECT_EQ(g.lines.size(), expected) << def.id();
        for (const Polyline& line : g.lines)
            EXPECT_GE(line.size(), 2u) << def.id();
    }
    EXPECT_EQ(geomFor(ShapeType::sheet).lines[0], (Polyline{{0, 58}, {100, 58}}));
    EXPECT_EQ(geomFor(ShapeType::rebar).lines[2], (Polyline{{20, 72}, {76, 84}}));
}

TEST(ShapeGeometry, EveryCircleIsCentredInTheSquare)
{
    std::size_t circles = 0;
    for (const ShapeDef& def : shapeDefs()) {
        for (const Circle& c : geomFor(def.type).circles) {
            EXPECT_EQ(c.center, (Point{50, 50})) << def.id();
            ++circles;
        }
    }
    EXPECT_EQ(circles, 4u);   // round bar, round tube (two), rebar
}

TEST(ShapeGeometry, TubesHaveEvenOddHolesAndNothingElseDoes)
{
    struct Case { ShapeType shape; Point point; bool inside; };
    const Case cases[] = {
        {ShapeType::roundTube, {50, 50}, false},   // the bore
        {ShapeType::roundTube, {50, 10}, true},    // the wall
        {ShapeType::roundTube, {50, 88}, true},
        {ShapeType::roundTube, {50, 2}, false},    // outside
        {ShapeType::squareTube, {50, 50}, false},
        {ShapeType::squareTube, {50, 15}, true},
        {ShapeType::squareTube, {5, 50}, true},
        {ShapeType::roundBar, {50, 50}, true},
        {ShapeType::squareBar, {50, 50}, true},
        {ShapeType::rebar, {50, 50}, true},
        {ShapeType::angle, {9, 50}, true},
        {ShapeType::angle, {54, 41}, false},       // the open corner of the L
        {ShapeType::channel, {60, 50}, false},     // the channel's open side
        {ShapeType::beam, {80, 50}, false},
        {ShapeType::beam, {50, 50}, true},
        {ShapeType::tBar, {80, 60}, false},
        {ShapeType::hexagon, {50, 50}, true},
        {ShapeType::hexagon, {6, 10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(regionContains(geomFor(c.shape), c.point), c.inside)
            << shapeTypeName(c.shape) << " (" << c.point.x << ", " << c.point.y << ")";
}

TEST(ShapeGeometry, DrawingsAreBuiltOnce)
{
    // The same object every time: the drawings are constants, not rebuilt per paint.
    EXPECT_EQ(&geomFor(ShapeType::beam), &geomFor(ShapeType::beam));
    const Geom& beam = geomFor(ShapeType::beam);
    ASSERT_EQ(beam.annos.size(), 4u);
    EXPECT_EQ(beam.annos[3], (Anno{{-10, 0}, {-10, 16}, "tf", {-14, 0}}));
    EXPECT_EQ(beam.polygons[0].size(), 12u);
}

// ---- fitting a drawing into an area ------------------------------------------------------------

TEST(ShapeLayout, BeamDiagramAt132)
{
    const ShapeLayout l = shapeLayout(ShapeType::beam, true, 132, 132);
    ASSERT_FALSE(l.empty);
    EXPECT_DOUBLE_EQ(l.shortSide, 132);
    EXPECT_DOUBLE_EQ(l.margin, 132 * 0.13);
    EXPECT_NEAR(l.margin, 17.16, 1e-12);
    EXPECT_DOUBLE_EQ(l.depth, 0);
    EXPECT_NEAR(l.usableWidth, 97.68, 1e-12);
    EXPECT_NEAR(l.usableHeight, 97.68, 1e-12);
    EXPECT_EQ(l.minX, -10);
    EXPECT_EQ(l.maxX, 110);
    EXPECT_EQ(l.minY, -10);
    EXPECT_EQ(l.maxY, 100);
    EXPECT_EQ(l.w, 120);
    EXPECT_EQ(l.h, 110);
    EXPECT_DOUBLE_EQ(l.scale, l.usableWidth / 120);
    EXPECT_NEAR(l.scale, 0.814, 1e-12);
    EXPECT_NEAR(l.ox, 17.16, 1e-12);
    EXPECT_NEAR(l.oy, (132 - 110 * 0.814) / 2, 1e-12);
    EXPECT_NEAR(l.oy, 21.23, 1e-12);
    EXPECT_NEAR(l.labelFontSize, 12.54, 1e-12);
    EXPECT_DOUBLE_EQ(l.outlineWidth, 132 * 0.012);
    // The beam's own outline, mapped: the flange's top-left corner and the region's box.
    EXPECT_NEAR(l.map({0, 0}).x, 17.16 + 10 * 0.814, 1e-12);
    EXPECT_NEAR(l.map({0, 0}).y, 21.23 + 10 * 0.814, 1e-12);
    EXPECT_NEAR(l.region.width(), 100 * 0.814, 1e-9);
    EXPECT_NEAR(l.region.height(), 100 * 0.814, 1e-9);
}

TEST(ShapeLayout, RoundBarIconAt34)
{
    const ShapeLayout l = shapeLayout(ShapeType::roundBar, false, 34, 34);
    EXPECT_NEAR(l.margin, 2.04, 1e-12);
    EXPECT_NEAR(l.depth, 5.44, 1e-12);
    EXPECT_EQ(l.minX, 5);
    EXPECT_EQ(l.maxX, 95);
    EXPECT_EQ(l.minY, 5);
    EXPECT_EQ(l.maxY, 95);
    EXPECT_NEAR(l.usableWidth, 24.48, 1e-12);
    EXPECT_NEAR(l.scale, 0.272, 1e-12);
    EXPECT_NEAR(l.ox, 2.04, 1e-12);
    EXPECT_NEAR(l.oy, 7.48, 1e-12);
    EXPECT_EQ(l.outlineWidth, 1);   // 0.408 raised to the minimum
    EXPECT_NEAR(depthLayerShift(l, 14).x, 5.44, 1e-12);
    EXPECT_NEAR(depthLayerShift(l, 14).y, -5.44, 1e-12);
    EXPECT_NEAR(depthLayerShift(l, 1).x, 5.44 / 14, 1e-12);
    EXPECT_NEAR(depthLayerShift(l, 1).y, -5.44 / 14, 1e-12);
    // The face plus its farthest layer exactly fill the usable block inside the margins.
    EXPECT_NEAR(l.region.left, 2.04, 1e-9);
    EXPECT_NEAR(l.region.bottom, 34 - 2.04, 1e-9);
    EXPECT_NEAR(l.region.right + l.depth, 34 - 2.04, 1e-9);
    EXPECT_NEAR(l.region.top - l.depth, 2.04, 1e-9);
}

TEST(ShapeLayout, AnnotationsWidenTheBoundsOnlyInTheDiagram)
{
    const ShapeLayout diagram = shapeLayout(ShapeType::angle, true, 132, 132);
    EXPECT_EQ(diagram.minX, -10);
    EXPECT_EQ(diagram.maxX, 90);
    EXPECT_EQ(diagram.minY, -10);
    EXPECT_EQ(diagram.maxY, 108);
    EXPECT_DOUBLE_EQ(diagram.scale, diagram.usableHeight / 118);
    EXPECT_DOUBLE_EQ(diagram.ox, (132 - 100 * diagram.scale) / 2);
    EXPECT_NEAR(diagram.oy, diagram.margin, 1e-12);   // the height sets the scale

    const ShapeLayout icon = shapeLayout(ShapeType::angle, false, 132, 132);
    EXPECT_EQ(icon.minX, 0);
    EXPECT_EQ(icon.maxX, 90);
    EXPECT_EQ(icon.minY, 0);
    EXPECT_EQ(icon.maxY, 100);
}

TEST(ShapeLayout, LabelFontSizeIsClamped)
{
    EXPECT_EQ(shapeLayout(ShapeType::beam, true, 80, 80).labelFontSize, 9);      // 7.6 raised
    EXPECT_EQ(shapeLayout(ShapeType::beam, true, 200, 200).labelFontSize, 14);   // 19 lowered
    EXPECT_DOUBLE_EQ(shapeLayout(ShapeType::beam, true, 300, 120).labelFontSize, 11.4);   // shorter side
}

TEST(ShapeLayout, NonSquareAreaUsesTheShorterSideAndCentresAlongTheLonger)
{
    const ShapeLayout l = shapeLayout(ShapeType::squareBar, true, 300, 100);
    EXPECT_EQ(l.shortSide, 100);
    EXPECT_DOUBLE_EQ(l.margin, 13);
    EXPECT_DOUBLE_EQ(l.outlineWidth, 1.2);
    EXPECT_DOUBLE_EQ(l.labelFontSize, 9.5);
    EXPECT_DOUBLE_EQ(l.usableWidth, 274);
    EXPECT_DOUBLE_EQ(l.usableHeight, 74);
    // Bounds 10...90 by 10...98; the height limits the scale.
    EXPECT_DOUBLE_EQ(l.scale, 74.0 / 88);
    EXPECT_DOUBLE_EQ(l.ox, (300 - 80 * l.scale) / 2);
    EXPECT_NEAR(l.oy, 13, 1e-12);
    const double centreX = (l.map({10, 0}).x + l.map({90, 0}).x) / 2;
    EXPECT_NEAR(centreX, 150, 1e-9);

    const ShapeLayout tall = shapeLayout(ShapeType::roundBar, false, 40, 100);
    EXPECT_DOUBLE_EQ(tall.shortSide, 40);
    EXPECT_DOUBLE_EQ(tall.depth, 6.4);
    EXPECT_DOUBLE_EQ(tall.margin, 2.4);
    EXPECT_DOUBLE_EQ(tall.scale, (40 - 4.8 - 6.4) / 90);
    EXPECT_DOUBLE_EQ(tall.oy, (100 - 90 * tall.scale - 6.4) / 2 + 6.4);
}

TEST(ShapeLayout, EmptyDrawingDrawsNothing)
{
    const ShapeLayout l = shapeLayout(Geom{}, true, 132, 132);
    EXPECT_TRUE(l.empty);
}

TEST(ShapeLayout, DegenerateBoundsStillGiveAFiniteScale)
{
    // A drawing of a single line has no height: h is raised to 1 rather than dividing by zero.
    const Geom flat{{{{0, 50}, {100, 50}}}, {}, {}, {}};
    const ShapeLayout l = shapeLayout(flat, false, 34, 34);
    EXPECT_EQ(l.h, 1);
    EXPECT_TRUE(std::isfinite(l.scale));
    EXPECT_DOUBLE_EQ(l.scale, l.usableWidth / 100);
    // An area smaller than its margins keeps a usable size of 1.
    const ShapeLayout tiny = shapeLayout(ShapeType::beam, false, 1, 1);
    EXPECT_EQ(tiny.usableWidth, 1);
    EXPECT_GT(tiny.scale, 0);
}

TEST(ShapeLayout, LabelCentreIsTheMappedMidpointPlusAnUnscaledOffset)
{
    const ShapeLayout l = shapeLayout(ShapeType::beam, true, 132, 132);
    const Anno& tf = geomFor(ShapeType::beam).annos[3];
    const Point c = labelCentre(l, tf);
    EXPECT_NEAR(c.x, l.ox + 0 * l.scale - 14, 1e-12);
    EXPECT_NEAR(c.y, l.oy + (10 + 8) * l.scale, 1e-12);
    // The same offset at twice the area: the label moves with the arrow but keeps its pixel offset.
    const ShapeLayout big = shapeLayout(ShapeType::beam, true, 264, 264);
    EXPECT_NEAR(labelCentre(big, tf).x, big.map(tf.from).x - 14, 1e-12);
}

// No label straddles an edge of the drawing it names (where it would cover the outline): at the
// calculator's diagram size, a box the size of the bold label text (at most 0.7 em a letter) around
// each label's centre lies wholly on a face or wholly beside the shape.
TEST(ShapeLayout, NoLabelStraddlesAnEdge)
{
    for (const ShapeDef& def : shapeDefs()) {
        const Geom& g = geomFor(def.type);
        const ShapeLayout l = shapeLayout(g, true, 132, 132);
        for (const Anno& a : g.annos) {
            SCOPED_TRACE(def.name + " " + a.label);
            const Point c = labelCentre(l, a);
            const double halfW = 0.7 * l.labelFontSize * static_cast<double>(a.label.size()) / 2;
            const double halfH = 0.5 * l.labelFontSize;
            int inside = 0, outside = 0;
            for (double x = c.x - halfW; x <= c.x + halfW; x += 1) {
                for (double y = c.y - halfH; y <= c.y + halfH; y += 1) {
                    const Point design{(x - l.ox) / l.scale + l.minX, (y - l.oy) / l.scale + l.minY};
                    ++(regionContains(g, design) ? inside : outside);
                }
            }
            EXPECT_TRUE(inside == 0 || outside == 0) << inside << " points on the shape, " << outside << " beside it";
        }
    }
}

// ---- hatching and arrowheads --------------------------------------------------------------------

TEST(ShapeHatch, LinesRiseAt45DegreesAndCoverTheBox)
{
    const Box box{10, 20, 110, 80};   // 100 by 60: spacing 60 / 9
    const std::vector<Segment> lines = hatchLines(box);
    ASSERT_FALSE(lines.empty());
    const double g = 60.0 / 9;
    EXPECT_DOUBLE_EQ(lines[0].a.x, 10 - 60);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].a.y, 80);
        EXPECT_EQ(lines[i].b.y, 20);
        EXPECT_NEAR(lines[i].b.x - lines[i].a.x, 60, 1e-12);
        if (i > 0) {
            EXPECT_NEAR(lines[i].a.x - lines[i - 1].a.x, g, 1e-9);
        }
    }
    // The first line ends at the box's left edge, the last one starts inside its right edge.
    EXPECT_DOUBLE_EQ(lines.front().b.x, 10);
    EXPECT_LT(lines.back().a.x, 110 + 60);
    EXPECT_GE(lines.back().a.x + g, 110 + 60);
}

TEST(ShapeHatch, SpacingNeverBelowFive)
{
    const std::vector<Segment> lines = hatchLines(Box{0, 0, 30, 20});
    ASSERT_GE(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[1].a.x - lines[0].a.x, 5);
    EXPECT_EQ(lines.size(), 14u);   // x = -20, -15, ... 45
}

TEST(ShapeArrowHead, FiveLongAndFourPointEightWide)
{
    const auto head = arrowHead({10, 0}, {0, 0});
    ASSERT_TRUE(head);
    EXPECT_EQ((*head)[0], (Point{10, 0}));
    EXPECT_DOUBLE_EQ((*head)[1].x, 5);
    EXPECT_DOUBLE_EQ((*head)[1].y, 2.4);
    EXPECT_DOUBLE_EQ((*head)[2].x, 5);
    EXPECT_DOUBLE_EQ((*head)[2].y, -2.4);

    const auto up = arrowHead({0, 0}, {0, 100});   // pointing up, any length
    ASSERT_TRUE(up);
    EXPECT_DOUBLE_EQ((*up)[1].y, 5);
    EXPECT_DOUBLE_EQ(std::abs((*up)[1].x - (*up)[2].x), 4.8);
}

TEST(ShapeArrowHead, NoHeadWhenTheEndsCoincide)
{
    EXPECT_FALSE(arrowHead({3, 4}, {3, 4}));
    EXPECT_FALSE(arrowHead({3, 4}, {3.005, 4.005}));
    EXPECT_TRUE(arrowHead({3, 4}, {3.02, 4}));
}

/*
 * Checks how ShapePainter draws sections such as bars, tubes and beams by painting them into
 * transparent in-memory images and reading the pixels back. A rendering test picks the icon or
 * diagram palette, render produces the image, and pixelAt finds a pixel by the shape's design
 * coordinates through shapeLayout, so one point can be checked at several sizes. Hatching, arrows
 * and labels are also drawn directly on an empty image, so any ink found there comes from that one
 * step. The colour and equality tests draw nothing. Tests share only the constant shape list, and
 * a painter is ended or destroyed before its image is examined.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "widgets/shape_painter.h"

using namespace velmora;

namespace {

QImage blank(int width, int height)
{
    // The premultiplied format matters to callers: pixel() hands back the stored values, so
    // translucent white reads as equal alpha, red and blue, not as 255 in each colour.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels. The fill is what lets the tests read zero alpha as
    // "nothing was painted here".
    image.fill(Qt::transparent);
    return image;
}

// Width and height are logical: 34 by 34 at a pixelRatio of 3 gives an image of 102 by 102 pixels,
// while paint still receives 34 and 34.
QImage render(const ShapePainter& shapePainter, int width, int height, int pixelRatio = 1)
{
    QImage image = blank(width * pixelRatio, height * pixelRatio);
    // Has to come before the QPainter, which takes its scale from the image when it opens.
    image.setDevicePixelRatio(pixelRatio);
    QPainter painter(&image);
    shapePainter.paint(painter, width, height);
    return image;
}

// The pixel under a design point of the shape's drawing in an area of that size.
QRgb pixelAt(const QImage& image, const ShapePainter& sp, Point design)
{
    // image.width() counts device pixels, so this layout matches the area passed to paint only at
    // a pixelRatio of 1.
    const ShapeLayout l = shapeLayout(sp.shape, sp.annotated, image.width(), image.height());
    const Point p = l.map(design);
    // A point belongs to the pixel whose square contains it: 12.9 lies in pixel 12, where rounding
    // would read pixel 13.
    return image.pixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

// Non-transparent pixels farther than `from` pixels (square distance) from a point.
int inkAwayFrom(const QImage& image, QPointF centre, double from)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Distances are taken from pixel centres, hence the 0.5. With a centre of (20, 20) and
            // a limit of 2, pixels 18 to 21 on each axis are ignored (at most 1.5 away), while 17
            // and 22 are 2.5 away and count.
            if (std::max(std::abs(x + 0.5 - centre.x()), std::abs(y + 0.5 - centre.y())) > from &&
                qAlpha(image.pixel(x, y)) != 0)
                ++ink;
        }
    }
    return ink;
}

std::string describe(const ShapePainter& sp)
{
    // The fill colour is part of the text because the light and dark diagrams of a shape would
    // otherwise read the same in a failure message.
    return std::string(shapeTypeName(sp.shape)) + (sp.annotated ? " diagram " : " icon ") +
           sp.fill.name(QColor::HexArgb).toStdString();
}

// The last test names its icons by index into this list, so the icons must be built in this order.
// A shape that is not listed here is skipped by the tests that loop over the list.
const ShapeType kAllShapes[] = {ShapeType::sheet, ShapeType::flatBar, ShapeType::roundBar,
                                ShapeType::roundTube, ShapeType::squareBar, ShapeType::squareTube,
                                ShapeType::hexagon, ShapeType::angle, ShapeType::channel,
                                ShapeType::beam, ShapeType::tBar, ShapeType::rebar};

} // namespace

TEST(ShapePainterColours, AlphaReplacesTheChannelInsteadOfMultiplying)
{
    const QColor label = QColor::fromRgba(0xB3FFFFFF);
    // 0.85 × 255 = 216.75, rounded to 217 or 0xD9. Multiplying into the existing 0xB3 (179) would
    // give about 152 instead.
    EXPECT_EQ(withAlpha(label, 0.85).rgba(), 0xD9FFFFFFu);   // 0.85 of 255, not of 0xB3
    EXPECT_EQ(withAlpha(QColor::fromRgba(0xFF00B8D8), 0.55).rgba(), 0x8C00B8D8u);
    EXPECT_EQ(withAlpha(QColor::fromRgba(0x1000B8D8), 1.0).rgba(), 0xFF00B8D8u);
}

TEST(ShapePainterColours, IconAndDiagramPalettes)
{
    const ShapePainter icon = ShapePainter::icon(ShapeType::flatBar);
    EXPECT_EQ(icon.fill.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(icon.stroke.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(icon.labelColor.rgba(), 0xFF007A93u);  // inner lines, dark on the white face
    EXPECT_EQ(icon.accent.rgba(), 0x66FFFFFFu);
    EXPECT_FALSE(icon.annotated);

    struct Case { bool dark; QRgb fill, stroke, label; };
    for (const Case& c : {Case{true, 0xFF12303A, 0xFF00B8D8, 0xB3FFFFFF},
                          Case{false, 0xFFE3F6FA, 0xFF0090AC, 0xFF1D5F8A}}) {
        const ShapePainter d = ShapePainter::diagram(ShapeType::beam, c.dark);
        EXPECT_TRUE(d.annotated);
        EXPECT_EQ(d.fill.rgba(), c.fill);
        EXPECT_EQ(d.stroke.rgba(), c.stroke);
        EXPECT_EQ(d.labelColor.rgba(), c.label);
        // Fill, stroke and label differ between the dark and light cases, but the accent is
        // expected to be the same in both. Its alpha 0x8C is 0.55 of 255.
        EXPECT_EQ(d.accent.rgba(), 0x8C00B8D8u);
    }
}

TEST(ShapePainterEquality, EqualOnlyWhenAllSixFieldsAre)
{
    const ShapePainter base = ShapePainter::diagram(ShapeType::beam, false);
    EXPECT_EQ(base, ShapePainter::diagram(ShapeType::beam, false));
    EXPECT_NE(base, ShapePainter::diagram(ShapeType::beam, true));

    // Differs from each of the four colours of the base, so every assignment of it below is a real
    // change.
    const QColor other = QColor::fromRgba(0xFF123456);
    // One copy per field, each changed in that field alone, so a comparison that forgets a field
    // fails for exactly one index. The index is printed as the field number. A field added to the
    // painter needs its own copy here.
    ShapePainter changed[6] = {base, base, base, base, base, base};
    changed[0].shape = ShapeType::tBar;
    changed[1].fill = other;
    changed[2].accent = other;
    changed[3].stroke = other;
    changed[4].annotated = false;
    changed[5].labelColor = other;
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(base, changed[i]) << "field " << i;
}

TEST(ShapePainterRender, TubeHolesStayTransparentInBothStyles)
{
    // The hole is a design point that must lie in the bore and clear of arrows and labels, since
    // the check demands an alpha of exactly 0.
    struct Case { ShapePainter sp; int size; Point hole; };
    const Case cases[] = {
        {ShapePainter::icon(ShapeType::roundTube), 34, {50, 50}},
        {ShapePainter::icon(ShapeType::roundTube), 40, {50, 50}},
        {ShapePainter::icon(ShapeType::squareTube), 34, {50, 50}},
        {ShapePainter::icon(ShapeType::squareTube), 40, {50, 50}},
        {ShapePainter::diagram(ShapeType::squareTube, false), 132, {50, 50}},
        {ShapePainter::diagram(ShapeType::squareTube, true), 132, {50, 50}},
        // The round tube's "D" arrow runs through the bore's centre: look below it, still in the bore.
        {ShapePainter::diagram(ShapeType::roundTube, false), 132, {50, 64}},
        {ShapePainter::diagram(ShapeType::roundTube, true), 132, {50, 64}},
        {ShapePainter::diagram(ShapeType::roundTube, true), 132, {38, 58}},
    };
    for (const Case& c : cases) {
        const QImage image = render(c.sp, c.size, c.size);
        EXPECT_EQ(qAlpha(pixelAt(image, c.sp, c.hole)), 0) << describe(c.sp) << " at " << c.size;
        // ... while the wall around the hole is painted.
        EXPECT_EQ(qAlpha(pixelAt(image, c.sp, {50, 86})), 255) << describe(c.sp);
    }
}

// The round face has a radius of 45 design units. The point (87, 13) is 37 × √2 ≈ 52.3 from the
// centre, so it lies 7.3 units outside the rim, about 2 pixels at 0.272 pixels per unit. The
// mirrored point (13, 87) is equally far out, so only the direction of the layers can make the two
// differ.
TEST(ShapePainterRender, IconDepthLayersReachUpAndRight)
{
    const ShapePainter sp = ShapePainter::icon(ShapeType::roundBar);
    const QImage image = render(sp, 34, 34);
    // Face: opaque white.
    EXPECT_EQ(pixelAt(image, sp, {50, 50}), 0xFFFFFFFFu);
    // Just beyond the face toward the upper right: the translucent white layers.
    const QRgb depth = pixelAt(image, sp, {50 + 37, 50 - 37});
    EXPECT_GT(qAlpha(depth), 0);
    EXPECT_LT(qAlpha(depth), 255);
    EXPECT_EQ(qRed(depth), qAlpha(depth));    // premultiplied white
    EXPECT_EQ(qBlue(depth), qAlpha(depth));
    // Beyond the face toward the lower left: nothing.
    EXPECT_EQ(qAlpha(pixelAt(image, sp, {50 - 37, 50 + 37})), 0);
    // The top-right corner of the area stays inside the margin.
    EXPECT_EQ(qAlpha(image.pixel(33, 0)), 0);
}

TEST(ShapePainterRender, HatchingNeverLeavesTheFace)
{
    // Only the hatching, drawn over the bounding box: every pixel clear of the region stays empty
    // (the tubes' holes included), and the face itself is hatched.
    for (const ShapeType shape : kAllShapes) {
        const ShapePainter sp = ShapePainter::diagram(shape, false);
        const ShapeLayout layout = shapeLayout(shape, true, 132, 132);
        const QPainterPath region = shapeRegion(geomFor(shape), layout);
        QImage image = blank(132, 132);
        {
            // The enclosing block destroys the painter before the pixels are counted.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            sp.drawHatch(painter, region, layout.region);
        }
        int outside = 0;
        int inside = 0;
        for (int y = 0; y < 132; ++y) {
            for (int x = 0; x < 132; ++x) {
                const bool ink = qAlpha(image.pixel(x, y)) != 0;
                // The 3 by 3 square is the pixel plus one pixel on every side. Antialiased ink on
                // the rim therefore counts as inside, and only pixels with a full pixel of
                // clearance must be empty.
                if (!region.intersects(QRectF(x - 1, y - 1, 3, 3)))
                    outside += ink;
                else
                    inside += ink;
            }
        }
        EXPECT_EQ(outside, 0) << shapeTypeName(shape);
        // Without this the check above would also pass if no hatching were drawn at all.
        EXPECT_GT(inside, 30) << shapeTypeName(shape);
    }
}

// A painter that filled or hatched the bounding box instead of the region would leave ink at these
// points.
TEST(ShapePainterRender, DiagramLeavesTheOpenPartsOfTheBoxClear)
{
    // Points outside the region but inside its bounding box, where no arrow or label stands.
    struct Case { ShapeType shape; Point point; };
    const Case cases[] = {
        {ShapeType::angle, {54, 41}}, {ShapeType::angle, {80, 10}},
        {ShapeType::channel, {60, 50}}, {ShapeType::channel, {75, 30}},
        {ShapeType::beam, {80, 30}}, {ShapeType::beam, {20, 70}},
        {ShapeType::tBar, {80, 60}}, {ShapeType::tBar, {20, 90}},
        {ShapeType::hexagon, {8, 8}},
        {ShapeType::squareTube, {30, 60}},
    };
    for (const bool dark : {false, true}) {
        for (const Case& c : cases) {
            const ShapePainter sp = ShapePainter::diagram(c.shape, dark);
            const QImage image = render(sp, 132, 132);
            EXPECT_EQ(qAlpha(pixelAt(image, sp, c.point)), 0)
                << describe(sp) << " (" << c.point.x << ", " << c.point.y << ")";
        }
    }
}

TEST(ShapePainterRender, FaceIsFilledAndHatched)
{
    const ShapePainter sp = ShapePainter::diagram(ShapeType::squareBar, false);
    const QImage image = render(sp, 132, 132);
    const ShapeLayout l = shapeLayout(sp.shape, true, 132, 132);
    int fill = 0;
    int hatch = 0;
    // The inset of 3 pixels keeps the outline and its antialiased edge out of the counts.
    for (int y = static_cast<int>(l.region.top) + 3; y < l.region.bottom - 3; ++y) {
        for (int x = static_cast<int>(l.region.left) + 3; x < l.region.right - 3; ++x) {
            // The fill is opaque, so premultiplying leaves it unchanged and a direct comparison
            // works. A pixel of any other colour, including a faint antialiased edge of a line,
            // goes to the hatch count.
            const QRgb p = image.pixel(x, y);
            EXPECT_EQ(qAlpha(p), 255);
            (p == sp.fill.rgba() ? fill : hatch) += 1;
        }
    }
    EXPECT_GT(fill, hatch);   // thin lines over the face
    EXPECT_GT(hatch, 500);
}

TEST(ShapePainterRender, ZeroLengthArrowDrawsNoHeads)
{
    const ShapePainter sp = ShapePainter::diagram(ShapeType::beam, false);
    const QPointF a(20, 20);
    {
        QImage image = blank(40, 40);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // This offset is about 0.0057 long and the one in the second block is 0.02, so the two
        // calls enclose the length below which heads are left out. A short stub of line within 2
        // pixels of the start is still allowed.
        sp.drawArrow(painter, a, a + QPointF(0.004, 0.004));
        painter.end();
        EXPECT_EQ(inkAwayFrom(image, a, 2), 0);
    }
    {
        // Just above the limit both heads are drawn, each 5 long, pointing outward.
        QImage image = blank(40, 40);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        sp.drawArrow(painter, a, a + QPointF(0.02, 0));
        painter.end();
        EXPECT_GT(inkAwayFrom(image, a, 2), 6);
        // The head whose tip is at 20 points left, so its body runs right to 25 and covers pixel
        // 23. The other has its tip at 20.02 and runs left to about 15, covering pixel 16. Pixel
        // 26 lies past both.
        EXPECT_GT(qAlpha(image.pixel(23, 20)), 0);
        EXPECT_GT(qAlpha(image.pixel(16, 20)), 0);
        EXPECT_EQ(qAlpha(image.pixel(26, 20)), 0);
    }
}

TEST(ShapePainterRender, ArrowHeadsSitAtBothEnds)
{
    const ShapePainter sp = ShapePainter::diagram(ShapeType::beam, false);
    QImage image = blank(60, 20);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A y of 10.5 is the centre of pixel row 10. The 1.2 line then spans 9.9 to 11.1: row 10 is
    // fully covered and shows the exact alpha, 0.85 × 255 rounded to 217, while rows 9 and 11 are
    // only touched. That makes three inked rows at most.
    sp.drawArrow(painter, QPointF(10, 10.5), QPointF(50, 10.5));
    painter.end();
    // Next to the tips the heads are 2 or more pixels tall; in the middle only the 1.2 line.
    const auto columnInk = [&image](int x) {
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            ink += qAlpha(image.pixel(x, y)) != 0;
        return ink;
    };
    // Columns 13 and 46 both start 3 to 4 pixels in from the tips at 10 and 50, where the heads
    // have already widened.
    EXPECT_GE(columnInk(13), 4);
    EXPECT_GE(columnInk(46), 4);
    EXPECT_LE(columnInk(30), 3);
    EXPECT_EQ(qAlpha(image.pixel(30, 10)), 217);   // labelColor at 0.85
}

TEST(ShapePainterRender, OutlineIsNeverThinnerThanOnePixel)
{
    // An icon at 34 asks for 0.408; at a device pixel ratio of 3 the outline alone (transparent face
    // and layers) must still cover one logical pixel per pixel of circumference, not 0.408.
    ShapePainter sp = ShapePainter::icon(ShapeType::roundBar, QColor::fromRgba(0xFFFF0000),
                                         QColor(Qt::transparent));
    // With the face cleared as well, the outline is the only thing left that adds to the sum.
    sp.fill = QColor(Qt::transparent);
    const QImage image = render(sp, 34, 34, 3);
    // Sums painted area in logical pixels: at a ratio of 3 each device pixel is a ninth of one,
    // weighted by its alpha.
    double coverage = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            coverage += qAlpha(image.pixel(x, y)) / 255.0 / 9;
    const double circumference = 2 * M_PI * 45 * 0.272;
    EXPECT_NEAR(coverage, circumference * 1.0, circumference * 0.1);
}

TEST(ShapePainterRender, LabelsAreBoldCentredAndInTheLabelColour)
{
    QImage image = blank(100, 100);
    const QFont font = labelFont(12.54, &image);
    EXPECT_EQ(font.weight(), QFont::Bold);
    // The tolerance accepts a font system that rounds to whole pixels, since both 12 and 13 are
    // within 0.6.
    EXPECT_NEAR(QFontInfo(font).pixelSize(), 12.54, 0.6);
    const QFontMetricsF metrics(font, &image);
    EXPECT_GT(metrics.height(), 12.54);
    EXPECT_LT(metrics.height(), 12.54 * 1.5);

    const ShapePainter sp = ShapePainter::diagram(ShapeType::hexagon, true);
    {
        QPainter painter(&image);
        sp.drawLabel(painter, QStringLiteral("AF"), QPointF(50, 40), 12.54);
    }
    // The bounds start inverted, so the first inked pixel sets all four. If nothing is drawn,
    // right stays at -1.
    int left = 100, right = -1, top = 100, bottom = -1, maxAlpha = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            if (alpha == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            maxAlpha = std::max(maxAlpha, alpha);
        }
    }
    // Stops the test here when there is no ink, because the inverted bounds would make the checks
    // below meaningless.
    ASSERT_GE(right, 0);
    // The 1 accounts for the width of the last pixel: ink from 43 to 56 covers 43 to 57, whose
    // middle is 50.
    EXPECT_NEAR((left + right + 1) / 2.0, 50, 1.5);
    EXPECT_NEAR((top + bottom + 1) / 2.0, 40, 1.5);
    EXPECT_GE(right - left + 1, 14);          // two bold capitals
    // An exact match needs at least one fully covered pixel, and text painted twice would exceed
    // it.
    EXPECT_EQ(maxAlpha, 0xB3);                // labelColor unchanged, white at 70 %
}

TEST(ShapePainterRender, IconsStayInsideTheirSquare)
{
    // The icon's margin and depth keep face, layers and outline off the tile's edge.
    for (const int size : {28, 34, 40}) {
        for (const ShapeType shape : kAllShapes) {
            const ShapePainter sp = ShapePainter::icon(shape);
            const QImage image = render(sp, size, size);
            int edgeInk = 0;
            for (int i = 0; i < size; ++i) {
                // Corner pixels are counted twice, which does no harm because the expected sum is
                // zero.
                edgeInk += qAlpha(image.pixel(i, 0)) != 0;
                edgeInk += qAlpha(image.pixel(i, size - 1)) != 0;
                edgeInk += qAlpha(image.pixel(0, i)) != 0;
                edgeInk += qAlpha(image.pixel(size - 1, i)) != 0;
            }
            EXPECT_EQ(edgeInk, 0) << describe(sp) << " at " << size;
        }
    }
}

// On the tile at 1× (34 px), every icon differs from every other in a good number of clearly
// different pixels: the rebar's ribs must show on its face, or it is the round bar.
TEST(ShapeIcons, AllTwelveCanBeToldApartAtOneX)
{
    const auto onTile = [](ShapeType shape) {
        QImage image(34, 34, QImage::Format_ARGB32_Premultiplied);
        // An opaque tile is needed because the icons are compared by the lightness seen on it, not
        // by their alpha.
        image.fill(QColor(0x00, 0xA4, 0xC2));
        QPainter painter(&image);
        ShapePainter::icon(shape).paint(painter, 34, 34);
        return image;
    };
    std::vector<QImage> icons;
    for (ShapeType shape : kAllShapes)
        icons.push_back(onTile(shape));
    for (std::size_t a = 0; a < icons.size(); ++a) {
        // Starting at a + 1 compares each pair once, 66 pairs for twelve icons, and never an icon
        // with itself.
        for (std::size_t b = a + 1; b < icons.size(); ++b) {
            int differing = 0;
            for (int y = 0; y < 34; ++y) {
                for (int x = 0; x < 34; ++x) {
                    const QColor p = icons[a].pixelColor(x, y);
                    const QColor q = icons[b].pixelColor(x, y);
                    // Lightness runs from 0 to 255. The bare tile has (194 + 0) / 2 = 97 and the
                    // white face 255, so face against tile differs by 158, while slight
                    // antialiasing differences stay under 60.
                    if (std::abs(p.lightness() - q.lightness()) > 60)
                        ++differing;
                }
            }
            // 20 pixels are under 2 % of the 1156 on the tile, enough to demand a visible feature
            // without asking for a different outline.
            EXPECT_GE(differing, 20) << shapeTypeName(kAllShapes[a]) << " and " << shapeTypeName(kAllShapes[b]);
        }
    }
}

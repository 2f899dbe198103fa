/*
 * Checks the items that draw shapes in QML at three levels: how a value becomes a shape type,
 * which painter the item's properties lead to and how often that asks for a repaint, and which
 * pixels come out. The fixture holds the QML engine, builds a small scene from text and finds its
 * items by objectName. The tests then change properties on the root or the item and compare
 * painters and repaint counts. Pixel tests first put the root into a window and wait until it is
 * exposed, since the grabbed image is what they read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <QPainter>

#include "widgets/shape_icon.h"

using namespace velmora;

namespace {

// GoogleTest makes a new fixture for each test, so no engine state carries over. Objects from
// create() are held by locals in the test body and are therefore gone before the engine is
// destroyed.
class ShapeItemTest : public ::testing::Test {
protected:
    // Lets "import Velmora" in the test scenes be looked up among the compiled-in resources.
    ShapeItemTest() { engine.addImportPath(QStringLiteral("qrc:/")); }

    // Creates the QML text's root object; fails the test on any error.
    std::unique_ptr<QObject> create(const char* qml)
    {
        QQmlComponent component(&engine);
        component.setData(QByteArray(qml), QUrl(QStringLiteral("qrc:/shape_item_test.qml")));
        // create() hands ownership to the caller and gives null on an error. EXPECT records the
        // failure but does not stop, so null can be returned and callers assert on the root before
        // using it.
        std::unique_ptr<QObject> root(component.create());
        EXPECT_TRUE(root) << component.errorString().toStdString();
        return root;
    }

    // The pointer stays owned by the QML tree, so it is valid only while the root lives. ASSERT
    // cannot be used in a function that returns a value, so a missing item comes back as null and
    // the caller has to check.
    template <typename T>
    static T* child(QObject* root, const char* name)
    {
        T* item = root->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        return item;
    }

    QQmlEngine engine;
};

// Renders a window holding the item and returns the colour under a design point of its drawing.
QRgb renderedPixel(QQuickWindow& window, const ShapeItem& item, bool annotated, Point design)
{
    // Grabs anew on each call, so a property changed just before is in the picture.
    const QImage image = window.grabWindow();
    // The item must have a known shape, because the optional is dereferenced unchecked. The
    // annotated flag has to match the item's kind, true for a diagram and false for an icon, or
    // the design point lands elsewhere.
    const ShapeLayout l = shapeLayout(*item.shapeType(), annotated, item.width(), item.height());
    const Point p = l.map(design);
    const QPointF inWindow = item.mapToScene(QPointF(p.x, p.y));
    // Item and scene positions are in logical pixels, the image in device pixels: at a ratio of 2,
    // x = 50.3 is read from column 100.
    const qreal dpr = image.devicePixelRatio();
    return image.pixel(static_cast<int>(std::floor(inWindow.x() * dpr)),
                       static_cast<int>(std::floor(inWindow.y() * dpr)));
}

} // namespace

TEST(ShapeItemShape, AcceptsAnIdOrACatalogueIndex)
{
    // Text counts as an id, matched with its case, and never as an index, so "1" fails while the
    // number 1 works. A double passes if it is whole, and true is refused although QVariant could
    // convert it to 1.
    struct Case { QVariant value; std::optional<ShapeType> expected; };
    const Case cases[] = {
        {QStringLiteral("flatBar"), ShapeType::flatBar},
        {QStringLiteral("rebar"), ShapeType::rebar},
        {1, ShapeType::flatBar},
        {9, ShapeType::beam},
        {2.0, ShapeType::roundBar},
        {QStringLiteral("FlatBar"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("1"), std::nullopt},
        {12, std::nullopt},
        {-1, std::nullopt},
        {1.5, std::nullopt},
        {true, std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shapeTypeFromVariant(c.value), c.expected) << c.value.toString().toStdString();
}

TEST_F(ShapeItemTest, QmlUsageOfTheScreens)
{
    auto root = create(R"(
        import QtQuick
        import Velmora
        Item {
            ShapeIcon { objectName: "listIcon"; shape: "flatBar"; size: 34 }
            ShapeIcon { objectName: "gridIcon"; shape: 6; size: 40 }
            ShapeDiagram { objectName: "diagram"; shape: "beam"; size: 132; dark: true }
            ShapeIcon { objectName: "unknown"; shape: "girder"; size: 28 }
        })");
    ASSERT_TRUE(root);
    auto* list = child<ShapeIcon>(root.get(), "listIcon");
    auto* grid = child<ShapeIcon>(root.get(), "gridIcon");
    auto* diagram = child<ShapeDiagram>(root.get(), "diagram");
    auto* unknown = child<ShapeIcon>(root.get(), "unknown");
    ASSERT_TRUE(list && grid && diagram && unknown);

    EXPECT_EQ(list->width(), 34);
    EXPECT_EQ(list->height(), 34);
    EXPECT_EQ(list->color().rgba(), 0xFFFFFFFFu);
    // The colour is written alpha first: 0x66 is 102 of 255, white at 40 %.
    EXPECT_EQ(list->depthColor().rgba(), 0x66FFFFFFu);
    EXPECT_EQ(list->currentPainter(), ShapePainter::icon(ShapeType::flatBar));
    EXPECT_EQ(grid->implicitWidth(), 40);
    EXPECT_EQ(grid->currentPainter(), ShapePainter::icon(ShapeType::hexagon));
    EXPECT_EQ(diagram->width(), 132);
    EXPECT_EQ(diagram->currentPainter(), ShapePainter::diagram(ShapeType::beam, true));
    // The first painter is built once from all initial values, not once per property.
    EXPECT_EQ(diagram->repaintRequests(), 1);
    // An unknown id leaves nothing to paint, yet the property still reads back what was set.
    EXPECT_EQ(unknown->currentPainter(), std::nullopt);
    EXPECT_EQ(unknown->property("shape").toString(), QStringLiteral("girder"));
}

TEST_F(ShapeItemTest, RepaintsOnlyWhenThePainterChanges)
{
    auto root = create(R"(
        import QtQuick
        import Velmora
        Item {
            property bool darkTheme: false
            property var shapeId: "beam"
            ShapeDiagram { objectName: "diagram"; shape: parent.shapeId; size: 132; dark: parent.darkTheme }
        })");
    ASSERT_TRUE(root);
    auto* diagram = child<ShapeDiagram>(root.get(), "diagram");
    ASSERT_TRUE(diagram);
    // Later checks count from here, so they measure the changes alone and not the creation.
    const int initial = diagram->repaintRequests();
    EXPECT_EQ(diagram->currentPainter(), ShapePainter::diagram(ShapeType::beam, false));

    // A rebuild with equal values: the same painter, no repaint.
    root->setProperty("shapeId", 9);   // the beam by its index
    EXPECT_EQ(diagram->repaintRequests(), initial);
    diagram->setSizeValue(140);
    EXPECT_EQ(diagram->repaintRequests(), initial);

    // The theme turns dark: other colours, one repaint.
    root->setProperty("darkTheme", true);
    EXPECT_EQ(diagram->repaintRequests(), initial + 1);
    EXPECT_EQ(diagram->currentPainter(), ShapePainter::diagram(ShapeType::beam, true));
    EXPECT_EQ(diagram->currentPainter()->fill.rgba(), 0xFF12303Au);

    root->setProperty("shapeId", "tBar");
    EXPECT_EQ(diagram->repaintRequests(), initial + 2);
    root->setProperty("shapeId", "no such shape");
    // Losing the painter is a change too: the old drawing has to go.
    EXPECT_EQ(diagram->repaintRequests(), initial + 3);
    EXPECT_EQ(diagram->currentPainter(), std::nullopt);
    root->setProperty("shapeId", "");
    EXPECT_EQ(diagram->repaintRequests(), initial + 3);   // still nothing to draw
}

TEST(ShapeIconRepaint, EqualColoursDoNotRepaint)
{
    // Made without QML, so the first setter already builds a painter, and each later one that
    // changes it adds a repaint at once.
    ShapeIcon icon;
    icon.setShape(QStringLiteral("roundTube"));
    EXPECT_EQ(icon.repaintRequests(), 1);
    icon.setColor(QColor(QStringLiteral("#ffffff")));
    icon.setDepthColor(QColor(255, 255, 255, 0x66));
    EXPECT_EQ(icon.repaintRequests(), 1);
    icon.setDepthColor(QColor(255, 255, 255, 0x80));
    EXPECT_EQ(icon.repaintRequests(), 2);
    EXPECT_EQ(icon.currentPainter()->accent.rgba(), 0x80FFFFFFu);
    icon.setColor(QColor(Qt::black));
    EXPECT_EQ(icon.repaintRequests(), 3);
    EXPECT_EQ(icon.currentPainter()->stroke, QColor(Qt::black));
    EXPECT_EQ(icon.currentPainter()->labelColor.rgba(), 0xFF007A93u) << "inner lines keep a colour of their own";
}

TEST_F(ShapeItemTest, RenderedDiagramFollowsTheTheme)
{
    auto root = create(R"(
        import QtQuick
        import Velmora
        Item {
            width: 300; height: 200
            property bool darkTheme: false
            ShapeDiagram { objectName: "diagram"; x: 10; y: 20; shape: "squareBar"; size: 132; dark: parent.darkTheme }
            ShapeIcon { objectName: "icon"; x: 200; y: 20; shape: "roundTube"; size: 40 }
        })");
    ASSERT_TRUE(root);
    auto* diagram = child<ShapeDiagram>(root.get(), "diagram");
    auto* icon = child<ShapeIcon>(root.get(), "icon");
    ASSERT_TRUE(diagram && icon);

    // Declared after the root and so destroyed before it. setParentItem makes the window show the
    // item but leaves its ownership with the root pointer.
    QQuickWindow window;
    window.resize(300, 200);
    window.setColor(Qt::black);
    qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A point of the face between hatch lines: find one that shows the light fill.
    const Point facePoints[] = {{30, 30}, {31, 30}, {32, 30}, {33, 30}, {34, 30}, {35, 30}};
    // A negative x means not found; the candidates start at 30, so none can be mistaken for it.
    Point face{-1, -1};
    for (Point p : facePoints) {
        if (renderedPixel(window, *diagram, true, p) == 0xFFE3F6FAu) {
            face = p;
            break;
        }
    }
    ASSERT_NE(face.x, -1) << "no plain face pixel found";
    EXPECT_EQ(renderedPixel(window, *icon, false, {50, 86}), 0xFFFFFFFFu);   // the tube's wall
    EXPECT_EQ(renderedPixel(window, *icon, false, {50, 50}), 0xFF000000u);   // the bore: background

    root->setProperty("darkTheme", true);
    // The same point still lies between hatch lines, as the theme changes the colours and not the
    // layout.
    EXPECT_EQ(renderedPixel(window, *diagram, true, face), 0xFF12303Au);
}

TEST(ShapeDiagramSurface, HoldsEveryLabelAtTheDiagramSizes)
{
    // Some labels reach a few pixels past the 132 square (the beam's "tf", the "H" arrows' labels);
    // the surface around the item must hold all of them, at any size from the smallest font up.
    const ShapeDiagram item;
    // Rounded down, so the margin tested is never wider than the item's own.
    const int bleed = static_cast<int>(item.bleed());
    ASSERT_GT(bleed, 0);
    for (const int size : {80, 100, 132, 200}) {
        for (const ShapeDef& def : shapeDefs()) {
            const int full = size + 2 * bleed;
            QImage image(full, full, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                // The inner block ends the painter before the pixels are read.
                QPainter painter(&image);
                // Puts the drawing's origin where the item's corner lies within its larger
                // surface.
                painter.translate(bleed, bleed);
                ShapePainter::diagram(def.type, true).paint(painter, size, size);
            }
            // Ink cut off by the surface's border would leave non-transparent pixels in its
            // outermost rows or columns. Corners are counted twice, which does not matter when the
            // sum must be 0.
            int edgeInk = 0;
            for (int i = 0; i < full; ++i) {
                edgeInk += qAlpha(image.pixel(i, 0)) != 0;
                edgeInk += qAlpha(image.pixel(i, full - 1)) != 0;
                edgeInk += qAlpha(image.pixel(0, i)) != 0;
                edgeInk += qAlpha(image.pixel(full - 1, i)) != 0;
            }
            EXPECT_EQ(edgeInk, 0) << def.id() << " at " << size;
        }
    }
    EXPECT_EQ(ShapeIcon().bleed(), 0);   // icons never leave their square
}

TEST_F(ShapeItemTest, DiagramLabelsPastTheSquareAreShown)
{
    auto root = create(R"(
        import QtQuick
        import Velmora
        Item {
            width: 220; height: 180
            ShapeDiagram { objectName: "diagram"; x: 40; y: 20; shape: "beam"; size: 132; dark: true }
        })");
    ASSERT_TRUE(root);
    auto* diagram = child<ShapeDiagram>(root.get(), "diagram");
    ASSERT_TRUE(diagram);
    QQuickWindow window;
    window.resize(220, 180);
    window.setColor(Qt::black);
    qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Without an alpha channel, pixel() reports alpha as 0xFF, so comparing with opaque black
    // tests the colour alone.
    const QImage image = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = image.devicePixelRatio();
    // The "tf" label is centred 14 pixels left of its arrow, which stands at the margin: part of it
    // lies left of the item and must be there.
    int ink = 0;
    // Scans the ten logical pixels left of the item, which starts at x = 40, along its upper 60.
    // Nothing else in the scene draws there, so a pixel that is not black comes from the diagram.
    for (int y = static_cast<int>(20 * dpr); y < static_cast<int>(80 * dpr); ++y)
        for (int x = static_cast<int>(30 * dpr); x < static_cast<int>(40 * dpr); ++x)
            ink += image.pixel(x, y) != 0xFF000000u;
    EXPECT_GT(ink, 0);
}

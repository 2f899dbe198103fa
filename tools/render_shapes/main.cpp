// Renders every shape icon and diagram into contact sheets, to look at them as a user would:
//   icons-1.png, icons-2.png                     white icons on the home screen's gradient tiles
//   diagrams-light-1.png, diagrams-light-2.png   diagrams at 132 on white cards
//   diagrams-dark-1.png, diagrams-dark-2.png     diagrams at 132 on dark cards
//   diagrams-bounds-1.png, diagrams-bounds-2.png the same with the item's 132 square marked
//   detail.png                                   a few diagrams and icons enlarged
//   items.png                                    the real QML items (ShapeIcon, ShapeDiagram) in a window
// into /tmp/velmora-shots, six shapes per sheet, at three device pixels per logical pixel. The sheets
// clip every drawing as its item does: an icon to its square, a diagram to its square plus the bleed.
// An optional argument replaces the output folder. Not run by the tests.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <memory>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "core/shape_def.h"
#include "widgets/shape_icon.h"
#include "widgets/shape_painter.h"

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace velmora;

namespace {

constexpr int kPixelRatio = 3;

QImage sheet(int width, int height, QColor background, int pixelRatio = kPixelRatio)
{
    QImage image(width * pixelRatio, height * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(background);
    return image;
}

void caption(QPainter& painter, const QRectF& box, const QString& text, QColor color,
             Qt::Alignment align = Qt::AlignHCenter)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, align | Qt::AlignTop, text);
}

// A drawing as its item shows it: clipped to the item's surface (its square plus the bleed).
void drawItem(QPainter& painter, const ShapePainter& shapePainter, QPointF topLeft, int size)
{
    const qreal bleed = shapePainter.annotated ? ShapeDiagram().bleed() : ShapeIcon().bleed();
    painter.save();
    painter.translate(topLeft);
    painter.setClipRect(QRectF(-bleed, -bleed, size + 2 * bleed, size + 2 * bleed));
    shapePainter.paint(painter, size, size);
    painter.restore();
}

bool save(const QImage& image, const QString& path)
{
    if (!image.save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << path << "\n";
    return true;
}

// Six shapes of the catalogue, from `first`.
std::vector<ShapeDef> sixShapes(int first)
{
    return {shapeDefs().begin() + first, shapeDefs().begin() + first + 6};
}

bool renderIcons(const QString& folder, int part)
{
    struct Row { const char* name; int tile; int icon; double radius; };
    const Row rows[] = {{"list: tile 52, icon 34", 52, 34, 12},
                        {"grid: tile 60, icon 40", 60, 40, 14},
                        {"history: tile 44, icon 28", 44, 28, 10}};
    const int cell = 84;
    const int rowHeight = 100;
    const std::vector<ShapeDef> shapes = sixShapes(part * 6);
    QImage image = sheet(cell * static_cast<int>(shapes.size()) + 20, rowHeight * 3 + 20, QColor(0xF4F7F8));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int r = 0; r < 3; ++r) {
        const Row& row = rows[r];
        caption(painter, QRectF(10, 10 + r * rowHeight - 2, 300, 14), QString::fromLatin1(row.name),
                QColor(0x55606A), Qt::AlignLeft);
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const double x = 10 + i * cell + (cell - row.tile) / 2.0;
            const double y = 10 + r * rowHeight + 16;
            const QRectF tile(x, y, row.tile, row.tile);
            QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
            gradient.setColorAt(0, QColor(0x00B8D8));
            gradient.setColorAt(1, QColor(0x0090AC));
            QPainterPath rounded;
            rounded.addRoundedRect(tile, row.radius, row.radius);
            painter.fillPath(rounded, gradient);
            const double inset = (row.tile - row.icon) / 2.0;
            drawItem(painter, ShapePainter::icon(shapes[i].type), tile.topLeft() + QPointF(inset, inset),
                     row.icon);
            caption(painter, QRectF(10 + i * cell, y + row.tile + 4, cell, 14),
                    QString::fromStdString(shapes[i].name), QColor(0x55606A));
        }
    }
    painter.end();
    return save(image, folder + QStringLiteral("/icons-%1.png").arg(part + 1));
}

bool renderDiagrams(const QString& folder, const QString& name, int part, bool dark, bool bounds)
{
    const int card = 180;
    const int gap = 12;
    const int columns = 3;
    const std::vector<ShapeDef> shapes = sixShapes(part * 6);
    const int rows = (static_cast<int>(shapes.size()) + columns - 1) / columns;
    QImage image = sheet(columns * (card + gap) + gap, rows * (card + gap) + gap,
                         dark ? QColor(0x0E141B) : QColor(0xECEFF1));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const double x = gap + (i % columns) * (card + gap);
        const double y = gap + (i / columns) * (card + gap);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(x, y, card, card), 12, 12);
        painter.fillPath(rounded, dark ? QColor(0x1A2430) : QColor(0xFFFFFF));
        const QPointF origin(x + (card - 132) / 2.0, y + 14);
        if (bounds) {
            painter.save();
            painter.setPen(QPen(QColor(0xFF4081), 0.5, Qt::DashLine));
            painter.drawRect(QRectF(origin, QSizeF(132, 132)));
            painter.restore();
        }
        drawItem(painter, ShapePainter::diagram(shapes[i].type, dark), origin, 132);
        caption(painter, QRectF(x, y + card - 24, card, 14), QString::fromStdString(shapes[i].name),
                dark ? QColor(0x9AA7B2) : QColor(0x55606A));
    }
    painter.end();
    return save(image, folder + QStringLiteral("/%1-%2.png").arg(name).arg(part + 1));
}

bool renderDetail(const QString& folder)
{
    const ShapeType diagrams[] = {ShapeType::sheet, ShapeType::beam, ShapeType::rebar};
    const ShapeType icons[] = {ShapeType::roundTube, ShapeType::beam, ShapeType::hexagon};
    const int pixelRatio = 6;
    QImage image = sheet(3 * 190, 190 + 70, QColor(0xFFFFFF), pixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        drawItem(painter, ShapePainter::diagram(diagrams[i], false), QPointF(29 + i * 190, 29), 132);
        const QRectF tile(10 + i * 190, 195, 52, 52);
        QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
        gradient.setColorAt(0, QColor(0x00B8D8));
        gradient.setColorAt(1, QColor(0x0090AC));
        QPainterPath rounded;
        rounded.addRoundedRect(tile, 12, 12);
        painter.fillPath(rounded, gradient);
        drawItem(painter, ShapePainter::icon(icons[i]), tile.topLeft() + QPointF(9, 9), 34);
    }
    painter.end();
    return save(image, folder + QStringLiteral("/detail.png"));
}

// The QML items themselves, as the home screen and the calculator use them.
bool renderItems(const QString& folder)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Velmora
        Rectangle {
            width: 640; height: 420; color: "#ECEFF1"
            Row {
                x: 16; y: 16; spacing: 12
                Repeater {
                    model: ["sheet", "flatBar", "roundBar", "roundTube", "squareBar", "squareTube",
                            "hexagon", "angle", "channel", "beam", "tBar", "rebar"]
                    Rectangle {
                        required property string modelData
                        width: 40; height: 40; radius: 10
                        gradient: Gradient {
                            GradientStop { position: 0; color: "#00B8D8" }
                            GradientStop { position: 1; color: "#0090AC" }
                        }
                        ShapeIcon { anchors.centerIn: parent; shape: parent.modelData; size: 28 }
                    }
                }
            }
            Row {
                x: 16; y: 90; spacing: 16
                Repeater {
                    model: [["beam", false], ["tBar", false], ["beam", true], ["squareTube", true]]
                    Rectangle {
                        required property var modelData
                        width: 140; height: 300; radius: 12
                        color: modelData[1] ? "#1A2430" : "#FFFFFF"
                        ShapeDiagram {
                            x: 4; y: 24
                            shape: parent.modelData[0]; size: 132; dark: parent.modelData[1]
                        }
                        Rectangle {
                            x: 4; y: 180; width: 132; height: 100; radius: 6
                            color: parent.modelData[1] ? "#263340" : "#F1F4F6"
                        }
                    }
                }
            }
        })", QUrl(QStringLiteral("qrc:/render_shapes.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* item = qobject_cast<QQuickItem*>(root.get());
    if (item == nullptr) {
        QTextStream(stderr) << component.errorString() << "\n";
        return false;
    }
    QQuickWindow window;
    window.resize(640, 420);
    item->setParentItem(window.contentItem());
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.isExposed() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return save(window.grabWindow(), folder + QStringLiteral("/items.png"));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The items' window is rendered at the sheets' pixel ratio too.
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", QByteArray::number(kPixelRatio));
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/velmora-shots");
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "cannot create " << folder << "\n";
        return 1;
    }
    bool ok = true;
    for (int part = 0; part < 2; ++part) {
        ok = ok && renderIcons(folder, part) &&
             renderDiagrams(folder, QStringLiteral("diagrams-light"), part, false, false) &&
             renderDiagrams(folder, QStringLiteral("diagrams-dark"), part, true, false) &&
             renderDiagrams(folder, QStringLiteral("diagrams-bounds"), part, false, true);
    }
    ok = ok && renderDetail(folder) && renderItems(folder);
    return ok ? 0 : 1;
}

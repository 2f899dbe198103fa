#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace velmora {

// Parses SVG path data (commands M L H V C S Q T Z, absolute and relative) into a path.
// Unknown commands end the parse; what was read before is kept.
QPainterPath pathFromSvg(const char* data);

// A monochrome icon from the program's small built-in set, drawn on a 24 × 24 design grid.
class AppIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit AppIcon(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    static QPainterPath iconPath(const QString& name);  // empty for an unknown name
    void paint(QPainter* painter) override;

signals:
    void nameChanged();
    void colorChanged();

private:
    QString m_name;
    QColor m_color = Qt::black;
};

} // namespace velmora

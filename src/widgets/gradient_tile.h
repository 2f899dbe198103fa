#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace velmora {

// A rounded square filled with a diagonal gradient, top-left to bottom-right (the shape tiles).
class GradientTile : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)

public:
    explicit GradientTile(QQuickItem* parent = nullptr);

    QColor startColor() const { return m_start; }
    void setStartColor(const QColor& c);
    QColor endColor() const { return m_end; }
    void setEndColor(const QColor& c);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);

    void paint(QPainter* painter) override;

signals:
    void appearanceChanged();

private:
    QColor m_start{0x00, 0xB8, 0xD8};
    QColor m_end{0x00, 0x90, 0xAC};
    qreal m_radius = 12;
};

} // namespace velmora

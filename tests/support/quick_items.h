#pragma once

#include <QPoint>
#include <QQuickItem>
#include <QString>
#include <QtQuickTest/quicktest.h>

namespace velmora::test {

// Walks the visual tree: items made by views and the StackView have no QObject parent.
inline QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Where a click on the item lands as it is drawn: the layout waiting for the next frame (rows
// just made, still on top of each other) settles first.
inline QPoint centreOf(const QQuickItem* item)
{
    if (item->window())
        QQuickTest::qWaitForPolish(item->window());
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace velmora::test

#include "platform/accessibility.h"

#include <QAccessible>
#include <algorithm>
#include <cmath>
#include <QQuickItem>
#include <QQuickWindow>

// Qt 6.4 has no public way to refine the description of a Qt Quick item; its own one is
// extended here, so everything it does right stays as it is.
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuickTemplates2/private/qquickoverlay_p.h>
#include <QtQuickTemplates2/private/qquickoverlay_p_p.h>
#include <QtQuickTemplates2/private/qquickpopup_p.h>
#include <QtQuickTemplates2/private/qquickpopupitem_p_p.h>

namespace velmora::platform {

namespace {

QQuickPopup* popupOf(QQuickItem* item)
{
    if (!item->inherits("QQuickPopupItem"))
        return nullptr;
    return static_cast<QQuickPopupItemPrivate*>(QQuickItemPrivate::get(item))->popup;
}

bool isInside(const QQuickItem* item, const QQuickItem* ancestor)
{
    for (const QQuickItem* p = item; p; p = p->parentItem()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

class AccessibleItem : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QAccessible::Role role() const override
    {
        // A Label sets its role back to static text when a screen reader starts after it was
        // made; headings carry a mark of their own that stays.
        if (item()->property("accessibleHeading").toBool())
            return QAccessible::Heading;
        // A field that picks from a list it filters (a text field by its type) is a combo box.
        if (item()->property("accessibleComboBox").toBool())
            return QAccessible::ComboBox;
        // A drop-down's list is a list, not a dialog.
        if (QQuickPopup* popup = popupOf(item());
            popup && ((popup->parent() && popup->parent()->inherits("QQuickComboBox"))
                      || popup->property("accessibleList").toBool()))
            return QAccessible::List;
        return QAccessibleQuickItem::role();
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleQuickItem::state();
        // Qt 6.4 reports a disabled control as enabled.
        if (!item()->isEnabled()) {
            st.disabled = true;
            st.focusable = false;
        }
        if (!st.invisible && (clippedAway() || behindModal())) {
            st.invisible = true;
            st.offscreen = true;
        }
        return st;
    }

    // Hidden items are not offered at all, so an alert needs no `ignored` binding that would
    // swallow the moment it shows.
    int childCount() const override { return int(shownChildren().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAccessibleInterface*> children = shownChildren();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return int(shownChildren().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

    QRect rect() const override
    {
        const QRect full = QAccessibleQuickItem::rect();
        if (full.isEmpty() || !item()->window())
            return full;
        // Only the part that shows: a click on a position given here must reach this item.
        const QRectF visible = visibleSceneRect();
        if (visible.isEmpty())
            return QRect(full.topLeft(), QSize());
        const QPoint origin = item()->window()->mapToGlobal(QPoint(0, 0));
        return visible.toAlignedRect().translated(origin).intersected(full);
    }

    QString text(QAccessible::Text type) const override
    {
        QString text = QAccessibleQuickItem::text(type);
        if (type == QAccessible::Value && QAccessibleQuickItem::role() == QAccessible::ComboBox)
            return item()->property("displayText").toString();
        if (type == QAccessible::Value && item()->property("accessibleComboBox").toBool())
            return item()->property("text").toString();
        // A list that drops down from a control carries that control's name.
        if (type == QAccessible::Name && text.isEmpty()) {
            if (QQuickPopup* popup = popupOf(item())) {
                const QString title = popup->property("title").toString();
                if (!title.isEmpty())
                    return title;
                if (auto* owner = qobject_cast<QQuickItem*>(popup->parent())) {
                    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(owner))
                        return a->text(QAccessible::Name);
                }
            }
        }
        return text;
    }

protected:
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The current entry of a drop-down is its text, as with any other field.
        if (type == QAccessible::TextInterface
            && (QAccessibleQuickItem::role() == QAccessible::ComboBox || item()->property("accessibleComboBox").toBool()))
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleQuickItem::interface_cast(type);
    }

private:
    QList<QAccessibleInterface*> shownChildren() const
    {
        QList<QAccessibleInterface*> shown;
        const int n = QAccessibleQuickItem::childCount();
        for (int i = 0; i < n; ++i) {
            QAccessibleInterface* c = QAccessibleQuickItem::child(i);
            auto* childItem = c ? qobject_cast<QQuickItem*>(c->object()) : nullptr;
            // A scroll indicator only draws where a list is; readers call it "unknown".
            if (c && (!childItem || (childItem->isVisible() && !childItem->inherits("QQuickScrollIndicator"))))
                shown << c;
        }
        // Lists and dialogs in reading order: views keep their delegates in the order they were
        // made, and a dialog holds its buttons before its title.
        if (role() == QAccessible::List || item()->inherits("QQuickPopupItem")) {
            const auto top = [](QAccessibleInterface* a) {
                auto* it = qobject_cast<QQuickItem*>(a->object());
                return it ? std::lround(it->mapToScene(QPointF(0, it->height() / 2)).y()) : 0L;
            };
            std::stable_sort(shown.begin(), shown.end(), [&](QAccessibleInterface* a, QAccessibleInterface* b) {
                return top(a) < top(b);
            });
        }
        return shown;
    }

    // The part of the item inside every clipping ancestor and the window, in scene coordinates.
    QRectF visibleSceneRect() const
    {
        QQuickItem* it = item();
        QRectF r = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
        if (QQuickWindow* w = it->window())
            r = r.intersected(QRectF(0, 0, w->width(), w->height()));
        for (QQuickItem* p = it->parentItem(); p && !r.isEmpty(); p = p->parentItem()) {
            if (p->clip())
                r = r.intersected(p->mapRectToScene(QRectF(0, 0, p->width(), p->height())));
        }
        return r;
    }

    bool clippedAway() const
    {
        QQuickItem* it = item();
        // Items without a size of their own (layout helpers) are judged by their children.
        if (it->width() <= 0 || it->height() <= 0)
            return false;
        return visibleSceneRect().isEmpty();
    }

    // While a modal dialog is open, only it and the lists it opens are in front of the user.
    bool behindModal() const
    {
        QQuickWindow* w = item()->window();
        QQuickOverlay* overlay = w ? QQuickOverlay::overlay(w) : nullptr;
        if (!overlay)
            return false;
        bool modal = false;
        bool inPopup = false;
        for (QQuickPopup* popup : QQuickOverlayPrivate::get(overlay)->allPopups) {
            if (!popup->isVisible())
                continue;
            modal = modal || popup->isModal();
            inPopup = inPopup || isInside(item(), popup->popupItem());
        }
        return modal && !inPopup;
    }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible)
        return nullptr;
    return new AccessibleItem(item);
}

} // namespace

void installAccessibility()
{
    // Factories installed later are asked first; Qt Quick's own is installed when its library loads.
    QAccessible::installFactory(&accessibleFactory);
}

} // namespace velmora::platform

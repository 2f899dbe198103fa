import QtQuick
import Velmora

// Keeps whatever has the keyboard focus inside `flickable` wholly in view, its focus ring
// included: when the focus moves (by Tab, arrow keys or the program) and when the layout moves
// the focused item (a result appearing above it, a smaller window).
Item {
    id: keeper
    required property Flickable flickable
    property real margin: 12

    width: 0
    height: 0

    function ensure() {
        const item = keeper.Window.activeFocusItem

        const view = keeper.flickable
        if (!item || !view || !view.visible || view.height <= 0)
            return
        let p = item
        while (p && p !== view.contentItem)
            p = p.parent
        if (!p)
            return
        const r = item.mapToItem(view.contentItem, 0, 0, item.width, item.height)
        let y = view.contentY
        if (r.y + r.height + margin > y + view.height)
            y = r.y + r.height + margin - view.height
        if (r.y - margin < y)
            y = r.y - margin
        const contentHeight = view.contentHeight >= 0 ? view.contentHeight : view.contentItem.childrenRect.height
        y = Math.max(view.originY, Math.min(y, view.originY + contentHeight - view.height))
        if (y !== view.contentY)
            view.contentY = y
    }

    // After the layout has settled.
    Timer {
        id: settle
        interval: 0
        onTriggered: keeper.ensure()
    }
    readonly property Item focusItem: Window.activeFocusItem
    onFocusItemChanged: settle.restart()
    Connections {
        target: keeper.flickable
        function onContentHeightChanged() { settle.restart() }
        function onHeightChanged() { settle.restart() }
        function onVisibleChanged() { settle.restart() }
    }
}

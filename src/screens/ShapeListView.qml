import QtQuick
import QtQuick.Controls
import Velmora

// The home list: one card per shape, reorderable by the drag handles or Ctrl+Up/Down.
ListView {
    id: list
    objectName: "shapeList"
    property HomeScreenState home
    readonly property real rowHeight: 80
    // True while a drop is committed: the model's move replaces the rows' own animations.
    property bool settling: false
    // The row whose handle is being dragged.
    property ShapeListRow dragRow: null

    clip: true
    focus: true
    activeFocusOnTab: true
    keyNavigationEnabled: true
    topMargin: 8
    bottomMargin: 12
    model: home ? home.shapes : null
    boundsBehavior: Flickable.StopAtBounds
    // Rows beyond the window are made when scrolled to, not before the first frame.
    cacheBuffer: 0
    Accessible.name: "Shapes"
    Accessible.ignored: !visible
    Accessible.role: Accessible.List

    ScrollBar.vertical: ScrollBar { Accessible.ignored: !visible }

    moveDisplaced: settling ? null : keyMove
    // The arrow keys bring the new row into view at once.
    highlightMoveDuration: 0

    // A row held near the top or bottom edge scrolls the list, faster the closer it gets.
    Timer {
        interval: 16
        repeat: true
        running: list.dragRow !== null
        onTriggered: {
            const row = list.dragRow
            const top = row.follow()
            const edge = 56
            const lowest = list.originY - list.topMargin
            const highest = Math.max(lowest, list.originY + list.contentHeight + list.bottomMargin - list.height)
            let step = 0
            if (top < edge)
                step = -Math.ceil((edge - top) / 4)
            else if (top + row.height - 10 > list.height - edge)
                step = Math.ceil((top + row.height - 10 - (list.height - edge)) / 4)
            const next = Math.max(lowest, Math.min(highest, list.contentY + step))
            if (next !== list.contentY) {
                list.contentY = next
                row.follow()
            }
        }
    }

    Transition {
        id: keyMove
        NumberAnimation { properties: "y"; duration: 150; easing.type: Easing.OutCubic }
    }

    Keys.onReturnPressed: home.open(currentIndex)
    Keys.onEnterPressed: home.open(currentIndex)
    Keys.onSpacePressed: home.open(currentIndex)
    Keys.onUpPressed: (event) => {
        if ((event.modifiers & Qt.ControlModifier) && currentIndex > 0) {
            const from = currentIndex
            home.move(from, from - 1)
            currentIndex = from - 1
        } else {
            event.accepted = false
        }
    }
    Keys.onDownPressed: (event) => {
        if ((event.modifiers & Qt.ControlModifier) && currentIndex < count - 1) {
            const from = currentIndex
            home.move(from, from + 2)
            currentIndex = from + 1
        } else {
            event.accepted = false
        }
    }

    delegate: ShapeListRow {}
}

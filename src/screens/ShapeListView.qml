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
    Accessible.role: Accessible.List

    ScrollBar.vertical: ScrollBar {}

    moveDisplaced: settling ? null : keyMove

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

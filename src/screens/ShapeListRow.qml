import QtQuick
import QtQuick.Controls
import Velmora

// One row of the home list: tile, name, drag handle.
Item {
    id: row
    required property int index
    required property string shapeId
    required property string name
    required property HomeScreenState home
    readonly property var view: ListView.view
    readonly property bool dragging: dragArea.active
    // Steps aside while another row is dragged past; dropTo is read so the binding follows drags.
    readonly property int shift: home.dropTo >= -1 ? home.displacement(index) : 0

    width: view ? view.width : 0
    height: 80
    z: dragging ? 10 : 0
    // The row is what the list's cursor moves to: it takes the focus, so screen readers follow it.
    Accessible.role: Accessible.ListItem
    Accessible.name: name
    Accessible.selectable: true
    Accessible.selected: ListView.isCurrentItem
    Accessible.onPressAction: home.open(index)

    Item {
        id: slot
        width: row.width
        height: row.height
        y: row.shift * row.height
        Behavior on y {
            enabled: !row.view.settling
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }

        // A plain card with a tap handler: much lighter than a styled delegate, and a list shows many.
        Rectangle {
            id: card
            objectName: "shapeCard_" + row.shapeId
            // Rows stay readable in a wide window: at most 760 wide, centred.
            width: Math.min(row.width - 32, 760)
            x: (row.width - width) / 2
            y: 5
            height: row.height - 10
            radius: AppState.cardRadius
            color: AppState.card
            border.width: row.keyboardCurrent ? 2 : 0
            border.color: AppState.focusOutline
            // Lifted while dragged: a shadow sets it above the rows it passes. The shadow's file is
            // read the first time a row is lifted, so start-up loads none of Material's effects.
            layer.enabled: row.dragging
            layer.effect: row.dragging ? Qt.createComponent("DragShadow.qml") : null

            // Hover and press: a tint of the accent, visible on the card in both themes.
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: AppState.focusOutline
                opacity: tap.pressed ? 0.14 : hover.hovered && !row.dragging ? 0.07 : 0
            }

            HoverHandler {
                id: hover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                id: tap
                // The handle only drags: a click on it opens nothing.
                onTapped: (eventPoint) => {
                    if (eventPoint.position.x >= handle.x)
                        return
                    row.view.currentIndex = row.index
                    row.home.open(row.index)
                }
            }

            ShapeTile {
                id: tile
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                shape: row.shapeId
                tileSize: 52
                iconSize: 34
            }
            Label {
                anchors.left: tile.right
                anchors.leftMargin: 14
                anchors.right: handle.left
                anchors.verticalCenter: parent.verticalCenter
                text: row.name
                Accessible.ignored: !visible
                color: AppState.text
                font.pixelSize: 16
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Item {
                id: handle
                objectName: "dragHandle_" + row.shapeId
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 48
                // Read out as text: AT-SPI has no grip role, and a screen reader may skip an unknown one.
                Accessible.role: Accessible.StaticText
                Accessible.name: row.handleTip
                Accessible.ignored: !visible

                // The handle's two bars as plain rectangles: no painted texture for every row.
                Rectangle {
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -3
                    width: 16; height: 2; radius: 1
                    color: AppState.signalIcon
                }
                Rectangle {
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: 3
                    width: 16; height: 2; radius: 1
                    color: AppState.signalIcon
                }
                HoverHandler {
                    id: handleHover
                    cursorShape: dragArea.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                }
                LazyTip {
                    text: row.handleTip
                    hovered: handleHover.hovered && !dragArea.active
                }
                // Hold the list still while the handle is pressed, so the drag moves the row.
                PointHandler {
                    onActiveChanged: row.view.interactive = !active
                }
                DragHandler {
                    id: dragArea
                    target: null
                    xAxis.enabled: false
                    cursorShape: Qt.ClosedHandCursor
                    onActiveChanged: {
                        if (active) {
                            row.home.beginDrag(row.index)
                            row.grabOffset = row.pointerInView() - row.cardTopInView()
                            row.view.dragRow = row
                        } else {
                            // The rows' new places come from the model at once, not animated again.
                            row.view.dragRow = null
                            row.view.settling = true
                            card.y = 5
                            row.view.interactive = true
                            row.home.endDrag()
                            row.view.settling = false
                        }
                    }
                    onCentroidChanged: {
                        if (active)
                            row.follow()
                    }
                }
            }
        }
    }

    readonly property string handleTip: "Drag to move, or press Ctrl+Up / Ctrl+Down"
    readonly property bool keyboardCurrent: view !== null && view.activeFocus && view.currentIndex === index
                                            && AppState.keyboardNavigation
    property real grabOffset: 0

    function pointerInView() {
        return view.mapFromItem(null, 0, dragArea.centroid.scenePosition.y).y
    }
    function cardTopInView() {
        return row.y + slot.y + card.y - view.contentY
    }
    // Keeps the card under the pointer, but always inside the list's visible part, and tells the
    // drop place from where the card is; the list calls it again as it scrolls.
    function follow() {
        const top = Math.max(0, Math.min(view.height - card.height, pointerInView() - grabOffset))
        card.y = top + view.contentY - row.y - slot.y
        home.dragOver(top + view.contentY + card.height / 2, row.height)
        return top
    }
}

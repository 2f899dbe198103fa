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

    width: view ? view.width : 0
    height: 80
    z: dragging ? 10 : 0

    // Where the dragged row would land.
    Rectangle {
        visible: row.home.dragFrom >= 0 && row.home.dropTo === row.index
                 && row.home.dropTo !== row.home.dragFrom && row.home.dropTo !== row.home.dragFrom + 1
        width: card.width - 8
        x: card.x + 4
        y: -1.5
        height: 3
        radius: 1.5
        color: AppState.primary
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
        color: tap.pressed ? Qt.darker(AppState.card, AppState.dark ? 0.8 : 1.04)
                           : hover.hovered ? Qt.darker(AppState.card, AppState.dark ? 0.9 : 1.02) : AppState.card
        border.width: row.view && row.view.activeFocus && row.view.currentIndex === row.index ? 2 : 0
        border.color: AppState.primary
        Accessible.name: row.name
        Accessible.role: Accessible.ListItem
        Accessible.onPressAction: row.home.open(row.index)

        HoverHandler { id: hover }
        TapHandler {
            id: tap
            onTapped: {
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

            // The handle's two bars as plain rectangles: no painted texture for every row.
            Column {
                anchors.centerIn: parent
                spacing: 4
                Repeater {
                    model: 2
                    Rectangle { width: 16; height: 2; radius: 1; color: AppState.signal }
                }
            }
            // Hold the list still while the handle is pressed, so the drag moves the row.
            PointHandler {
                onActiveChanged: row.view.interactive = !active
            }
            DragHandler {
                id: dragArea
                target: card
                xAxis.enabled: false
                onActiveChanged: {
                    if (active) {
                        row.home.beginDrag(row.index)
                    } else {
                        card.y = 5
                        row.view.interactive = true
                        row.home.endDrag()
                    }
                }
                onTranslationChanged: {
                    if (active)
                        row.home.dragOver(row.y + card.y + card.height / 2, row.height)
                }
            }
        }
    }
}

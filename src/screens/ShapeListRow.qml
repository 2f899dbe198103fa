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
            color: tap.pressed ? Qt.darker(AppState.card, AppState.dark ? 0.8 : 1.04)
                               : hover.hovered ? Qt.darker(AppState.card, AppState.dark ? 0.9 : 1.02) : AppState.card
            border.width: row.dragging ? 1.5 : row.view && row.view.activeFocus && row.view.currentIndex === row.index ? 2 : 0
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
                Rectangle {
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -3
                    width: 16; height: 2; radius: 1
                    color: AppState.signal
                }
                Rectangle {
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: 3
                    width: 16; height: 2; radius: 1
                    color: AppState.signal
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
                            // The rows' new places come from the model at once, not animated again.
                            row.view.settling = true
                            card.y = 5
                            row.view.interactive = true
                            row.home.endDrag()
                            row.view.settling = false
                        }
                    }
                    onTranslationChanged: {
                        if (active)
                            row.home.dragOver(row.y + slot.y + card.y + card.height / 2, row.height)
                    }
                }
            }
        }
    }
}

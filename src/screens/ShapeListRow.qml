import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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

    ItemDelegate {
        id: card
        objectName: "shapeCard_" + row.shapeId
        // Rows stay readable in a wide window: at most 760 wide, centred.
        width: Math.min(row.width - 32, 760)
        x: (row.width - width) / 2
        y: 5
        height: row.height - 10
        focusPolicy: Qt.NoFocus
        padding: 0
        contentItem: Item {}
        Accessible.name: row.name
        Accessible.role: Accessible.ListItem
        onClicked: {
            row.view.currentIndex = row.index
            row.home.open(row.index)
        }

        background: Rectangle {
            radius: AppState.cardRadius
            color: card.down ? Qt.darker(AppState.card, AppState.dark ? 0.8 : 1.04) : AppState.card
            border.width: row.view && row.view.activeFocus && row.view.currentIndex === row.index ? 2 : 0
            border.color: AppState.primary
        }

        RowLayout {
            anchors.fill: parent
            spacing: 14

            ShapeTile {
                Layout.leftMargin: 12
                shape: row.shapeId
                tileSize: 52
                iconSize: 34
            }
            Label {
                Layout.fillWidth: true
                text: row.name
                color: AppState.text
                font.pixelSize: 16
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Item {
                objectName: "dragHandle_" + row.shapeId
                Layout.preferredWidth: 48
                Layout.fillHeight: true

                AppIcon {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    name: "drag_handle"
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
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// One card of the home grid: tile above, name below on at most two lines.
Item {
    id: cell
    required property int index
    required property string shapeId
    required property string name
    required property HomeScreenState home
    readonly property var view: GridView.view
    readonly property real side: view ? view.cellWidth - 10 : 0

    width: view ? view.cellWidth : 0
    height: view ? view.cellHeight : 0

    ItemDelegate {
        id: card
        objectName: "shapeCard_" + cell.shapeId
        width: cell.side
        height: cell.side / 1.05
        focusPolicy: Qt.NoFocus
        padding: 8
        contentItem: Item {}
        Accessible.name: cell.name
        onClicked: {
            cell.view.currentIndex = cell.index
            cell.home.open(cell.index)
        }

        background: Rectangle {
            radius: AppState.cardRadius
            color: card.down ? Qt.darker(AppState.card, AppState.dark ? 0.8 : 1.04) : AppState.card
            border.width: cell.view && cell.view.activeFocus && cell.view.currentIndex === cell.index ? 2 : 0
            border.color: AppState.primary
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 8
            spacing: 8

            Item { Layout.fillHeight: true }
            ShapeTile {
                Layout.alignment: Qt.AlignHCenter
                shape: cell.shapeId
                tileSize: 60
                iconSize: 40
            }
            Label {
                Layout.fillWidth: true
                text: cell.name
                color: AppState.text
                font.pixelSize: 14
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Item { Layout.fillHeight: true }
        }
    }
}

import QtQuick
import QtQuick.Controls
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

        // Tiles sit at the same height in every card, whether the name takes one line or two.
        ShapeTile {
            id: tile
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(6, parent.height * 0.42 - height / 2)
            shape: cell.shapeId
            tileSize: 60
            iconSize: 40
        }
        Label {
            anchors.top: tile.bottom
            anchors.topMargin: 8
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 16
            text: cell.name
            color: AppState.text
            font.pixelSize: 14
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}

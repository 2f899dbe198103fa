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
    readonly property real side: view ? view.cellW : 0
    readonly property bool keyboardCurrent: view !== null && view.activeFocus && view.currentIndex === index
                                            && AppState.keyboardNavigation

    width: view ? view.cellW + view.gap : 0
    height: view ? view.cellHeight : 0
    transform: Translate { x: cell.view ? cell.view.cellX(cell.index) : 0 }
    // The cell is what the grid's cursor moves to: it takes the focus, so screen readers follow it.
    Accessible.role: Accessible.ListItem
    Accessible.name: name
    Accessible.selectable: true
    Accessible.selected: GridView.isCurrentItem
    Accessible.onPressAction: home.open(index)

    ItemDelegate {
        id: card
        objectName: "shapeCard_" + cell.shapeId
        width: cell.side
        height: cell.view ? cell.view.cellH : 0
        focusPolicy: Qt.NoFocus
        padding: 8
        contentItem: Item {}
        Accessible.ignored: true
        onClicked: {
            cell.view.currentIndex = cell.index
            cell.home.open(cell.index)
        }

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: AppState.cardRadius
            color: AppState.card
            border.width: cell.keyboardCurrent ? 2 : 0
            border.color: AppState.focusOutline
            // Hover and press: a tint of the accent, visible on the card in both themes.
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: AppState.focusOutline
                opacity: card.down ? 0.14 : card.hovered ? 0.07 : 0
            }
        }

        // Tile and two lines of name as one block, centred: tiles sit at the same height in every
        // card, whether the name takes one line or two.
        ShapeTile {
            id: tile
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(12, (parent.height - (60 + 8 + 2 * cell.view.nameLine)) / 2)
            shape: cell.shapeId
            tileSize: 60
            iconSize: 40
        }
        Label {
            Accessible.ignored: !visible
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

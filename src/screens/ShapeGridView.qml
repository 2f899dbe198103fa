import QtQuick
import QtQuick.Controls
import Velmora

// The home grid: as many columns as fit with cells at most 190 wide, 1.05 wide per 1 high, 10 apart,
// in a block at most as wide as the list's cards and centred like them. A cell is never lower than
// its tile and two lines of name need.
GridView {
    id: grid
    objectName: "shapeGrid"
    property HomeScreenState home

    readonly property real gap: 10
    readonly property real pad: Math.max(16, (width - 760) / 2)
    readonly property real usable: width - 2 * pad
    readonly property int columns: Math.max(1, Math.ceil((usable + gap) / (190 + gap)))
    readonly property real cellW: Math.floor((usable - (columns - 1) * gap) / columns)
    // Tile 60 with 12 above, 8 between, two lines of name, 12 below.
    readonly property real nameLine: Math.ceil(nameMetrics.height)
    readonly property real cellH: Math.max(Math.floor(cellW / 1.05), 12 + 60 + 8 + 2 * nameLine + 12)

    FontMetrics {
        id: nameMetrics
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }

    clip: true
    focus: true
    activeFocusOnTab: true
    keyNavigationEnabled: true
    model: home ? home.shapes : null
    boundsBehavior: Flickable.StopAtBounds
    Accessible.name: "Shapes"
    Accessible.ignored: !visible
    Accessible.role: Accessible.List
    flickableDirection: Flickable.VerticalFlick
    topMargin: 12
    bottomMargin: 12
    // The view counts its columns from its whole width, margins or not, and not again when only
    // they change: each column gets an equal share of the width, and a cell sets its card where
    // the centred block puts it (cellX).
    cellWidth: Math.floor(width / columns)
    cellHeight: cellH + gap
    function cellX(index) {
        const column = index % columns
        return pad + column * (cellW + gap) - column * cellWidth
    }

    // The arrow keys bring the new card into view at once.
    highlightMoveDuration: 0

    ScrollBar.vertical: ScrollBar { Accessible.ignored: !visible }

    Keys.onReturnPressed: home.open(currentIndex)
    Keys.onEnterPressed: home.open(currentIndex)
    Keys.onSpacePressed: home.open(currentIndex)

    delegate: ShapeGridCell {}
}

import QtQuick
import QtQuick.Controls
import Velmora

// The home grid: as many columns as fit with cells at most 190 wide, 1.05 wide per 1 high, 10 apart.
GridView {
    id: grid
    objectName: "shapeGrid"
    property HomeScreenState home

    readonly property real gap: 10
    readonly property real pad: 16
    readonly property real usable: width - 2 * pad
    readonly property int columns: Math.max(1, Math.ceil((usable + gap) / (190 + gap)))
    readonly property real cellW: Math.floor((usable - (columns - 1) * gap) / columns)

    clip: true
    focus: true
    activeFocusOnTab: true
    keyNavigationEnabled: true
    model: home ? home.shapes : null
    boundsBehavior: Flickable.StopAtBounds
    Accessible.name: "Shapes"
    leftMargin: pad
    // Each cell carries its gap on the right, so the last column's gap may use the margin.
    rightMargin: pad - gap
    topMargin: 12
    bottomMargin: 12
    cellWidth: cellW + gap
    cellHeight: cellW / 1.05 + gap

    ScrollBar.vertical: ScrollBar {}

    Keys.onReturnPressed: home.open(currentIndex)
    Keys.onEnterPressed: home.open(currentIndex)
    Keys.onSpacePressed: home.open(currentIndex)

    delegate: ShapeGridCell {}
}

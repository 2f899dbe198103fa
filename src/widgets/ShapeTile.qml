import QtQuick
import Velmora

// A shape on its coloured tile: rounded square, diagonal gradient, white icon.
GradientTile {
    id: tile
    property var shape
    property real tileSize: 52
    property real iconSize: 34

    width: tileSize
    height: tileSize
    radius: tileSize * 0.25
    startColor: AppState.tileStart
    endColor: AppState.tileEnd

    ShapeIcon {
        anchors.centerIn: parent
        shape: tile.shape
        size: tile.iconSize
    }
}

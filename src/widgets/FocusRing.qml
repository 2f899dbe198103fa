import QtQuick
import Velmora

// A clearly visible ring around the control that has keyboard focus.
Rectangle {
    property bool shown: false
    anchors.fill: parent
    anchors.margins: 1
    color: "transparent"
    border.width: 2
    border.color: AppState.primary
    visible: shown
}

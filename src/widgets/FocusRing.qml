import QtQuick
import Velmora

// The keyboard focus ring of a control: drawn above it, outside any shadow layer, and only while
// the user moves by keyboard. `inset` below 0 sets it outside the control's edge.
Rectangle {
    id: ring
    // A control: anything with visualFocus.
    required property var target
    property real inset: -4
    property real cornerRadius: 8
    // What counts as focused: the control's keyboard focus, or a menu's current entry.
    property bool active: target.visualFocus === true
    property color colour: AppState.focusOutline

    anchors.fill: target
    anchors.margins: inset
    z: 100
    radius: cornerRadius
    color: "transparent"
    border.width: 2
    border.color: colour
    visible: active && AppState.keyboardNavigation
    Accessible.ignored: true
}

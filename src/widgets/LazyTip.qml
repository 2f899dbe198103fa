import QtQuick
import Velmora

// A tooltip made the first time it is wanted: most controls are never hovered, and start-up does
// not pay for a popup per control. Fills its control, so the tip stands where the control is.
Loader {
    id: lazy
    property string text
    property bool hovered
    property bool keyboardFocus
    property bool made: false

    anchors.fill: parent
    active: made
    source: Qt.resolvedUrl("Tip.qml")  // beside this file, whoever uses it
    onHoveredChanged: made = made || hovered
    onKeyboardFocusChanged: made = made || keyboardFocus
    Binding { target: lazy.item; property: "text"; value: lazy.text; when: lazy.status === Loader.Ready }
    Binding { target: lazy.item; property: "hovered"; value: lazy.hovered; when: lazy.status === Loader.Ready }
    Binding { target: lazy.item; property: "keyboardFocus"; value: lazy.keyboardFocus; when: lazy.status === Loader.Ready }
}

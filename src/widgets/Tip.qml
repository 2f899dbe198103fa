import QtQuick
import QtQuick.Controls
import Velmora

// A tooltip in the snack bar's colours: the style's grey box leaves dark text at 3.5:1 in the
// light theme; these reach AA in both themes.
ToolTip {
    id: tip
    // Shown on hover after a pause, at once for keyboard focus.
    property bool hovered
    property bool keyboardFocus
    visible: (hovered || keyboardFocus) && text.length > 0
    delay: hovered ? 500 : 0
    contentItem: Text {
        text: tip.text
        font.pixelSize: 13
        color: AppState.snackText
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        color: AppState.snackBackground
        radius: 4
    }
}

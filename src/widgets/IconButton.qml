import QtQuick
import QtQuick.Templates as T
import Velmora

// A title-bar icon button: tooltip on hover and keyboard focus, the tooltip as accessible name.
// Built on the template with a plain round highlight, so the title bar needs no styled ripple.
T.ToolButton {
    id: control
    property string iconName
    property string tip
    property color iconColor: AppState.titleBarText
    // The focus ring's colour: the accent, or what stands out on a surface of another colour.
    property color ringColor: AppState.focusOutline

    implicitWidth: 44
    implicitHeight: 44
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: tip
    Accessible.role: Accessible.Button
    Accessible.ignored: !visible

    LazyTip {
        text: control.tip
        hovered: control.hovered
        keyboardFocus: control.visualFocus && AppState.keyboardNavigation
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: width / 2
        color: control.iconColor
        opacity: control.down ? 0.18 : control.hovered ? 0.08 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            width: 24
            height: 24
            name: control.iconName
            color: control.iconColor
        }
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    // A clearly visible ring while the button has keyboard focus.
    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: control.ringColor
        visible: control.visualFocus && AppState.keyboardNavigation
    }
}

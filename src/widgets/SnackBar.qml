import QtQuick
import QtQuick.Controls
import Velmora

// The transient message at the foot of the window. A new message replaces the shown one.
// Loaded by address with the first message, filling the window. It goes above what the current
// screen keeps clear (SnackHost.keepClear) when it would cover it there.
Item {
    id: host
    readonly property rect avoid: SnackHost.keepClear
    readonly property real bottomMargin: {
        const naturalTop = host.height - 16 - bar.height
        const covers = avoid.height > 0 && avoid.y < host.height - 16 && avoid.y + avoid.height > naturalTop
        return covers ? Math.max(16, host.height - avoid.y + 8) : 16
    }
    Rectangle {
        id: bar
        objectName: "snackBar"
        width: Math.min(parent.width - 24, Math.max(280, message.implicitWidth + 64 + (action.visible ? action.implicitWidth + 8 : 0)))
        height: Math.max(48, message.implicitHeight + 24)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: host.bottomMargin
        radius: 8
        color: AppState.snackBackground
        visible: SnackHost.text.length > 0
        opacity: visible ? 1 : 0
        Accessible.role: Accessible.AlertMessage
        Accessible.name: SnackHost.text

        Label {
            id: message
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: action.visible ? action.left : close.visible ? close.left : parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: SnackHost.text
            color: AppState.snackText
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        // The message's action ("Undo"), when it has one.
        TextButton {
            id: action
            objectName: "snackAction"
            anchors.right: close.visible ? close.left : parent.right
            anchors.rightMargin: close.visible ? 4 : 8
            anchors.verticalCenter: parent.verticalCenter
            visible: SnackHost.actionText.length > 0
            text: SnackHost.actionText
            textColor: AppState.snackText
            onClicked: SnackHost.act()
        }
        IconButton {
            id: close
            objectName: "snackDismiss"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            // A failure that stands until it is resolved cannot be closed.
            visible: SnackHost.dismissable
            iconName: "close"
            iconColor: AppState.snackText
            tip: "Dismiss"
            // The accent is too close to the message's dark (or light) ground to show the focus.
            ringColor: AppState.snackText
            onClicked: SnackHost.dismiss()
        }

        // Stays while the pointer rests on it or the keyboard focus is on it, so it can be read
        // and its action taken.
        HoverHandler { id: hover }
        Timer {
            id: timeout
            objectName: "snackTimeout"
            // Longer with an action, so there is time to take it.
            interval: SnackHost.actionText.length > 0 ? 8000 : 4000
            onTriggered: {
                if (SnackHost.standing)
                    return  // stays until it is resolved or closed
                if (hover.hovered || action.activeFocus || close.activeFocus)
                    restart()
                else
                    SnackHost.dismiss()
            }
        }
        // Ctrl+Z takes a shown Undo from anywhere; a text field keeps Ctrl+Z for its own text.
        Shortcut {
            sequences: ["Ctrl+Z"]
            enabled: bar.visible && SnackHost.actionText === "Undo"
            onActivated: SnackHost.act()
        }
        Connections {
            target: SnackHost
            function onMessageChanged() {
                if (SnackHost.text.length > 0 && !SnackHost.standing)
                    timeout.restart()
                else
                    timeout.stop()
            }
        }
        Component.onCompleted: if (!SnackHost.standing) timeout.restart()
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Velmora

// A title-bar icon button: tooltip on hover and keyboard focus, the tooltip as accessible name.
ToolButton {
    id: control
    property string iconName
    property string tip
    property color iconColor: AppState.titleBarText

    implicitWidth: 44
    implicitHeight: 44
    focusPolicy: Qt.StrongFocus
    Accessible.name: tip
    Accessible.role: Accessible.Button

    ToolTip.visible: (hovered || visualFocus) && tip.length > 0
    ToolTip.delay: hovered ? 500 : 0
    ToolTip.text: tip

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            width: 24
            height: 24
            name: control.iconName
            color: control.iconColor
        }
    }

    FocusRing {
        shown: control.visualFocus
        radius: width / 2
    }
}

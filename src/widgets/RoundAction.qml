import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import QtQuick.Templates as T
import Velmora

// A square 52 × 52 action button with rounded corners, a centred icon in the accent colour and a
// tooltip that is also its accessible name. With a text it is as wide as it is given, the text
// beside the icon.
T.AbstractButton {
    id: control
    property string iconName
    property string tip

    implicitWidth: 52
    implicitHeight: 52
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: tip
    Accessible.role: Accessible.Button
    Accessible.onPressAction: control.clicked()

    Tip {
        text: control.tip
        hovered: control.hovered
        keyboardFocus: control.visualFocus && AppState.keyboardNavigation
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    // Above the shadow layer: inside it, the ring would be cut to the button's own square.
    FocusRing { target: control; cornerRadius: 20 }

    background: Rectangle {
        radius: 16
        color: AppState.card
        layer.enabled: true
        layer.effect: ElevationEffect { elevation: control.down ? 1 : control.hovered ? 4 : 2 } // qmllint disable unqualified

        // Press and hover feedback, clipped to the rounded square.
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: AppState.emphasisText
            opacity: control.down ? 0.20 : control.hovered ? 0.10 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
    }

    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 10
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                name: control.iconName
                color: AppState.emphasisText
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.text.length > 0
                text: control.text
                color: AppState.emphasisText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
        }
    }
}

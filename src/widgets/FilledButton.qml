import QtQuick
import QtQuick.Controls.Material.impl
import QtQuick.Templates as T
import Velmora

// The filled, emphasised button (CALCULATE, Add): the text keeps AA contrast on the fill.
T.Button {
    id: control
    implicitWidth: Math.max(88, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: 52
    leftPadding: 20
    rightPadding: 20
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 15
    font.weight: Font.DemiBold
    font.letterSpacing: 0.6
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    // Above the shadow layer: inside it, the ring would be cut to the button's own square.
    FocusRing { target: control; cornerRadius: 20 }

    background: Rectangle {
        radius: 16
        color: AppState.filledButton
        layer.enabled: true
        layer.effect: ElevationEffect { elevation: control.down ? 1 : control.hovered ? 4 : 2 } // qmllint disable unqualified
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppState.onFilledButton
            opacity: control.down ? 0.18 : control.hovered ? 0.10 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
    }
    contentItem: Text {
        text: control.text
        font: control.font
        color: AppState.onFilledButton
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}

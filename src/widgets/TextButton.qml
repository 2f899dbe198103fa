import QtQuick
import QtQuick.Templates as T
import Velmora

// A dialog's plain text button (Cancel, Later, Licences): accent text, a tint on hover and press,
// and the common focus ring.
T.Button {
    id: control
    // On a surface of another colour (the snack), a colour that stands out there.
    property color textColor: AppState.emphasisText
    implicitWidth: Math.max(64, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: 40
    leftPadding: 14
    rightPadding: 14
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 15
    font.weight: Font.DemiBold
    font.capitalization: Font.MixedCase
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    FocusRing { target: control; cornerRadius: 22; colour: control.textColor }

    background: Rectangle {
        radius: 20
        color: Qt.alpha(control.textColor, control.down ? 0.18 : control.hovered ? 0.10 : 0)
        Behavior on color { ColorAnimation { duration: 120 } }
    }
    contentItem: Text {
        text: control.text
        font: control.font
        color: control.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}

import QtQuick
import QtQuick.Controls
import Velmora

// An on/off switch drawn in the program's own colours: the stock one's pale track and knob vanish
// on a light card. Off: an outlined track and a knob in the secondary text colour; on: a filled
// track in the accent with a knob in the card colour. Both read at 3:1 or better in either theme.
Switch {
    id: control
    hoverEnabled: true
    padding: 6
    spacing: 0
    implicitWidth: 44 + leftPadding + rightPadding
    implicitHeight: 24 + topPadding + bottomPadding

    // qmllint disable deferred-property-id
    indicator: Rectangle {
        implicitWidth: 44
        implicitHeight: 24
        x: control.leftPadding
        y: (control.height - height) / 2
        radius: height / 2
        color: control.checked ? AppState.focusOutline : "transparent"
        border.width: 2
        border.color: control.checked ? AppState.focusOutline : AppState.inputOutline

        // Hover and press: a soft halo around the knob.
        Rectangle {
            anchors.centerIn: knob
            width: 34
            height: 34
            radius: 17
            color: AppState.focusOutline
            opacity: control.pressed ? 0.18 : control.hovered ? 0.1 : 0
        }
        Rectangle {
            id: knob
            width: control.checked ? 16 : 12
            height: width
            radius: width / 2
            x: control.checked ? parent.width - width - 4 : 6
            anchors.verticalCenter: parent.verticalCenter
            color: control.checked ? AppState.card : AppState.textSecondary
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
    // qmllint enable deferred-property-id
    contentItem: Item {}

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    FocusRing { target: control; inset: 0; cornerRadius: height / 2 }
}

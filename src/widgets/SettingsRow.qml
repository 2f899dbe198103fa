import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Velmora

// A row of the settings list: an optional icon, a title with an optional line below it, and a
// control at the right end. A row with `clickable` set acts as a button (click, Enter, Space); any
// other row is only its parts to a screen reader (the label and the control named after it).
T.AbstractButton {
    id: row
    property string iconName
    property string subtitle
    property bool clickable: false
    property bool wrapText: false  // a title of its own that may take several lines
    default property alias trailing: trailingSlot.data

    width: parent ? parent.width : 0
    implicitHeight: Math.max(56, textColumn.implicitHeight + 20)
    focusPolicy: clickable ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: clickable
    leftPadding: 20
    rightPadding: 16
    Accessible.name: subtitle.length > 0 ? text + ", " + subtitle : text
    Accessible.ignored: !visible || !clickable
    Keys.onReturnPressed: if (clickable) clicked()
    Keys.onEnterPressed: if (clickable) clicked()

    HoverHandler { cursorShape: row.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor }

    background: Rectangle {
        color: row.clickable && (row.down || row.hovered) ? Qt.alpha(AppState.focusOutline, row.down ? 0.14 : 0.07)
                                                           : "transparent"
        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: 6
            color: "transparent"
            border.width: 2
            border.color: AppState.focusOutline
            visible: row.visualFocus && AppState.keyboardNavigation
        }
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        implicitHeight: textColumn.implicitHeight
        AppIcon {
            id: icon
            visible: row.iconName.length > 0
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            name: row.iconName
            color: AppState.emphasisText
        }
        Column {
            id: textColumn
            anchors.left: icon.visible ? icon.right : parent.left
            anchors.leftMargin: icon.visible ? 16 : 0
            anchors.right: trailingSlot.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Label {
                width: parent.width
                text: row.text
                color: AppState.text
                font.pixelSize: 15
                elide: row.wrapText ? Text.ElideNone : Text.ElideRight
                wrapMode: row.wrapText ? Text.Wrap : Text.NoWrap
            }
            Label {
                width: parent.width
                visible: row.subtitle.length > 0
                Accessible.ignored: !visible
                text: row.subtitle
                color: AppState.textSecondary
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }
        Item {
            id: trailingSlot
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
    // qmllint enable deferred-property-id
}

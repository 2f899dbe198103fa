import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Velmora

// Offers a newer build. Only "Update" answers yes; "Later", Escape or a click outside are a no.
Dialog {
    id: dialog
    objectName: "updateDialog"
    property string body
    property bool confirmed: false
    signal answered(bool yes)

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 32)
    // Long notes scroll inside; the dialog never grows past the window.
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 48)
    padding: 24
    topPadding: 4
    bottomPadding: 0

    onOpened: updateButton.forceActiveFocus(Qt.TabFocusReason)
    onClosed: answered(confirmed)

    background: Rectangle {
        radius: 16
        color: AppState.card
        layer.enabled: true
        layer.effect: ElevationEffect { elevation: 12 }
    }
    header: Label {
        text: dialog.title
        padding: 24
        bottomPadding: 8
        font.pixelSize: 20
        font.weight: 600
        color: AppState.text
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
    }

    // qmllint disable deferred-property-id
    contentItem: Flickable {
        id: notes
        objectName: "updateNotes"
        implicitHeight: bodyText.implicitHeight
        contentHeight: bodyText.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: notes.contentHeight > notes.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            Accessible.ignored: !visible || notes.contentHeight <= notes.height
        }
        Label {
            id: bodyText
            objectName: "updateBody"
            width: notes.width - 12
            text: dialog.body
            color: AppState.textSecondary
            font.pixelSize: 15
            lineHeight: 1.15
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    // qmllint enable deferred-property-id
    footer: Item {
        implicitHeight: 68
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Button {
                objectName: "laterButton"
                text: "Later"
                flat: true
                font.capitalization: Font.MixedCase
                Material.foreground: AppState.emphasisText
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: dialog.close()
            }
            FilledButton {
                id: updateButton
                objectName: "updateButton"
                text: "Update"
                implicitHeight: 40
                font.capitalization: Font.MixedCase
                onClicked: {
                    dialog.confirmed = true
                    dialog.close()
                }
            }
        }
    }
}

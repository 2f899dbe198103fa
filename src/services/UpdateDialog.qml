import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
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

    // No button box: the style's empty one would still be read out.
    footer: Item { Accessible.ignored: true }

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
        // Marks a heading for the screen-reader layer: a Label resets its own role when a reader starts.
        readonly property bool accessibleHeading: true
    }

    // The buttons sit in the content, below the notes, so a screen reader reads the notes first.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        spacing: 0
        Flickable {
            id: notes
            objectName: "updateNotes"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: bodyText.implicitHeight
            contentHeight: bodyText.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // Shown whenever the notes are longer than the dialog, so the rest is not missed; the
            // thumb keeps 3:1 against the card.
            ScrollBar.vertical: ScrollBar {
                id: notesBar
                policy: notes.contentHeight > notes.height + 2 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                Accessible.ignored: policy === ScrollBar.AlwaysOff
                contentItem: Rectangle {
                    implicitWidth: 4
                    implicitHeight: 24
                    radius: 2
                    color: notesBar.pressed ? AppState.text : AppState.textSecondary
                }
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
        Row {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            Layout.rightMargin: -8
            spacing: 12
            TextButton {
                objectName: "laterButton"
                text: "Later"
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
    // qmllint enable deferred-property-id
}

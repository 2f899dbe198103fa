import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Velmora

// Shown while the package downloads. The download ends it; "Cancel" or Escape stops the download
// (any close the service did not make is a cancel).
Dialog {
    id: dialog
    objectName: "updateProgressDialog"
    property real progress: 0
    property string progressText: "0 %"
    property bool finishing: false   // set by the service before it closes the dialog itself
    signal cancelRequested()

    title: "Downloading update"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onClosed: {
        if (!dialog.finishing)
            dialog.cancelRequested()
    }
    onOpened: cancelButton.forceActiveFocus(Qt.TabFocusReason)
    anchors.centerIn: parent
    width: Math.min(360, (parent ? parent.width : 360) - 32)
    padding: 24
    topPadding: 4

    footer: Item {
        implicitHeight: 68
        TextButton {
            id: cancelButton
            objectName: "cancelUpdateButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "Cancel"
            onClicked: dialog.close()
        }
    }

    background: Rectangle {
        radius: 16
        color: AppState.card
        layer.enabled: true
        layer.effect: ElevationEffect { elevation: 12 }
    }
    header: Label {
        text: dialog.title
        padding: 24
        bottomPadding: 12
        font.pixelSize: 20
        font.weight: 600
        color: AppState.text
        Accessible.role: Accessible.Heading
        // Marks a heading for the screen-reader layer: a Label resets its own role when a reader starts.
        readonly property bool accessibleHeading: true
    }

    contentItem: Column {
        spacing: 12
        ProgressBar {
            objectName: "updateProgressBar"
            width: parent.width
            from: 0
            to: 1
            value: dialog.progress
            indeterminate: dialog.progress === 0
            Material.accent: AppState.focusOutline
            Accessible.name: dialog.title
        }
        Label {
            objectName: "updateProgressText"
            text: dialog.progressText
            color: AppState.text
            font.pixelSize: 15
        }
    }
}

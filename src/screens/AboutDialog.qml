import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Velmora

// About Velmora: name, version and the note on accuracy; "Licences" lists every library the
// program is built with, each with its licence text as the packages ship it.
Dialog {
    id: dialog
    property string versionText
    property var libraries: []
    property bool showingLicences: false

    title: showingLicences ? "Licences" : "Velmora"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(showingLicences ? 640 : 400, (parent ? parent.width : 400) - 32)
    height: showingLicences ? Math.min(parent ? parent.height - 48 : 600, 720) : implicitHeight
    padding: 24
    topPadding: 4
    onAboutToShow: showingLicences = false
    onOpened: closeButton.forceActiveFocus(Qt.TabFocusReason)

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
        Accessible.role: Accessible.Heading
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        implicitHeight: dialog.showingLicences ? 400 : about.implicitHeight
        Column {
            id: about
            width: parent.width
            visible: !dialog.showingLicences
            spacing: 12
            Label {
                objectName: "aboutVersion"
                text: dialog.versionText.length > 0 ? "Version " + dialog.versionText : ""
                visible: text.length > 0
                color: AppState.textSecondary
                font.pixelSize: 14
            }
            Label {
                width: parent.width
                text: "Weights use sharp-corner cross-sections and the density of the chosen material. "
                      + "Real mill sections with root radii can differ by a few percent."
                color: AppState.text
                font.pixelSize: 15
                wrapMode: Text.Wrap
                lineHeight: 1.2
            }
        }
        ScrollView {
            id: licences
            anchors.fill: parent
            visible: dialog.showingLicences
            clip: true
            contentWidth: availableWidth
            Column {
                width: licences.availableWidth
                spacing: 16
                Repeater {
                    model: dialog.showingLicences ? dialog.libraries : []
                    delegate: Column {
                        id: library
                        required property var modelData
                        width: parent.width
                        spacing: 6
                        Label {
                            width: parent.width
                            text: library.modelData.name
                                  + (library.modelData.version.length > 0 ? " " + library.modelData.version : "")
                                  + " \u2014 " + library.modelData.licence
                            color: AppState.text
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.Heading
                        }
                        TextEdit {
                            width: parent.width
                            text: library.modelData.text
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            color: AppState.textSecondary
                            font.family: "monospace"
                            font.pixelSize: 11
                            Accessible.name: library.modelData.name + " licence"
                        }
                    }
                }
            }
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
                objectName: "licencesButton"
                text: dialog.showingLicences ? "About" : "Licences"
                flat: true
                font.capitalization: Font.MixedCase
                Material.foreground: AppState.emphasisText
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: dialog.showingLicences = !dialog.showingLicences
            }
            FilledButton {
                id: closeButton
                objectName: "closeAboutButton"
                text: "Close"
                implicitHeight: 40
                font.capitalization: Font.MixedCase
                onClicked: dialog.close()
            }
        }
    }
}

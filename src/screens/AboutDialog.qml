import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Velmora

// About Velmora: name, version and the note on accuracy. "Licences" lists every library the
// program is built with; each opens its licence text as the package ships it, in a read-only text
// that the keyboard scrolls. Escape goes back one level, and closes from the first.
Dialog {
    id: dialog
    property string versionText
    property var libraries: []
    // "about", "licences" (the list) or "licence" (one text).
    property string page: "about"
    property int libraryIndex: -1
    readonly property var library: libraryIndex >= 0 && libraryIndex < libraries.length ? libraries[libraryIndex] : null

    title: page === "about" ? "Velmora" : page === "licences" ? "Licences" : library ? libraryTitle(library) : ""
    modal: true
    focus: true
    closePolicy: page === "about" ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(page === "licence" ? 640 : 420, (parent ? parent.width : 420) - 32)
    // Never taller than the window: the list and the text scroll inside.
    height: Math.min(page === "licence" ? 720 : implicitHeight, parent ? parent.height - 32 : 600)
    padding: 24
    topPadding: 4
    onAboutToShow: {
        page = "about"
        libraryIndex = -1
    }
    onOpened: closeButton.forceActiveFocus(Qt.TabFocusReason)

    function libraryTitle(lib) {
        return lib.name + (lib.version.length > 0 ? " " + lib.version : "")
    }
    // Each level puts the focus where the user goes on from, once it shows.
    function focusPage() {
        if (page === "licence") {
            licenceText.forceActiveFocus(Qt.TabFocusReason)
        } else if (page === "licences") {
            const button = libraryButtons.itemAt(Math.max(0, libraryIndex))
            if (button)
                button.forceActiveFocus(Qt.TabFocusReason)
        } else {
            licencesButton.forceActiveFocus(Qt.TabFocusReason)
        }
    }
    function showLicences() {
        page = "licences"
        focusPage()
    }
    function showLicence(index) {
        libraryIndex = index
        page = "licence"
        licenceText.cursorPosition = 0
        licenceScroll.contentItem.contentY = 0
        focusPage()
    }
    function back() {
        if (page === "licence") {
            showLicences()
        } else if (page === "licences") {
            page = "about"
            libraryIndex = -1
            focusPage()
        } else {
            close()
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
        bottomPadding: 8
        font.pixelSize: 20
        font.weight: 600
        color: AppState.text
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        // Marks a heading for the screen-reader layer: a Label resets its own role when a reader starts.
        readonly property bool accessibleHeading: true
        Accessible.name: text
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        // Escape goes back a level; on the first one the dialog's own Escape closes it.
        Keys.onEscapePressed: dialog.back()
        implicitHeight: dialog.page === "about" ? about.implicitHeight
                        : dialog.page === "licences" ? list.implicitHeight : 400
        Column {
            id: about
            width: parent.width
            visible: dialog.page === "about"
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

        // The libraries, one button each.
        Flickable {
            id: listScroll
            anchors.fill: parent
            visible: dialog.page === "licences"
            clip: true
            contentHeight: list.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: listScroll.contentHeight > listScroll.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        Column {
            id: list
            width: listScroll.width
            spacing: 4
            Repeater {
                id: libraryButtons
                model: dialog.libraries
                // qmllint disable unqualified
                delegate: ItemDelegate {
                    id: libraryButton
                    required property var modelData
                    required property int index
                    objectName: "licence_" + index
                    width: list.width
                    implicitHeight: Math.max(48, column.implicitHeight + 16)
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    text: dialog.libraryTitle(modelData)
                    Accessible.role: Accessible.Button
                    Accessible.name: text + ", " + modelData.licence
                    Accessible.onPressAction: dialog.showLicence(index)
                    KeyNavigation.down: libraryButtons.itemAt(index + 1)
                    KeyNavigation.up: libraryButtons.itemAt(index - 1)
                    Keys.onReturnPressed: dialog.showLicence(index)
                    Keys.onEnterPressed: dialog.showLicence(index)
                    onClicked: dialog.showLicence(index)
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    FocusRing { target: libraryButton; inset: 1; cornerRadius: 8 }
                    background: Rectangle {
                        radius: 8
                        color: Qt.alpha(AppState.focusOutline, libraryButton.down ? 0.18 : libraryButton.hovered ? 0.08 : 0)
                    }
                    contentItem: Column {
                        id: column
                        spacing: 2
                        Label {
                            width: parent.width
                            text: libraryButton.text
                            color: AppState.text
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }
                        Label {
                            width: parent.width
                            text: libraryButton.modelData.licence
                            color: AppState.textSecondary
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
        }
        KeepFocusInView { flickable: listScroll }

        // One licence text: read-only, scrolled by the arrows, Page Up/Down and Home/End.
        ScrollView {
            id: licenceScroll
            anchors.fill: parent
            visible: dialog.page === "licence"
            clip: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            TextArea {
                id: licenceText
                objectName: "licenceText"
                text: dialog.library ? dialog.library.text : ""
                readOnly: true
                selectByMouse: true
                selectByKeyboard: true
                wrapMode: TextEdit.Wrap
                color: AppState.textSecondary
                font.family: "monospace"
                font.pixelSize: 12
                padding: 6
                background: Rectangle {
                    color: "transparent"
                    radius: 6
                    border.width: licenceText.activeFocus && AppState.keyboardNavigation ? 2 : 0
                    border.color: AppState.focusOutline
                }
                Accessible.name: dialog.library ? dialog.library.name + " licence" : ""
                Accessible.readOnly: true
                Keys.onPressed: (event) => {
                    const view = licenceScroll.contentItem
                    const line = 40
                    const page = Math.max(line, view.height - line)
                    const bottom = Math.max(0, view.contentHeight - view.height)
                    let y = view.contentY
                    switch (event.key) {
                    case Qt.Key_Up: y -= line; break
                    case Qt.Key_Down: y += line; break
                    case Qt.Key_PageUp: y -= page; break
                    case Qt.Key_PageDown:
                    case Qt.Key_Space: y += page; break
                    case Qt.Key_Home: y = 0; break
                    case Qt.Key_End: y = bottom; break
                    default: return
                    }
                    view.contentY = Math.max(0, Math.min(bottom, y))
                    event.accepted = true
                }
            }
        }
    }
    // qmllint enable deferred-property-id

    footer: Item {
        implicitHeight: 68
        Keys.onEscapePressed: dialog.back()
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            // Room for a focus ring between the buttons.
            spacing: 12
            TextButton {
                id: licencesButton
                objectName: "licencesButton"
                text: dialog.page === "about" ? "Licences" : "Back"
                onClicked: dialog.page === "about" ? dialog.showLicences() : dialog.back()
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

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Velmora

// Every job kept: the open one first, then the others, newest first. Opening a job (or starting a
// new one) goes back to the job list, which shows it.
Page {
    id: screen
    objectName: "jobsScreen"
    Accessible.ignored: !visible
    title: "Jobs"
    background: Rectangle { color: AppState.background }

    JobsScreenState {
        id: jobs
        objectName: "jobsState"
        onOpened: screen.StackView.view.pop()
    }

    header: ScreenHeader {
        title: "Jobs"
        showBack: true
        showJobList: false
        onBackClicked: screen.StackView.view.pop()

        IconButton {
            objectName: "newListButton"
            iconName: "note_add"
            tip: "New list"
            onClicked: jobs.newList()
        }
    }

    Shortcut {
        sequences: ["Ctrl+N"]
        enabled: screen.StackView.status === StackView.Active
        onActivated: jobs.newList()
    }

    ListView {
        id: list
        objectName: "jobsList"
        anchors.fill: parent
        model: jobs
        clip: true
        focus: true
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        topMargin: 12
        bottomMargin: 12
        spacing: 10
        boundsBehavior: Flickable.StopAtBounds
        Accessible.name: "Jobs"
        Accessible.role: Accessible.List
        ScrollBar.vertical: ScrollBar { Accessible.ignored: !visible }

        // One Tab stop: Tab from the job goes into its buttons, Tab from the last button leaves the
        // list.
        Keys.onTabPressed: (event) => {
            const focused = Window.activeFocusItem
            if (currentItem && (focused === list || focused === currentItem))
                (currentItem as JobCard).enter()
            else
                jobs.leave(list)
        }
        Keys.onReturnPressed: jobs.open(currentIndex)
        Keys.onEnterPressed: jobs.open(currentIndex)
        // The job that holds the focus goes; after the mouse alone no job looks chosen.
        Keys.onDeletePressed: if (AppState.keyboardNavigation) list.deleteJob(currentIndex)
        Keys.onPressed: (event) => {
            // The arrows from inside a job's buttons: the job itself takes the focus first, so the
            // ring and the focus move together.
            if ((event.key === Qt.Key_Up || event.key === Qt.Key_Down) && event.modifiers === Qt.NoModifier
                    && currentItem && Window.activeFocusItem !== currentItem && Window.activeFocusItem !== list) {
                currentItem.forceActiveFocus(Qt.OtherFocusReason)
                event.accepted = false
                return
            }
            if (event.key === Qt.Key_F2) {
                screen.askRename(list.currentIndex)
                event.accepted = true
            }
        }
        function deleteJob(row) {
            const hadFocus = list.activeFocus
            jobs.remove(row)
            if (hadFocus)
                list.forceActiveFocus(Qt.OtherFocusReason)
        }

        // qmllint disable unqualified
        delegate: JobCard {
            jobs: jobs
            onRenameRequested: (row) => screen.askRename(row)
        }
        // qmllint enable unqualified
    }

    function askRename(row) {
        const item = list.itemAtIndex(row) as JobCard
        if (!item)
            return
        renameDialog.row = row
        renameField.text = item.name
        renameDialog.open()
    }

    Dialog {
        id: renameDialog
        objectName: "renameDialog"
        property int row: -1
        parent: Overlay.overlay
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        anchors.centerIn: parent
        width: Math.min(380, (parent ? parent.width : 380) - 32)
        padding: 24
        topPadding: 4
        title: "Rename the job"
        onOpened: {
            renameField.forceActiveFocus(Qt.TabFocusReason)
            renameField.selectAll()
        }
        onClosed: list.forceActiveFocus(Qt.OtherFocusReason)
        function applyRename() {
            jobs.rename(renameDialog.row, renameField.text)
            renameDialog.close()
        }

        background: Rectangle {
            radius: 16
            color: AppState.card
            layer.enabled: true
            layer.effect: ElevationEffect { elevation: 12 }
        }
        header: Label {
            text: renameDialog.title
            padding: 24
            bottomPadding: 8
            font.pixelSize: 20
            font.weight: 600
            color: AppState.text
            Accessible.role: Accessible.Heading
            readonly property bool accessibleHeading: true
        }
        Column {
          width: parent.width
          TextField {
            id: renameField
            objectName: "renameField"
            width: parent.width
            placeholderText: "Job name"
            Accessible.name: "Job name"
            selectByMouse: true
            maximumLength: 200
            Keys.onPressed: (event) => renameCap.keyPressed(event)
            color: AppState.text
            font.pixelSize: 16
            onAccepted: renameDialog.applyRename()
          }
          CapHint { id: renameCap; field: renameField }
        }
        footer: Item {
            implicitHeight: 68
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                TextButton {
                    objectName: "cancelRenameButton"
                    text: "Cancel"
                    onClicked: renameDialog.close()
                }
                FilledButton {
                    objectName: "confirmRenameButton"
                    text: "Rename"
                    implicitHeight: 40
                    font.capitalization: Font.MixedCase
                    onClicked: renameDialog.applyRename()
                }
            }
        }
    }
}

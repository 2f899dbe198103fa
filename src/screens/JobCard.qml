import QtQuick
import QtQuick.Controls
import Velmora

// One job of the jobs screen: its name, whether it is the open one, its date, lines and totals,
// and what can be done to it. Click or Enter opens it; F2 renames, Delete deletes (with Undo).
// One focus at a time, as on the job list: the card shows the ring while the list holds the focus
// on it; Tab enters the ringed job's own buttons.
ItemDelegate {
    id: card
    required property int index
    required property var jobId
    required property string name
    required property string date
    required property string lines
    required property string totals
    required property bool isOpen
    required property string description
    required property JobsScreenState jobs
    readonly property var view: ListView.view
    readonly property bool isCurrent: view !== null && view.currentIndex === index
    readonly property bool keyboardCurrent: isCurrent && view.activeFocus && AppState.keyboardNavigation
                                            && (Window.activeFocusItem === card || Window.activeFocusItem === view)
    signal renameRequested(int row)

    objectName: "job_" + index
    width: view ? Math.min(view.width - 32, 760) : 0
    x: view ? (view.width - width) / 2 : 0
    height: body.implicitHeight + 24
    padding: 12
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    Accessible.name: description
    Accessible.role: Accessible.ListItem
    Accessible.onPressAction: card.jobs.open(card.index)

    onClicked: card.jobs.open(card.index)
    // Tab from the job itself: its first button.
    function enter() {
        renameButton.forceActiveFocus(Qt.TabFocusReason)
    }
    function follow(focused) {
        if (focused)
            card.view.currentIndex = card.index
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    // A job that slid under the pointer (a job above it went) takes no click until it stands
    // still, so a second quick click meant for the job that went deletes nothing.
    SettleGuard {
        objectName: "settleGuard"
        anchors.fill: parent
        z: 1
        place: card.y
    }

    background: Rectangle {
        radius: AppState.cardRadius
        color: AppState.card
        border.width: card.keyboardCurrent ? 2 : card.isOpen ? 1 : 0
        border.color: card.keyboardCurrent ? AppState.focusOutline : AppState.inputOutline
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppState.focusOutline
            opacity: card.hovered ? 0.05 : 0
        }
    }

    // qmllint disable deferred-property-id
    contentItem: Row {
        id: body
        spacing: 8
        Column {
            width: parent.width - actions.width - 8
            spacing: 2
            Label {
                width: parent.width
                text: card.name
                color: AppState.text
                font.pixelSize: 16
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            Row {
                width: parent.width
                spacing: 8
                Label {
                    id: openTag
                    objectName: "openTag"
                    visible: card.isOpen
                    text: "Open"
                    color: AppState.emphasisText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    Accessible.ignored: true
                }
                Label {
                    width: parent.width - (openTag.visible ? openTag.width + 8 : 0)
                    text: card.date.length > 0 ? card.date + "  \u00B7  " + card.lines : card.lines
                    color: AppState.textSecondary
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
            }
            Label {
                width: parent.width
                text: card.totals
                color: AppState.text
                font.pixelSize: 14
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }
        Row {
            id: actions
            spacing: 0
            anchors.verticalCenter: parent.verticalCenter
            IconButton {
                id: renameButton
                objectName: "renameJobButton"
                iconName: "edit"
                tip: "Rename " + AppState.isolated(card.name)
                iconColor: AppState.emphasisText
                onActiveFocusChanged: card.follow(activeFocus)
                // Shift+Tab from the job's first button goes back to the job itself.
                KeyNavigation.backtab: card
                KeyNavigation.tab: duplicateButton
                onClicked: card.renameRequested(card.index)
            }
            IconButton {
                id: duplicateButton
                objectName: "duplicateJobButton"
                iconName: "content_copy"
                tip: "Duplicate " + AppState.isolated(card.name)
                iconColor: AppState.emphasisText
                onActiveFocusChanged: card.follow(activeFocus)
                KeyNavigation.backtab: renameButton
                KeyNavigation.tab: deleteButton
                onClicked: card.jobs.duplicate(card.index)
            }
            IconButton {
                id: deleteButton
                objectName: "deleteJobButton"
                iconName: "delete_outline"
                tip: "Delete " + AppState.isolated(card.name)
                iconColor: AppState.emphasisText
                onActiveFocusChanged: card.follow(activeFocus)
                KeyNavigation.backtab: duplicateButton
                onClicked: card.view.deleteJob(card.index)
            }
        }
    }
    // qmllint enable deferred-property-id
}

import QtQuick
import QtQuick.Controls
import Velmora

// Saved calculations, newest first. The list follows the history as it changes, also when another
// copy of the program saves.
Page {
    id: screen
    objectName: "historyScreen"
    // A screen under another one is not read out.
    Accessible.ignored: !visible
    title: "History"
    background: Rectangle { color: AppState.background }

    HistoryScreenState {
        id: historyModel
        onOpenRequested: (shapeId, entry) => {
            // The calculator takes the history's place: back returns to where the history was opened.
            const stack = screen.StackView.view
            stack.replace(stack.currentItem, Qt.resolvedUrl("CalculatorScreen.qml"), { shapeId: shapeId, entry: entry })
        }
    }

    header: ScreenHeader {
        title: "History"
        showBack: true
        onBackClicked: screen.StackView.view.pop()

        IconButton {
            objectName: "clearAllButton"
            iconName: "delete_sweep"
            tip: "Clear all"
            enabled: !historyModel.empty
            opacity: enabled ? 1 : 0.38
            onClicked: clearDialog.open()
        }
    }

    Label {
        objectName: "emptyText"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: historyModel.empty
        Accessible.ignored: !visible
        text: "No saved calculations yet.\nPress the save button after CALCULATE."
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: AppState.textSecondary
        font.pixelSize: 15
        lineHeight: 1.3
    }

    ListView {
        id: list
        objectName: "historyList"
        anchors.fill: parent
        visible: !historyModel.empty
        model: historyModel
        clip: true
        // An empty history shows no list: nothing to focus or to read out.
        focus: !historyModel.empty
        activeFocusOnTab: !historyModel.empty
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        topMargin: 8
        bottomMargin: 12
        spacing: 10
        boundsBehavior: Flickable.StopAtBounds
        Accessible.name: "Saved calculations"
        Accessible.role: Accessible.List
        ScrollBar.vertical: ScrollBar { Accessible.ignored: !visible }

        Keys.onReturnPressed: historyModel.open(currentIndex)
        Keys.onEnterPressed: historyModel.open(currentIndex)
        // Only the card that shows the focus ring goes: after the mouse, no card looks chosen.
        Keys.onDeletePressed: {
            const card = currentItem as HistoryCard
            if (card && card.keyboardCurrent)
                historyModel.remove(card.entryId)
        }

        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: 120 }
        }
        removeDisplaced: Transition {
            NumberAnimation { property: "y"; duration: 150; easing.type: Easing.OutCubic }
        }

        // qmllint disable unqualified
        delegate: HistoryCard { history: historyModel }
        // qmllint enable unqualified
    }

    ClearHistoryDialog {
        id: clearDialog
        parent: Overlay.overlay
        onConfirmed: historyModel.clearAll()
    }
}

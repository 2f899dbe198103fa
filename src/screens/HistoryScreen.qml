import QtQuick
import QtQuick.Controls
import Velmora

// Saved calculations.
Page {
    id: screen
    objectName: "historyScreen"
    title: "History"
    background: Rectangle { color: AppState.background }
    header: ScreenHeader {
        title: "History"
        showBack: true
        onBackClicked: screen.StackView.view.pop()
    }
}

import QtQuick
import QtQuick.Controls
import Velmora

// The user's settings.
Page {
    id: screen
    objectName: "settingsScreen"
    title: "Settings"
    background: Rectangle { color: AppState.background }
    header: ScreenHeader {
        title: "Settings"
        showBack: true
        onBackClicked: screen.StackView.view.pop()
    }
}

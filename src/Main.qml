import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Velmora

// The window root: title, theme, the screen stack and the theme cross-fade.
ApplicationWindow {
    id: window
    title: "Velmora"
    width: 480
    height: 760
    minimumWidth: 340
    minimumHeight: 420
    visible: true
    color: AppState.background

    Material.theme: AppState.dark ? Material.Dark : Material.Light
    Material.primary: AppState.primary
    Material.accent: AppState.primary
    Material.background: AppState.background
    Material.foreground: AppState.text

    Item {
        id: content
        anchors.fill: parent

        StackView {
            id: stack
            objectName: "screenStack"
            anchors.fill: parent
            focus: true
            initialItem: HomeScreen {
                onOpenShape: (shapeId) => stack.push(calculatorScreen, { shapeId: shapeId })
                onOpenHistory: stack.push(historyScreen)
                onOpenSettings: stack.push(settingsScreen)
            }
            Component.onCompleted: UpdateService.navigatorKey = stack
        }
    }

    // Back from the keyboard, as from the title bar's back button.
    Shortcut {
        sequences: ["Esc", "Alt+Left"]
        enabled: stack.depth > 1
        onActivated: stack.pop()
    }

    Component { id: calculatorScreen; CalculatorScreen {} }
    Component { id: historyScreen; HistoryScreen {} }
    Component { id: settingsScreen; SettingsScreen {} }

    // Theme change: freeze the last frame of the old theme on top, switch, then fade it out.
    ShaderEffectSource {
        id: snapshot
        anchors.fill: content
        sourceItem: content
        live: false
        visible: false
    }
    NumberAnimation {
        id: fadeOut
        target: snapshot
        property: "opacity"
        from: 1
        to: 0
        duration: 200
        easing.type: Easing.InOutQuad
        onFinished: snapshot.visible = false
    }
    Connections {
        target: AppState
        function onThemeChangeStarting() {
            fadeOut.stop()
            snapshot.opacity = 1
            snapshot.visible = true
            snapshot.scheduleUpdate()
            frameHook.enabled = true
        }
    }
    Connections {
        id: frameHook
        target: window
        enabled: false
        function onFrameSwapped() {
            frameHook.enabled = false
            AppState.commitTheme()
            fadeOut.restart()
        }
    }
    Component.onCompleted: AppState.animateChanges = true
}

import QtQuick
import QtQuick.Controls
import Velmora

// The first screen: the twelve shapes as a reorderable list or a grid.
Page {
    id: screen
    objectName: "homeScreen"
    // A screen under another one is not read out.
    Accessible.ignored: !visible
    title: "Velmora"

    signal openShape(string shapeId)
    signal openHistory()
    signal openSettings()

    HomeScreenState {
        id: home
        onOpenRequested: (shapeId) => screen.openShape(shapeId)
        onLayoutChanged: screen.showLayout()
    }

    background: Rectangle { color: AppState.background }

    header: ScreenHeader {
        title: "Velmora"

        IconButton {
            objectName: "layoutToggle"
            iconName: home.layoutToggleIcon
            tip: home.layoutToggleTooltip
            onClicked: home.toggleLayout()
        }
        IconButton {
            objectName: "historyButton"
            iconName: "history"
            tip: "History"
            onClicked: screen.openHistory()
        }
        IconButton {
            objectName: "settingsButton"
            iconName: "settings"
            tip: "Settings"
            onClicked: screen.openSettings()
        }
    }

    // Only the view in use exists; any settings change re-checks which one that is.
    property bool showingGrid: false

    function showLayout() {
        if (body.status !== Loader.Null && showingGrid === home.isGrid)
            return
        showingGrid = home.isGrid
        body.setSource(showingGrid ? "ShapeGridView.qml" : "ShapeListView.qml", { home: home })
    }

    Loader {
        id: body
        anchors.fill: parent
        focus: true
        Component.onCompleted: screen.showLayout()
    }
}

import QtQuick
import QtQuick.Controls
import Velmora

// The calculator for one shape.
Page {
    id: screen
    objectName: "calculatorScreen"
    property string shapeId
    readonly property string shapeName: ShapeCatalogue.nameOf(shapeId)
    title: shapeName

    background: Rectangle { color: AppState.background }
    header: ScreenHeader {
        title: screen.shapeName
        showBack: true
        onBackClicked: screen.StackView.view.pop()
    }

    ShapeDiagram {
        anchors.centerIn: parent
        shape: screen.shapeId
        size: 132
        dark: AppState.dark
    }
}

import QtQuick
import QtQuick.Controls
import Velmora

// The material list: every material by name, built-in ones first. Long names end in an ellipsis.
ComboBox {
    id: control
    required property var names
    required property int selectedIndex
    required property string shownName
    signal picked(string name)

    model: names
    currentIndex: selectedIndex
    displayText: shownName
    hoverEnabled: true
    implicitHeight: 44
    leftPadding: 12
    rightPadding: 30
    font.pixelSize: 15
    Accessible.name: displayText
    Accessible.description: "Material"
    onActivated: (index) => control.picked(control.names[index])

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: AppState.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: AppIcon {
        x: control.width - width - 6
        y: (control.height - height) / 2
        width: 22
        height: 22
        name: "arrow_drop_down"
        color: AppState.text
    }
    background: Rectangle {
        radius: AppState.fieldRadius
        color: AppState.fieldFill
        border.width: control.visualFocus && AppState.keyboardNavigation ? 2 : 1
        border.color: (control.visualFocus && AppState.keyboardNavigation) || control.hovered ? AppState.focusOutline : AppState.inputOutline
    }
    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: option
        required property int index
        required property string modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: control.highlightedIndex === index
        contentItem: Text {
            text: option.modelData
            font.pixelSize: 15
            font.weight: option.index === control.selectedIndex ? Font.DemiBold : Font.Normal
            color: AppState.text
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }
    // qmllint enable unqualified
    popup.background: Rectangle {
        radius: 10
        color: AppState.card
        border.width: 1
        border.color: AppState.divider
    }
}

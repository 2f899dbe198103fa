import QtQuick
import QtQuick.Controls
import Velmora

// The unit selector of a dimension row: mm, cm, m, inch, ft. Picking any entry, also the one
// already chosen, reports it; the shown unit changes once the screen has stored it.
ComboBox {
    id: control
    required property string unit
    required property var units
    property string caption
    signal picked(string unit)

    model: units
    currentIndex: units.indexOf(unit)
    hoverEnabled: true
    implicitWidth: 72
    implicitHeight: 44
    leftPadding: 10
    rightPadding: 26
    font.pixelSize: 15
    Accessible.name: caption + " unit"
    Accessible.ignored: !visible
    onActivated: (index) => control.picked(control.units[index])

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: AppState.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: AppIcon {
        x: control.width - width - 4
        y: (control.height - height) / 2
        width: 20
        height: 20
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
            font: control.font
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

import QtQuick
import Velmora

// The material list: every material by name, built-in ones first. Long names end in an ellipsis.
Dropdown {
    id: control
    required property var names
    required property int selectedIndex
    required property string shownName
    signal picked(string name)

    model: names
    currentIndex: selectedIndex
    displayText: shownName
    caption: "Material"
    onActivated: (index) => control.picked(control.names[index])
}

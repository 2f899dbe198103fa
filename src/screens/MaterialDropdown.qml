import QtQuick
import Velmora

// The material list: every material by name, built-in ones first. A long name loses its middle, so
// the end ("(saved)") still shows.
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
    textElide: Text.ElideMiddle
    onActivated: (index) => control.picked(control.names[index])
}

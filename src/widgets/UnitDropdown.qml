import QtQuick
import Velmora

// The unit selector of a dimension row: mm, cm, m, inch, ft. Picking any entry, also the one
// already chosen, reports it; the shown unit changes once the screen has stored it.
Dropdown {
    id: control
    required property string unit
    required property var units
    signal picked(string unit)

    model: units
    currentIndex: units.indexOf(unit)
    implicitWidth: 72
    leftPadding: 10
    rightPadding: 26
    popupMinWidth: 96
    onActivated: (index) => control.picked(control.units[index])
}

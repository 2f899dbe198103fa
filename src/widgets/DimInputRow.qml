import QtQuick
import QtQuick.Controls
import Velmora

// One length-like input: caption, value field and unit selector.
Item {
    id: row
    required property string label
    required property EditableText input
    required property string unit
    required property var units
    property alias field: field
    signal unitPicked(string unit)
    signal submitted()

    implicitHeight: 54
    implicitWidth: 300

    Label {
        id: caption
        width: 118
        anchors.verticalCenter: parent.verticalCenter
        text: row.label + " :"
        color: AppState.text
        font.pixelSize: 15
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: true
    }
    NumberField {
        id: field
        x: 118
        width: row.width - 118 - 8 - 72
        anchors.verticalCenter: parent.verticalCenter
        input: row.input
        accessibleName: row.label
        onSubmitted: row.submitted()
    }
    UnitDropdown {
        objectName: row.objectName + "_unit"
        x: row.width - 72
        anchors.verticalCenter: parent.verticalCenter
        unit: row.unit
        units: row.units
        caption: row.label + " unit"
        onPicked: (unit) => row.unitPicked(unit)
    }
}

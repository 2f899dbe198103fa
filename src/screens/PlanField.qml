import QtQuick
import QtQuick.Controls
import Velmora

// One input of a cutting plan: its name above it, its unit inside, and why a text was not taken
// under it. The text goes to `commit` when the user leaves the field or presses Enter.
Column {
    id: root
    property alias label: caption.text
    property string value
    property string unit
    property alias placeholder: field.placeholderText
    property string problem
    property alias field: field
    // The text as typed; returns why it was not taken, or nothing.
    property var commit: function(text) { return "" }

    spacing: 4

    Label {
        id: caption
        width: parent.width
        color: AppState.textSecondary
        font.pixelSize: 13
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    TextField {
        id: field
        objectName: root.objectName !== "" ? root.objectName + "Input" : ""
        width: parent.width
        text: root.value
        selectByMouse: true
        hoverEnabled: true
        color: AppState.text
        placeholderTextColor: AppState.textSecondary
        font.pixelSize: 15
        horizontalAlignment: TextInput.AlignRight
        rightPadding: unitText.visible ? unitText.implicitWidth + 18 : 12
        leftPadding: 12
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        maximumLength: 24
        Accessible.name: root.label + (root.unit !== "" ? " (" + root.unit + ")" : "")
        Accessible.description: root.problem
        background: Rectangle {
            implicitHeight: 40
            radius: AppState.fieldRadius
            color: AppState.fieldFill
            border.width: field.activeFocus || root.problem !== "" ? 2 : 1
            border.color: root.problem !== "" ? AppState.error
                          : field.activeFocus || field.hovered ? AppState.focusOutline : AppState.inputOutline
        }
        Label {
            id: unitText
            visible: root.unit !== ""
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: root.unit
            color: AppState.textSecondary
            font.pixelSize: 13
            Accessible.ignored: true
        }
        HoverHandler { cursorShape: Qt.IBeamCursor }
        function take() {
            if (field.text === root.value && root.problem === "")
                return
            const take = root.commit
            root.problem = take(field.text)
            if (root.problem === "")
                field.text = Qt.binding(() => root.value)
        }
        onEditingFinished: take()
        onActiveFocusChanged: if (!activeFocus) take()
    }
    Label {
        width: parent.width
        visible: root.problem !== ""
        text: root.problem
        color: AppState.error
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        Accessible.ignored: !visible
    }
}

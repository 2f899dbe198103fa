import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Velmora

// Asks for a custom material's name and density. "Add" asks the screen's state first: a problem is said
// inside the dialog, which stays open with the typed texts and the focus on the field to mend;
// otherwise both texts go to the screen state. "Cancel", Escape or a click outside change nothing.
Dialog {
    id: dialog
    signal added(string name, string density)
    // Checks the texts (checkNewMaterial) before anything is added.
    property CalculatorScreenState screenState
    property string problem

    title: "Add material"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(380, (parent ? parent.width : 380) - 32)
    padding: 24
    topPadding: 8

    onAboutToShow: {
        nameField.text = ""
        densityField.text = ""
        problem = ""
        nameField.forceActiveFocus()
    }
    function accept() {
        const found = dialog.screenState ? dialog.screenState.checkNewMaterial(nameField.text, densityField.text) : ({})
        if (found && found.message) {
            // Said afresh each time, so a screen reader reads a repeated message too.
            dialog.problem = ""
            dialog.problem = found.message
            const field = found.field === "density" ? densityField : nameField
            field.forceActiveFocus()
            field.selectAll()
            return
        }
        dialog.close()
        dialog.added(nameField.text, densityField.text)
    }

    background: Rectangle {
        radius: 16
        color: AppState.card
        layer.enabled: true
        layer.effect: ElevationEffect { elevation: 12 }
    }
    header: Label {
        text: dialog.title
        padding: 24
        bottomPadding: 12
        font.pixelSize: 20
        font.weight: 600
        color: AppState.text
        Accessible.role: Accessible.Heading
        // Marks a heading for the screen-reader layer: a Label resets its own role when a reader starts.
        readonly property bool accessibleHeading: true
    }

    Column {
        width: parent.width
        spacing: 6
        Label {
            text: "Name"
            color: AppState.textSecondary
            font.pixelSize: 13
            Accessible.ignored: true
        }
        TextField {
            id: nameField
            objectName: "materialNameField"
            width: parent.width
            Accessible.name: "Name"
            selectByMouse: true
            color: AppState.text
            selectionColor: AppState.focusOutline
            selectedTextColor: AppState.card
            font.pixelSize: 15
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            KeyNavigation.tab: densityField
            onTextEdited: dialog.problem = ""
            background: Rectangle {
                radius: AppState.fieldRadius
                color: AppState.fieldFill
                border.width: nameField.activeFocus ? 1.6 : 1
                border.color: nameField.activeFocus ? AppState.focusOutline : AppState.inputOutline
            }
            Keys.onReturnPressed: densityField.forceActiveFocus()
            Keys.onEnterPressed: densityField.forceActiveFocus()
        }
        Item { width: 1; height: 6 }
        Label {
            text: "Density (gr/cm\u00B3)"
            color: AppState.textSecondary
            font.pixelSize: 13
            Accessible.ignored: true
        }
        TextField {
            id: densityField
            objectName: "materialDensityField"
            width: parent.width
            Accessible.name: "Density (gr/cm\u00B3)"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onTextEdited: dialog.problem = ""
            selectByMouse: true
            color: AppState.text
            selectionColor: AppState.focusOutline
            selectedTextColor: AppState.card
            font.pixelSize: 15
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            background: Rectangle {
                radius: AppState.fieldRadius
                color: AppState.fieldFill
                border.width: densityField.activeFocus ? 1.6 : 1
                border.color: densityField.activeFocus ? AppState.focusOutline : AppState.inputOutline
            }
            Keys.onReturnPressed: dialog.accept()
            Keys.onEnterPressed: dialog.accept()
        }
        Item {
            objectName: "materialProblem"
            width: parent.width
            height: problemLabel.implicitHeight + 8
            visible: dialog.problem.length > 0
            Accessible.role: Accessible.AlertMessage
            Accessible.name: dialog.problem
            Label {
                id: problemLabel
                y: 8
                width: parent.width
                text: dialog.problem
                color: AppState.error
                font.pixelSize: 14
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }
    }

    footer: Item {
        implicitHeight: 68
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            // Room for a focus ring between the buttons.
            spacing: 12
            TextButton {
                objectName: "cancelMaterialButton"
                text: "Cancel"
                onClicked: dialog.close()
            }
            FilledButton {
                objectName: "addMaterialConfirm"
                text: "Add"
                implicitHeight: 40
                font.capitalization: Font.MixedCase
                onClicked: dialog.accept()
            }
        }
    }
}

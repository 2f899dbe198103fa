import QtQuick
import QtQuick.Controls
import Velmora

// The result panel: a heading, then one line per result row, label left and value right. Values
// can be selected and copied. It appears afresh as an alert named by `announcement` with every
// calculation, so screen readers read each result out once. A hidden card is not in the tree:
// no `ignored` binding here, which would swallow the moment it shows.
Rectangle {
    id: card
    required property var rows
    property string announcement

    implicitHeight: column.implicitHeight + 28
    radius: AppState.cardRadius
    color: AppState.card
    Accessible.role: Accessible.AlertMessage
    Accessible.name: announcement

    Column {
        id: column
        x: 16
        y: 14
        width: card.width - 32
        spacing: 6

        Row {
            spacing: 8
            height: 30
            AppIcon {
                width: 22
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                name: "check_circle"
                color: AppState.signalIcon
                Accessible.ignored: true
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "Result"
                font.pixelSize: 17
                font.weight: Font.Bold
                color: AppState.text
                Accessible.ignored: true
            }
        }

        Repeater {
            model: card.rows
            // qmllint disable unqualified
            delegate: Item {
                id: line
                required property var modelData
                width: column.width
                height: Math.max(rowLabel.implicitHeight, value.implicitHeight) + 6

                Label {
                    id: rowLabel
                    anchors.left: parent.left
                    anchors.right: value.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.modelData.label
                    color: AppState.textSecondary
                    font.pixelSize: 15
                    elide: Text.ElideRight
                    Accessible.name: text
                    Accessible.ignored: !visible
                }
                TextEdit {
                    id: value
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, line.width * 0.68)
                    horizontalAlignment: TextEdit.AlignRight
                    wrapMode: TextEdit.Wrap
                    text: line.modelData.shown
                    readOnly: true
                    selectByMouse: true
                    selectByKeyboard: true
                    activeFocusOnPress: true
                    textFormat: TextEdit.PlainText
                    color: AppState.text
                    selectionColor: AppState.focusOutline
                    selectedTextColor: AppState.card
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    Accessible.role: Accessible.StaticText
                    Accessible.name: line.modelData.value
                    Accessible.description: line.modelData.label
                    Accessible.ignored: !visible
                    HoverHandler { cursorShape: Qt.IBeamCursor }
                }
            }
            // qmllint enable unqualified
        }
    }
}

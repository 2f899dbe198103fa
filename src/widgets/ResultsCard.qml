import QtQuick
import QtQuick.Controls
import Velmora

// The result panel: a heading, then one line per result row, label left and value right. Values
// can be selected and copied. It appears afresh as an alert named by `announcement` with every
// calculation, so screen readers read each result out once. A hidden card is not in the tree:
// no `ignored` binding here, which would swallow the moment it shows.
// Out of date (the inputs changed since), it stays where it is with its figures greyed and a mark
// in place of the heading, read out as it appears; the heading's line has room for the mark
// either way, so the card keeps its height.
Rectangle {
    id: card
    required property var rows
    property string announcement
    property bool stale: false
    readonly property string staleText: "Inputs changed \u2014 CALCULATE to update"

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

        Item {
            id: heading
            width: column.width
            height: Math.max(30, staleMeasure.implicitHeight)
            AppIcon {
                width: 22
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                name: card.stale ? "info" : "check_circle"
                color: card.stale ? AppState.emphasisText : AppState.signalIcon
                Accessible.ignored: true
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                x: 30
                visible: !card.stale
                text: "Result"
                font.pixelSize: 17
                font.weight: Font.Bold
                color: AppState.text
                Accessible.ignored: true
            }
            // An item of its own carries the alert role: a Label would report itself as plain text.
            // It appears with the mark, so a screen reader says the card is out of date.
            Item {
                objectName: "staleMark"
                property alias text: staleLabel.text
                x: 30
                width: parent.width - x
                height: parent.height
                visible: card.stale
                Accessible.role: Accessible.AlertMessage
                Accessible.name: staleLabel.text
                Label {
                    id: staleLabel
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    text: card.staleText
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    color: AppState.emphasisText
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
            }
            // How tall the mark is at this width, shown or not.
            Text {
                id: staleMeasure
                visible: false
                width: heading.width - 30
                text: card.staleText
                font: staleLabel.font
                wrapMode: Text.Wrap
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
                    font.strikeout: card.stale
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
                    color: card.stale ? AppState.textSecondary : AppState.text
                    font.strikeout: card.stale
                    selectionColor: AppState.focusOutline
                    selectedTextColor: AppState.card
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    Accessible.role: Accessible.StaticText
                    Accessible.name: line.modelData.value
                    Accessible.description: card.stale ? line.modelData.label + ", out of date" : line.modelData.label
                    Accessible.ignored: !visible
                    HoverHandler { cursorShape: Qt.IBeamCursor }
                }
            }
            // qmllint enable unqualified
        }
    }
}

import QtQuick
import QtQuick.Templates as T
import Velmora

// Two segments, "by Length" and "by Weight"; exactly one is selected.
Rectangle {
    id: modeToggle
    required property bool byWeight
    signal picked(bool byWeight)

    implicitWidth: 220
    implicitHeight: 40
    radius: height / 2
    color: "transparent"
    border.width: 1
    border.color: AppState.inputOutline

    Row {
        anchors.fill: parent
        Repeater {
            model: [{ label: "by Length", weight: false }, { label: "by Weight", weight: true }]
            // qmllint disable unqualified
            // (Qt 6.4 has no ComponentBehavior pragma; the delegate sees the toggle's id.)
            delegate: T.RadioButton {
                id: segment
                required property var modelData
                required property int index
                readonly property bool selected: modelData.weight === modeToggle.byWeight
                width: modeToggle.width / 2
                height: modeToggle.height
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                // Clicking checks it; the binding brings the state's choice back either way.
                checked: selected
                autoExclusive: false
                text: modelData.label
                Accessible.name: text
                Accessible.ignored: !visible
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: if (!selected) modeToggle.picked(modelData.weight)

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                indicator: null
                background: Item {
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 1
                        radius: height / 2
                        color: segment.selected ? AppState.focusOutline : AppState.text
                        opacity: segment.selected ? 1 : segment.down ? 0.16 : segment.hovered ? 0.08 : 0
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -2
                        radius: height / 2
                        color: "transparent"
                        border.width: 2
                        border.color: AppState.focusOutline
                        visible: segment.visualFocus && AppState.keyboardNavigation
                    }
                }
                contentItem: Text {
                    text: segment.text
                    font.pixelSize: 14
                    font.weight: segment.selected ? Font.DemiBold : Font.Normal
                    color: segment.selected ? AppState.card : AppState.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
            // qmllint enable unqualified
        }
    }
}

import QtQuick
import QtQuick.Controls
import Velmora

// Picks a standard size. Typing narrows the list ("hea 2", "8x31"); Down goes into the list, where
// a screen reader follows the entry under the cursor, Enter or a click picks it, Escape closes
// without a change; typing in the list goes on typing in the field. "Custom" keeps the typed
// dimensions. Its name for screen readers is its caption; the chosen size is its value.
Item {
    id: picker
    property string caption: "Standard size"
    property string current: "Custom"
    property var choices: []
    property real captionWidth: 118
    signal typed(string text)
    signal chosen(string designation)
    // The entry the list starts on: the first size while the user narrows it, else the chosen one.
    property bool narrowing: false
    function startIndex() {
        if (picker.narrowing)
            return picker.choices.length > 1 ? 1 : 0
        for (let i = 0; i < picker.choices.length; ++i) {
            if (picker.choices[i].text === picker.current)
                return i
        }
        return 0
    }
    onChoicesChanged: {
        if (picker.listView)
            picker.listView.currentIndex = picker.startIndex()
    }

    implicitHeight: 54
    implicitWidth: 300

    // The list is made the first time it opens: a calculator opens without it.
    readonly property var popup: popupLoader.item
    readonly property bool popupOpen: popup !== null && popup.opened
    readonly property var listView: popup !== null ? popup.listView : null
    function open() {
        popupLoader.active = true
        if (!picker.popup.opened)
            picker.popup.open()
    }
    function pick(index) {
        // Read before closing: the owner may list entries only while the list is open.
        const designation = index >= 0 && index < picker.choices.length ? picker.choices[index].text : ""
        if (picker.popup)
            picker.popup.close()
        if (designation.length > 0) {
            field.text = designation
            picker.chosen(designation)
        }
        field.forceActiveFocus()
    }
    // What the field shows follows the chosen size, whenever the user is not typing in it.
    onCurrentChanged: field.text = picker.current

    Label {
        width: picker.captionWidth
        anchors.verticalCenter: parent.verticalCenter
        text: picker.caption + " :"
        color: AppState.text
        font.pixelSize: 15
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    TextField {
        id: field
        objectName: "sectionField"
        x: picker.captionWidth + 8
        width: picker.width - picker.captionWidth - 8
        anchors.verticalCenter: parent.verticalCenter
        text: picker.current
        selectByMouse: true
        hoverEnabled: true
        color: AppState.text
        selectionColor: AppState.focusOutline
        selectedTextColor: AppState.card
        font.pixelSize: 15
        leftPadding: 12
        rightPadding: 36
        topPadding: 10
        bottomPadding: 10
        implicitHeight: 44
        inputMethodHints: Qt.ImhNoPredictiveText
        Accessible.role: Accessible.ComboBox
        Accessible.name: picker.caption
        Accessible.ignored: !picker.visible
        // Kept by the screen-reader layer: a text field sets its own role when a reader starts.
        readonly property bool accessibleComboBox: true

        onTextEdited: {
            picker.narrowing = text.length > 0
            picker.typed(text)
            picker.open()
        }
        // The whole text is selected on entry, so typing replaces "Custom" or the size.
        onActiveFocusChanged: {
            if (activeFocus)
                selectAll()
            else if (!picker.popupOpen && text !== picker.current)
                text = picker.current
        }
        Keys.onDownPressed: {
            picker.open()
            picker.listView.forceActiveFocus()
        }
        Keys.onReturnPressed: picker.pick(picker.popupOpen ? picker.listView.currentIndex : -1)
        Keys.onEnterPressed: picker.pick(picker.popupOpen ? picker.listView.currentIndex : -1)
        Keys.onEscapePressed: (event) => {
            if (!picker.popupOpen && text === picker.current) {
                event.accepted = false
                return
            }
            if (picker.popup)
                picker.popup.close()
            text = picker.current
            picker.typed("")
        }

        background: Rectangle {
            radius: AppState.fieldRadius
            color: AppState.fieldFill
            border.width: field.activeFocus ? 1.6 : 1
            border.color: field.activeFocus || field.hovered ? AppState.focusOutline : AppState.inputOutline
        }
        AppIcon {
            x: field.width - width - 6
            y: (field.height - height) / 2
            width: 22
            height: 22
            name: "arrow_drop_down"
            color: AppState.text
            TapHandler {
                onTapped: {
                    picker.narrowing = false
                    picker.typed("")
                    picker.open()
                    picker.listView.forceActiveFocus()
                }
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }

    Loader {
        id: popupLoader
        active: false
        sourceComponent: listPopup
    }
    // qmllint disable deferred-property-id
    // qmllint disable unqualified
    Component {
        id: listPopup
    Popup {
        id: popup
        objectName: "sectionList"
        parent: field
        y: field.height + 2
        width: field.width
        implicitHeight: Math.min(list.contentHeight + topPadding + bottomPadding, 44 * 8 + 8)
        padding: 4
        margins: 8
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        // Read by the screen-reader layer: a list named after its field.
        readonly property bool accessibleList: true
        readonly property string title: picker.caption
        readonly property ListView listView: list
        onOpened: {
            list.currentIndex = picker.startIndex()
            list.positionViewAtIndex(list.currentIndex, ListView.Contain)
        }
        onClosed: picker.narrowing = false

        contentItem: ListView {
            id: list
            clip: true
            implicitHeight: contentHeight
            model: popup.opened ? picker.choices : []
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator { Accessible.ignored: true }
            // qmllint disable unqualified
            delegate: Column {
                id: entry
                required property int index
                required property var modelData
                width: ListView.view ? ListView.view.width : 0
                // A family's name above its first size.
                Label {
                    visible: entry.modelData.group.length > 0
                             && (entry.index === 0 || picker.choices[entry.index - 1].group !== entry.modelData.group)
                    width: entry.width
                    leftPadding: 12
                    topPadding: 8
                    bottomPadding: 4
                    text: entry.modelData.group
                    color: AppState.textSecondary
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    Accessible.ignored: true
                }
                ItemDelegate {
                    id: option
                    width: entry.width
                    implicitHeight: 44
                    text: entry.modelData.text
                    hoverEnabled: true
                    highlighted: entry.ListView.isCurrentItem
                    Accessible.role: Accessible.ListItem
                    Accessible.name: text
                    Accessible.selectable: true
                    Accessible.selected: text === picker.current
                    onClicked: picker.pick(entry.index)
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    contentItem: Text {
                        text: option.text
                        font.pixelSize: 15
                        font.weight: option.text === picker.current ? Font.DemiBold : Font.Normal
                        color: AppState.text
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        color: Qt.alpha(AppState.focusOutline, option.down ? 0.20 : option.highlighted ? 0.14 : option.hovered ? 0.08 : 0)
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 2
                            radius: 6
                            color: "transparent"
                            border.width: 2
                            border.color: AppState.focusOutline
                            visible: option.highlighted && AppState.keyboardNavigation && list.activeFocus
                        }
                    }
                }
            }
            // qmllint enable unqualified

            Keys.onPressed: (event) => {
                const page = Math.max(1, Math.floor(list.height / 44) - 1)
                switch (event.key) {
                case Qt.Key_Up:
                    if (list.currentIndex <= 0) {
                        field.forceActiveFocus()
                        break
                    }
                    list.currentIndex -= 1
                    break
                case Qt.Key_Home: list.currentIndex = 0; break
                case Qt.Key_End: list.currentIndex = list.count - 1; break
                case Qt.Key_PageUp: list.currentIndex = Math.max(0, list.currentIndex - page); break
                case Qt.Key_PageDown: list.currentIndex = Math.min(list.count - 1, list.currentIndex + page); break
                case Qt.Key_Return:
                case Qt.Key_Enter:
                case Qt.Key_Space:
                    picker.pick(list.currentIndex)
                    break
                case Qt.Key_Escape:
                    popup.close()
                    field.text = picker.current
                    picker.typed("")
                    field.forceActiveFocus()
                    break
                case Qt.Key_Tab:
                case Qt.Key_Backtab:
                    popup.close()
                    event.accepted = false
                    return
                default:
                    // Typing goes on in the field.
                    if (event.text.length === 1 && event.text >= " " && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
                        field.forceActiveFocus()
                        field.insert(field.cursorPosition, event.text)
                        picker.typed(field.text)
                        break
                    }
                    event.accepted = false
                    return
                }
                event.accepted = true
            }
        }

        background: Rectangle {
            radius: 10
            color: AppState.card
            border.width: 1
            border.color: AppState.inputOutline
        }
    }
    }
    // qmllint enable unqualified
    // qmllint enable deferred-property-id
}

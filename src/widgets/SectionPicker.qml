import QtQuick
import QtQuick.Controls
import Velmora

// Picks a standard size. Typing narrows and ranks the list at once ("hea 2", "8x31") and highlights
// its best match, so Enter right after typing picks what was typed, however fast; Down goes into the
// list, where a screen reader follows the entry under the cursor, Enter or a click picks it, Escape
// closes without a change; typing in the list goes on typing in the field. The owner keeps the list
// and its highlight: `choices`, `highlight` (-1: nothing matches, `noMatch` says so); the picker asks
// for changes with `typed`, `highlightRequested` and `pickRequested`. Its name for screen readers is
// its caption; the chosen size is its value.
Item {
    id: picker
    property string caption: "Standard size"
    property string current: "Custom"
    property var choices: null  // a model with the roles name, group and header
    property int highlight: 0
    property string noMatch: ""
    property real captionWidth: 118
    signal typed(string text)
    signal highlightRequested(int index)
    signal pickRequested()

    implicitHeight: 54
    implicitWidth: 300

    // The list is made the first time it opens: a calculator opens without it.
    readonly property var popup: popupLoader.item
    readonly property bool popupOpen: popup !== null && popup.visible
    readonly property bool listMade: popupLoader.active
    readonly property var listView: popup !== null ? popup.listView : null
    function open() {
        popupLoader.active = true
        if (!picker.popup.visible)
            picker.popup.open()
    }
    // Picks the highlighted entry; with nothing matching, nothing changes and the list says so.
    function pick() {
        if (picker.highlight < 0) {
            picker.open()
            return
        }
        if (picker.popup)
            picker.popup.close()
        picker.pickRequested()
        field.text = picker.current
        field.forceActiveFocus()
        field.selectAll()  // typing next starts a new search
    }
    function giveUp() {
        if (picker.popup)
            picker.popup.close()
        field.text = picker.current
        picker.typed("")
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
            field.selectOnRelease = false
            picker.typed(text)
            picker.open()
        }
        // Clicking or tabbing in selects the whole text, so typing replaces "Custom" or the size.
        property bool selectOnRelease: false
        onActiveFocusChanged: {
            if (activeFocus) {
                selectAll()
                field.selectOnRelease = true
            } else {
                field.selectOnRelease = false
                if (!picker.popupOpen && text !== picker.current)
                    text = picker.current
            }
        }
        onReleased: {
            if (field.selectOnRelease && selectedText.length === 0)
                selectAll()
            field.selectOnRelease = false
        }
        Keys.onDownPressed: {
            field.selectOnRelease = false
            picker.open()
            if (picker.highlight >= 0)
                picker.listView.forceActiveFocus()
        }
        // Enter picks what the list highlights for the text typed so far, open or still opening.
        Keys.onReturnPressed: (event) => field.enter(event)
        Keys.onEnterPressed: (event) => field.enter(event)
        function enter(event) {
            if (picker.popupOpen || text !== picker.current)
                picker.pick()
        }
        Keys.onEscapePressed: (event) => {
            if (!picker.popupOpen && text === picker.current) {
                event.accepted = false
                return
            }
            picker.giveUp()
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
                    field.text = picker.current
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
        // Below the field, or above it where there is more room: never over what is being typed.
        property real roomBelow: 0
        property real roomAbove: 0
        readonly property bool above: roomBelow < Math.min(wanted, 44 * 4) && roomAbove > roomBelow
        readonly property real wanted: Math.min((list.count > 0 ? list.contentHeight : 0) + topPadding + bottomPadding
                                                + (noMatchText.visible ? noMatchText.height : 0), 44 * 8 + 8)
        function measure() {
            const top = field.mapToItem(null, 0, 0).y
            const window = field.Window.window
            popup.roomBelow = (window ? window.height : 0) - top - field.height - 2 - 8
            popup.roomAbove = top - 2 - 8
        }
        y: above ? -height - 2 : field.height + 2
        width: field.width
        height: Math.max(44, Math.min(wanted, above ? roomAbove : roomBelow))
        padding: 4
        margins: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        // Gone at once when closed: a click right after a pick reaches what the user sees below.
        exit: null
        // Read by the screen-reader layer: a list named after its field.
        readonly property bool accessibleList: true
        readonly property string title: picker.caption
        readonly property ListView listView: list
        onAboutToShow: {
            popup.measure()
            list.syncCurrent()
        }
        onOpened: list.positionViewAtIndex(Math.max(0, list.currentIndex), ListView.Contain)

        contentItem: Item {
            Label {
                id: noMatchText
                objectName: "sectionNoMatch"
                visible: picker.noMatch.length > 0
                width: parent.width
                padding: 12
                text: picker.noMatch
                color: AppState.textSecondary
                font.pixelSize: 15
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                Accessible.ignored: !visible
            }
            ListView {
                id: list
                anchors.fill: parent
                clip: true
                visible: count > 0
                model: picker.choices
                reuseItems: true
                // The owner's highlight; keys and clicks ask it to move. Set again whenever the view
                // may have moved its own cursor: a new model puts it on the first row.
                function syncCurrent() {
                    if (list.currentIndex !== picker.highlight)
                        list.currentIndex = picker.highlight
                }
                Connections {
                    target: picker
                    function onHighlightChanged() { list.syncCurrent() }
                }
                onModelChanged: list.syncCurrent()
                onCountChanged: list.syncCurrent()
                Component.onCompleted: list.syncCurrent()
                keyNavigationEnabled: false
                highlightMoveDuration: 0
                boundsBehavior: Flickable.StopAtBounds
                ScrollIndicator.vertical: ScrollIndicator { Accessible.ignored: true }
                onCurrentIndexChanged: {
                    if (currentIndex >= 0)
                        list.positionViewAtIndex(currentIndex, ListView.Contain)
                }
                // qmllint disable unqualified
                // The entry is the delegate itself, so the list hands it the focus and a screen
                // reader reads the entry under the cursor; a family's name heads its first size.
                delegate: ItemDelegate {
                    id: option
                    required property int index
                    required property string name
                    required property string header
                    // A fixed height: one line of the group's name, so no size depends on its own text.
                    readonly property real headerHeight: option.header.length > 0 ? 28 : 0
                    width: ListView.view ? ListView.view.width : 0
                    height: 44 + headerHeight
                    topInset: headerHeight
                    topPadding: headerHeight
                    bottomPadding: 0
                    text: option.name
                    hoverEnabled: true
                    highlighted: option.ListView.isCurrentItem
                    Accessible.role: Accessible.ListItem
                    Accessible.name: text
                    Accessible.selectable: true
                    Accessible.selected: text === picker.current
                    onClicked: {
                        picker.highlightRequested(option.index)
                        picker.pick()
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    Label {
                        id: header
                        visible: option.header.length > 0
                        width: option.width
                        height: option.headerHeight
                        leftPadding: 12
                        topPadding: 8
                        bottomPadding: 4
                        text: option.header
                        color: AppState.textSecondary
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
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
                // qmllint enable unqualified

                Keys.onPressed: (event) => {
                    const page = Math.max(1, Math.floor(list.height / 44) - 1)
                    switch (event.key) {
                    case Qt.Key_Up:
                        if (list.currentIndex <= 0) {
                            field.forceActiveFocus()
                            break
                        }
                        picker.highlightRequested(list.currentIndex - 1)
                        break
                    case Qt.Key_Down: picker.highlightRequested(list.currentIndex + 1); break
                    case Qt.Key_Home: picker.highlightRequested(0); break
                    case Qt.Key_End: picker.highlightRequested(list.count - 1); break
                    case Qt.Key_PageUp: picker.highlightRequested(Math.max(0, list.currentIndex - page)); break
                    case Qt.Key_PageDown: picker.highlightRequested(Math.min(list.count - 1, list.currentIndex + page)); break
                    case Qt.Key_Return:
                    case Qt.Key_Enter:
                    case Qt.Key_Space:
                        picker.pick()
                        break
                    case Qt.Key_Escape:
                        picker.giveUp()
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

import QtQuick
import QtQuick.Controls
import Velmora

// A drop-down list in the common input style. Its name for screen readers is its caption; its
// current entry is its value. While open, the list has the keyboard focus, so a screen reader
// follows the entry under the cursor: arrows, Page Up/Down, Home/End and typing the start of an
// entry move there, Enter or Space picks it, Escape closes without a change. Picking reports
// `activated`; what is shown comes back through the owner's `currentIndex` binding.
ComboBox {
    id: control
    property string caption
    property int popupMinWidth: 0
    // How a shown entry too long for the box is shortened.
    property int textElide: Text.ElideRight

    hoverEnabled: true
    implicitHeight: 44
    leftPadding: 12
    rightPadding: 30
    font.pixelSize: 15
    Accessible.role: Accessible.ComboBox
    Accessible.name: caption
    Accessible.ignored: !visible
    Accessible.onPressAction: control.popup.open()

    // Picks an entry as a click on it would.
    function pick(index) {
        popup.close()
        if (index >= 0 && index < count)
            control.activated(index)
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: AppState.text
        verticalAlignment: Text.AlignVCenter
        elide: control.textElide
    }
    indicator: AppIcon {
        x: control.width - width - 6
        y: (control.height - height) / 2
        width: 22
        height: 22
        name: "arrow_drop_down"
        color: AppState.text
    }
    background: Rectangle {
        radius: AppState.fieldRadius
        color: AppState.fieldFill
        border.width: control.visualFocus && AppState.keyboardNavigation ? 2 : 1
        border.color: (control.visualFocus && AppState.keyboardNavigation) || control.hovered ? AppState.focusOutline : AppState.inputOutline
        // The keyboard focus: a ring outside the field's own border.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: parent.radius + 4
            color: "transparent"
            border.width: 2
            border.color: AppState.focusOutline
            visible: control.visualFocus && AppState.keyboardNavigation
        }
    }

    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: option
        required property int index
        required property string modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 44
        text: modelData
        hoverEnabled: true
        highlighted: ListView.isCurrentItem
        Accessible.role: Accessible.ListItem
        Accessible.name: text
        Accessible.selectable: true
        Accessible.selected: index === control.currentIndex
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Text {
            text: option.text
            font.pixelSize: 15
            font.weight: option.index === control.currentIndex ? Font.DemiBold : Font.Normal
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
                visible: option.highlighted && AppState.keyboardNavigation
            }
        }
    }
    // qmllint enable unqualified

    // qmllint disable deferred-property-id
    popup: Popup {
        y: control.height + 2
        width: Math.max(control.width, control.popupMinWidth)
        implicitHeight: Math.min(list.contentHeight + topPadding + bottomPadding, 44 * 8 + 8)
        padding: 4
        margins: 8
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        // Entries are made when the list opens, not with every drop-down on a screen.
        onAboutToShow: {
            list.typed = ""
            list.model = control.delegateModel
            list.currentIndex = Math.max(0, control.currentIndex)
            list.positionViewAtIndex(list.currentIndex, ListView.Contain)
        }
        onOpened: list.forceActiveFocus()
        onClosed: list.model = null
        // The focus goes back to the box when the list closes from the keyboard.
        onAboutToHide: {
            if (list.activeFocus)
                control.forceActiveFocus()
        }

        contentItem: ListView {
            id: list
            clip: true
            focus: true
            implicitHeight: contentHeight
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator { Accessible.ignored: true }

            property string typed
            Timer {
                id: typingPause
                interval: 1000
                onTriggered: list.typed = ""
            }
            // Typing the start of an entry moves there; the same letter again goes on to the next.
            function seek(text) {
                const again = list.typed.length === 1 && text.toLowerCase() === list.typed
                list.typed = again ? list.typed : list.typed + text.toLowerCase()
                typingPause.restart()
                const n = control.count
                const start = again || list.typed.length === 1 ? list.currentIndex + 1 : list.currentIndex
                for (let k = 0; k < n; ++k) {
                    const i = (start + k) % n
                    if (control.textAt(i).toLowerCase().startsWith(list.typed)) {
                        list.currentIndex = i
                        return
                    }
                }
            }

            Keys.onPressed: (event) => {
                const page = Math.max(1, Math.floor(list.height / 44) - 1)
                const typing = event.text.length === 1 && event.text >= " "
                               && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
                // Any other key ends a typed name: the next letters start a new one.
                if (!typing)
                    list.typed = ""
                switch (event.key) {
                case Qt.Key_Home: list.currentIndex = 0; break
                case Qt.Key_End: list.currentIndex = control.count - 1; break
                case Qt.Key_PageUp: list.currentIndex = Math.max(0, list.currentIndex - page); break
                case Qt.Key_PageDown: list.currentIndex = Math.min(control.count - 1, list.currentIndex + page); break
                case Qt.Key_Return:
                case Qt.Key_Enter:
                    control.pick(list.currentIndex)
                    break
                case Qt.Key_Space:
                    if (list.typed.length > 0 && typingPause.running)
                        list.seek(" ")
                    else
                        control.pick(list.currentIndex)
                    break
                case Qt.Key_Tab:
                case Qt.Key_Backtab:
                    control.popup.close()
                    event.accepted = false
                    return
                default:
                    if (typing) {
                        list.seek(event.text)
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
    // qmllint enable deferred-property-id
}

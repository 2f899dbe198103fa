import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Velmora

// Under a text field that takes at most its maximumLength characters: says so while the text is at
// the limit, and says that a paste which did not fit was cut, so nothing goes missing unseen. The
// field passes its key presses to keyPressed.
Label {
    id: hint
    required property T.TextField field
    readonly property int cap: field.maximumLength
    property bool cut: false

    function keyPressed(event: KeyEvent) {
        // Ctrl+V, Shift+Insert: the paste keys of the desktops this runs on.
        const paste = (event.key === Qt.Key_V && event.modifiers === Qt.ControlModifier)
                      || (event.key === Qt.Key_Insert && event.modifiers === Qt.ShiftModifier)
        if (!paste)
            return
        const room = hint.cap - (hint.field.length - (hint.field.selectionEnd - hint.field.selectionStart))
        const pasted = AppState.clipboardText().length
        hint.field.paste()
        event.accepted = true
        hint.cut = pasted > room
    }

    Connections {
        target: hint.field
        function onTextEdited() { if (hint.field.length < hint.cap) hint.cut = false }
        function onActiveFocusChanged() { if (!hint.field.activeFocus) hint.cut = false }
    }

    width: field.width
    visible: cut || (field.activeFocus && field.length >= cap)
    topPadding: 2
    text: cut ? "Cut to " + cap + " characters: the pasted text was longer" : cap + " characters at most"
    color: AppState.textSecondary
    font.pixelSize: 12
    wrapMode: Text.Wrap
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
    Accessible.ignored: !visible
}

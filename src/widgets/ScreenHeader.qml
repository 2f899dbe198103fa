import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The flat title bar of every screen: optional back button, left-aligned title, action buttons.
Rectangle {
    id: header
    property string title
    property bool showBack: false
    default property alias actions: actionRow.data
    signal backClicked()

    implicitHeight: 60
    color: AppState.titleBar

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: header.showBack ? 6 : 20
        anchors.rightMargin: 8
        spacing: 4

        IconButton {
            visible: header.showBack
            iconName: "arrow_back"
            tip: "Back"
            onClicked: header.backClicked()
        }

        Label {
            Layout.fillWidth: true
            text: header.title
            color: AppState.titleBarText
            font.pixelSize: AppState.titleSize
            font.weight: 600
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Heading
        }

        Row {
            id: actionRow
            spacing: 2
        }
    }
}

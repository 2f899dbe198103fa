import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Velmora

// One saved calculation. A swipe towards the start edge (touch or a mouse drag) deletes it at once
// over the error colour; Delete does the same from the keyboard; a click or Enter opens it.
SwipeDelegate {
    id: card
    required property int index
    required property var entryId
    required property string shapeId
    required property bool knownShape
    required property string title
    required property string dims
    required property string result
    required property string date
    required property bool notSaved
    required property HistoryScreenState history
    readonly property var view: ListView.view
    readonly property bool keyboardCurrent: view !== null && view.activeFocus && view.currentIndex === index
                                            && AppState.keyboardNavigation

    objectName: "historyCard_" + index
    width: view ? Math.min(view.width - 32, 760) : 0
    x: view ? (view.width - width) / 2 : 0
    height: Math.max(96, column.implicitHeight + 24)
    padding: 12
    leftPadding: 12
    rightPadding: 16
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    Accessible.name: title + ", " + dims + ", " + result + ", " + date + (notSaved ? ", not saved" : "")
    Accessible.role: Accessible.ListItem
    Accessible.onPressAction: card.history.open(card.index)

    onClicked: {
        card.view.currentIndex = card.index
        card.history.open(card.index)
    }
    // qmllint disable unqualified
    swipe.right: Rectangle {
        width: card.width
        height: card.height
        radius: AppState.cardRadius
        color: AppState.dark ? "#B3261E" : AppState.error
        AppIcon {
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            name: "delete"
            color: "white"
        }
    }
    // qmllint enable unqualified
    swipe.onCompleted: card.history.remove(card.entryId)

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: AppState.cardRadius
        color: AppState.card
        border.width: card.keyboardCurrent ? 2 : 0
        border.color: AppState.focusOutline
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppState.focusOutline
            opacity: card.down ? 0.14 : card.hovered ? 0.07 : 0
        }
    }

    // The content moves with the swipe, so it is the content item; its parts are found by id.
    // qmllint disable deferred-property-id
    contentItem: Item {
        implicitHeight: column.implicitHeight
        ShapeTile {
            id: tile
            visible: card.knownShape
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            shape: card.knownShape ? card.shapeId : ""
            tileSize: 44
            iconSize: 28
        }
        Column {
            id: column
            anchors.left: card.knownShape ? tile.right : parent.left
            anchors.leftMargin: card.knownShape ? 12 : 0
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Label {
                width: parent.width
                text: card.title
                color: AppState.text
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Label {
                width: parent.width
                text: card.dims
                color: AppState.textSecondary
                font.pixelSize: 13
                elide: Text.ElideRight
            }
            Label {
                width: parent.width
                text: card.result
                color: AppState.emphasisText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
            }
            Row {
                width: parent.width
                spacing: 8
                Label {
                    width: Math.min(implicitWidth, parent.width - (notSavedMark.visible ? notSavedMark.width + 8 : 0))
                    text: card.date
                    color: AppState.textSecondary
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
                // Not in the history file: the write failed, or there is no file to write to.
                Label {
                    id: notSavedMark
                    objectName: "notSavedMark"
                    visible: card.notSaved
                    text: "Not saved"
                    color: AppState.error
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
        }
    }
    // qmllint enable deferred-property-id
}

import QtQuick
import QtQuick.Controls
import Velmora

// One group of a cutting plan: the lines cut from the same bars, the stock and saw they are cut
// with, and the plan: what to buy, each bar to scale, what is left over.
Rectangle {
    id: card
    required property CuttingPlanScreenState plan
    required property int index
    required property string title
    required property string material
    required property string pieces
    required property var stock
    required property var offcuts
    required property string kerf
    required property string trim
    required property string keepFrom
    required property string status
    required property bool optimal
    required property bool hasPlan
    required property var summary
    required property var patterns
    required property string offcutsLeft
    required property string tooLong
    required property string problem
    required property string priceUnit

    objectName: "cutGroup_" + index
    readonly property bool wide: width >= 560
    readonly property real inset: 16

    implicitHeight: column.implicitHeight + 2 * inset
    radius: 12
    color: AppState.card
    border.width: 1
    border.color: AppState.divider

    // The rows of the repeaters below reach the card and the column by id.
    // qmllint disable unqualified
    Column {
        id: column
        x: card.inset
        y: card.inset
        width: card.width - 2 * card.inset
        spacing: 12

        Column {
            width: parent.width
            spacing: 2
            Label {
                width: parent.width
                text: card.title + " \u00B7 " + AppState.isolated(card.material)
                color: AppState.text
                font.pixelSize: 17
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                readonly property bool accessibleHeading: true
                Accessible.name: text
            }
            Label {
                width: parent.width
                text: card.pieces
                color: AppState.textSecondary
                font.pixelSize: 14
                wrapMode: Text.Wrap
                Accessible.name: "Pieces: " + text
            }
        }

        // The stock on offer, each length on its own row.
        Label {
            text: "Stock lengths"
            color: AppState.text
            font.pixelSize: 15
            font.weight: Font.DemiBold
            readonly property bool accessibleHeading: true
            Accessible.name: text
        }
        Repeater {
            model: card.stock
            // The fields flow in the room the remove button leaves them; a reason under a field
            // makes the row taller, so what follows moves down, never under it.
            delegate: Item {
                id: stockRow
                required property var modelData
                required property int index
                width: column.width
                height: stockFields.height
                readonly property bool removable: card.stock.length > 1
                Flow {
                    id: stockFields
                    width: parent.width - (stockRow.removable ? removeStockButton.width + stockFields.spacing : 0)
                    spacing: 8
                    readonly property real fieldWidth: card.wide ? (width - 2 * spacing) / 3 : (width - spacing) / 2
                    PlanField {
                        objectName: "stockLength" + stockRow.index
                        width: stockFields.fieldWidth
                        label: "Length"
                        unit: card.plan.lengthUnit
                        value: stockRow.modelData.length
                        commit: (text) => card.plan.setStock(card.index, stockRow.index, "length", text)
                    }
                    PlanField {
                        objectName: "stockPrice" + stockRow.index
                        width: stockFields.fieldWidth
                        label: "Price per bar"
                        placeholder: card.priceUnit
                        value: stockRow.modelData.price
                        commit: (text) => card.plan.setStock(card.index, stockRow.index, "price", text)
                    }
                    PlanField {
                        objectName: "stockAvailable" + stockRow.index
                        width: stockFields.fieldWidth
                        label: "Bars available"
                        placeholder: "any"
                        value: stockRow.modelData.available
                        commit: (text) => card.plan.setStock(card.index, stockRow.index, "available", text)
                    }
                }
                IconButton {
                    id: removeStockButton
                    objectName: "removeStock" + stockRow.index
                    anchors.right: parent.right
                    y: 19
                    visible: stockRow.removable
                    iconName: "close"
                    iconColor: AppState.textSecondary
                    tip: "Remove stock length " + stockRow.modelData.length + " " + card.plan.lengthUnit
                    onClicked: card.plan.removeStock(card.index, stockRow.index)
                }
            }
        }
        TextButton {
            objectName: "addStock"
            text: "Add stock length"
            onClicked: card.plan.addStock(card.index)
        }

        Label {
            text: "Offcuts in stock"
            color: AppState.text
            font.pixelSize: 15
            font.weight: Font.DemiBold
            readonly property bool accessibleHeading: true
            Accessible.name: text
        }
        Repeater {
            model: card.offcuts
            delegate: Item {
                id: offcutRow
                required property var modelData
                required property int index
                width: column.width
                height: offcutFields.height
                Flow {
                    id: offcutFields
                    width: parent.width - removeOffcutButton.width - offcutFields.spacing
                    spacing: 8
                    readonly property real fieldWidth: (width - spacing) / 2
                    PlanField {
                        objectName: "offcutLength" + offcutRow.index
                        width: offcutFields.fieldWidth
                        label: "Offcut length"
                        unit: card.plan.lengthUnit
                        value: offcutRow.modelData.length
                        commit: (text) => card.plan.setOffcut(card.index, offcutRow.index, "length", text)
                    }
                    PlanField {
                        objectName: "offcutCount" + offcutRow.index
                        width: offcutFields.fieldWidth
                        label: "Count"
                        value: offcutRow.modelData.count
                        commit: (text) => card.plan.setOffcut(card.index, offcutRow.index, "count", text)
                    }
                }
                IconButton {
                    id: removeOffcutButton
                    objectName: "removeOffcut" + offcutRow.index
                    anchors.right: parent.right
                    y: 19
                    iconName: "close"
                    iconColor: AppState.textSecondary
                    tip: "Remove offcut " + offcutRow.modelData.length + " " + card.plan.lengthUnit
                    onClicked: card.plan.removeOffcut(card.index, offcutRow.index)
                }
            }
        }
        TextButton {
            objectName: "addOffcut"
            text: "Add offcut"
            onClicked: card.plan.addOffcut(card.index)
        }

        Flow {
            id: sawRow
            width: parent.width
            spacing: 8
            readonly property real fieldWidth: card.wide ? (width - 2 * spacing) / 3 : (width - spacing) / 2
            PlanField {
                objectName: "kerfField"
                width: sawRow.fieldWidth
                label: "Saw kerf"
                unit: card.plan.kerfUnit
                value: card.kerf
                commit: (text) => card.plan.setGroup(card.index, "kerf", text)
            }
            PlanField {
                width: sawRow.fieldWidth
                label: "Trim per bar"
                unit: card.plan.kerfUnit
                value: card.trim
                commit: (text) => card.plan.setGroup(card.index, "trim", text)
            }
            PlanField {
                width: sawRow.fieldWidth
                label: "Keep offcuts from"
                unit: card.plan.lengthUnit
                value: card.keepFrom
                commit: (text) => card.plan.setGroup(card.index, "keepFrom", text)
            }
        }

        Rectangle { width: parent.width; height: 1; color: AppState.divider }

        Label {
            objectName: "planStatus"
            width: parent.width
            visible: text !== ""
            text: card.problem !== "" ? card.problem : card.status
            color: card.problem !== "" ? AppState.error : card.hasPlan && !card.optimal ? AppState.emphasisText : AppState.text
            font.pixelSize: 15
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            Accessible.name: text
            Accessible.ignored: !visible
        }

        Column {
            width: parent.width
            spacing: 2
            Repeater {
                model: card.summary
                delegate: Item {
                    id: summaryRow
                    required property var modelData
                    width: column.width
                    height: Math.max(summaryLabel.implicitHeight, summaryValue.implicitHeight)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.label + ": " + modelData.value
                    Label {
                        id: summaryLabel
                        width: parent.width * 0.4
                        text: summaryRow.modelData.label
                        color: AppState.textSecondary
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        Accessible.ignored: true
                    }
                    Label {
                        id: summaryValue
                        anchors.right: parent.right
                        width: parent.width * 0.6
                        horizontalAlignment: Text.AlignRight
                        text: summaryRow.modelData.value
                        color: AppState.text
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        Accessible.ignored: true
                    }
                }
            }
        }

        // Each bar to scale; identical bars once, with their count.
        Column {
            width: parent.width
            spacing: 10
            Repeater {
                model: card.patterns
                delegate: Column {
                    id: patternRow
                    objectName: "barPattern"
                    required property var modelData
                    width: column.width
                    spacing: 3
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.text
                    Item {
                        width: parent.width
                        height: countText.implicitHeight
                        Label {
                            text: patternRow.modelData.label
                            color: AppState.textSecondary
                            font.pixelSize: 13
                            Accessible.ignored: true
                        }
                        Label {
                            id: countText
                            anchors.right: parent.right
                            text: "\u00D7 " + patternRow.modelData.count
                            color: AppState.text
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            Accessible.ignored: true
                        }
                    }
                    CutBarStrip {
                        width: parent.width
                        pattern: patternRow.modelData
                        trim: patternRow.modelData.trim
                        kerf: patternRow.modelData.kerf
                        feet: card.plan.lengthUnit === "ft"
                        dark: AppState.dark
                    }
                }
            }
        }

        Label {
            width: parent.width
            visible: card.offcutsLeft !== ""
            text: "Offcuts left: " + card.offcutsLeft
            color: AppState.text
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Accessible.name: text
            Accessible.ignored: !visible
        }
        Label {
            width: parent.width
            visible: card.tooLong !== ""
            text: "Not placed:\n" + card.tooLong
            color: AppState.error
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Accessible.name: text
            Accessible.ignored: !visible
        }
    }
    // qmllint enable unqualified
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    id: window
    title: "Velmora"
    width: 480
    height: 760
    visible: true

    Material.primary: "#00B8D8"
    Material.accent: "#00B8D8"
}

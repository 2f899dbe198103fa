import QtQuick.Controls.Material.impl

// The shadow under a home row while it is dragged (the row's layer effect).
ElevationEffect { elevation: 8 } // qmllint disable unqualified

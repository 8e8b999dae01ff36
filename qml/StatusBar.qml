import QtQuick
import Kestrel

// The status bar at the window's bottom; its readouts come later.
Rectangle {
    implicitHeight: Theme.statusBarHeight
    color: Theme.surface

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.border
    }
}

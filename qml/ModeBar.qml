import QtQuick
import Kestrel

// The mode bar above the context toolbar; its mode buttons come later.
Rectangle {
    implicitHeight: Theme.modeBarHeight
    color: Theme.surface

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.border
    }
}

import QtQuick
import Kestrel

// The toolbar whose row follows the task mode; its rows come later.
Rectangle {
    implicitHeight: Theme.toolbarHeight
    color: Theme.surface

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.border
    }
}

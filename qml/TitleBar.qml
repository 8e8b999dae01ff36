import QtQuick
import Kestrel

// The window's title bar. For now a plain bar the window can be dragged by;
// its buttons and search field come later and raise these signals.
Rectangle {
    // Marks the bar as the caption of the frameless window.
    property bool chromeCaption: true

    signal openRequested()
    signal paletteRequested()

    implicitHeight: Theme.titleBarHeight
    color: Theme.surface

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.border
    }
}

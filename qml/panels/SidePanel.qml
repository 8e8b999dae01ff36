import QtQuick
import Kestrel

// The left rail and, while it is open, the panel beside it. Its rail buttons
// and panels come later.
Rectangle {
    // The window's leftPanelOpen.
    property bool panelOpen: true

    // Focuses the search panel's field; there is no search panel yet.
    function focusSearch() {
    }

    implicitWidth: Theme.railWidth + (panelOpen ? Theme.panelWidth : 0)
    color: Theme.surface

    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 1
        color: Theme.border
    }
}

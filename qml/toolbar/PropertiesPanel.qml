import QtQuick
import Kestrel

// The panel showing the style of the active tool; its sections come later.
Rectangle {
    // The window's active tool and whether that tool has a style.
    property string tool
    property bool toolStyled: false
    readonly property bool shouldShow: toolStyled || tool === "edittext"

    implicitWidth: Theme.propertiesWidth
    color: Theme.surface

    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: 1
        color: Theme.border
    }
}

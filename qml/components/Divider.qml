import QtQuick
import Kestrel

// A one-pixel line in the border colour between groups of controls.
Rectangle {
    property bool vertical: false

    implicitWidth: vertical ? 1 : 100
    implicitHeight: vertical ? 22 : 1
    color: Theme.border
}

import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// The line between groups of an AppMenu's entries, in the theme's border
// colour.
MenuSeparator {
    contentItem: Rectangle {
        implicitHeight: 1
        color: Theme.border
    }
}

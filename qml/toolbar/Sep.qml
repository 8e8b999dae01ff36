import QtQuick
import QtQuick.Layouts
import Kestrel

// The upright line between groups of a toolbar row.
Divider {
    // Read by the row's measure, which counts a separator's margins.
    readonly property bool isSep: true

    vertical: true
    Layout.leftMargin: 6
    Layout.rightMargin: 6
    Layout.alignment: Qt.AlignVCenter
}

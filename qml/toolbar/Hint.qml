import QtQuick
import QtQuick.Layouts
import Kestrel

// A short explanation after a row's tools; it is the first thing to go when
// the row is short of room.
Text {
    // Read by the row's measure to tell a hint from other children.
    readonly property bool isHint: true
    readonly property ToolRow row: parent as ToolRow
    // Whether the hint goes while the row squeezes; a use that binds
    // visible itself to show the hint regardless sets this false.
    property bool dropsWhenSqueezed: true

    Layout.leftMargin: 8
    Layout.alignment: Qt.AlignVCenter
    visible: !(dropsWhenSqueezed && row && row.squeeze)
    textFormat: Text.PlainText
    font.pixelSize: Theme.fontSm
    font.family: Theme.fontFamily
    color: Theme.textSecondary
}

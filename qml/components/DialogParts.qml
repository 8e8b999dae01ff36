import QtQuick
import QtQuick.Controls.Basic

// The body items and the footer buttons of a dialog that makes them on its
// first showing (AppDialog's parts), and which of the buttons Return presses.
QtObject {
    default property list<Item> body
    property list<Item> footer
    property Button defaultButton: null
}

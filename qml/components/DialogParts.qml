import QtQuick

// The body items and the footer buttons of a dialog that makes them on its
// first showing (AppDialog's parts).
QtObject {
    default property list<Item> body
    property list<Item> footer
}

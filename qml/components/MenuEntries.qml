import QtQuick

// The entries an AppMenu makes at its first opening, in order.
QtObject {
    default property list<Item> entries
}

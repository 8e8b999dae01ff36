import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// The interface's popup menu: a raised panel 240 wide whose long labels
// elide rather than widen it. Entries, keys and closing are the Basic menu's.
Menu {
    id: menu

    // Entries made at the menu's first opening rather than with the window,
    // which holds dozens in menus most starts never open: a MenuEntries.
    property Component entries: null
    property bool entriesMade: false

    // Makes the entries now, if not made yet.
    function makeEntries() {
        if (entriesMade || !entries)
            return
        entriesMade = true
        const made = entries.createObject(menu) as MenuEntries
        for (const entry of Array.from(made.entries))
            addItem(entry)
    }

    padding: 6
    implicitWidth: 240
    delegate: AppMenuItem {}
    onAboutToShow: makeEntries()

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.fast }
            NumberAnimation { property: "scale"; from: 0.97; to: 1; duration: Theme.fast; easing.type: Easing.OutCubic }
        }
    }

    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 80 }
    }

    // Named parts of this item are read from outside it, so it is built at
    // once rather than deferred.
    // qmllint disable deferred-property-id
    background: Item {
        implicitWidth: 240

        SoftShadow {
            anchors.fill: bg
            blur: 24
            offset: Qt.vector2d(0, 6)
            radius: bg.radius
            color: Theme.shadow
        }

        Rectangle {
            id: bg

            anchors.fill: parent
            radius: 11
            color: Theme.surfaceRaised
            border.width: 1
            border.color: Theme.border
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// The interface's popup menu: a raised panel 240 wide whose long labels
// elide rather than widen it. Entries, keys and closing are the Basic menu's.
Menu {
    id: menu

    padding: 6
    implicitWidth: 240
    delegate: AppMenuItem {}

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

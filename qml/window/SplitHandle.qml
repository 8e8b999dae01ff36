import QtQuick
import Kestrel

// The bar between the two documents read side by side. Dragging it reports
// the pointer's place as a share of the document area's width; it can be
// grabbed 3 pixels beside it on either side.
Rectangle {
    id: handle

    // The document area whose width the share is of.
    required property Item area
    readonly property bool engaged: splitDrag.containsMouse || splitDrag.pressed

    signal dragged(real share)

    width: 6
    color: engaged ? Theme.alpha(Theme.accent, 0.35) : Theme.border

    MouseArea {
        id: splitDrag

        anchors.fill: parent
        anchors.margins: -3
        hoverEnabled: true
        cursorShape: Qt.SizeHorCursor
        onPositionChanged: (mouse) => {
            if (pressed && handle.area.width > 0)
                handle.dragged(mapToItem(handle.area, mouse.x, 0).x / handle.area.width)
        }
    }
}

import QtQuick
import Kestrel

// Outlines the fields a form dialog is working on over the page view, with
// their places in the list as badges when the dialog asks for them. It only
// shows: clicks go through to the view. The outlines are not clipped, so a
// field half scrolled out of sight is still outlined whole.
Item {
    id: overlay

    // The page view the fields are mapped through, whether its page is the
    // active one, and what the dialog published: null, or a map of "page",
    // "items" (each with "rect" in page points and an optional "selected")
    // and "numbers".
    property PdfView view: null
    property bool active: false
    property var map: null

    readonly property bool showing: active && map !== null && map !== undefined && map.items !== undefined

    objectName: "formOverlay"
    visible: showing
    z: 3

    Repeater {
        model: overlay.showing ? overlay.map.items : []

        // (qmllint 6.4 does not see the file's ids inside a delegate; the
        // engine does.)
        // qmllint disable unqualified
        Rectangle {
            id: mark

            required property var modelData
            required property int index

            // The mapping is a call, which no binding watches: reading the
            // scroll offsets and the zoom makes it follow them.
            readonly property rect vr: overlay.map && overlay.view
                                       && overlay.view.contentY + overlay.view.contentX + overlay.view.zoom > -1e9
                                       ? overlay.view.pageRectToView(overlay.map.page, modelData.rect)
                                       : Qt.rect(0, 0, 0, 0)
            readonly property bool hollow: modelData.selected === false

            objectName: "formMark"
            x: vr.x
            y: vr.y
            // A tiny or empty field still shows.
            width: Math.max(6, vr.width)
            height: Math.max(6, vr.height)
            radius: 2
            color: hollow ? "transparent" : Theme.alpha(Theme.accent, 0.12)
            border.width: 1.5
            border.color: hollow ? Theme.textTertiary : Theme.accent

            Rectangle {
                objectName: "formMarkBadge"
                visible: overlay.map ? !!overlay.map.numbers : false
                anchors.left: parent.left
                anchors.bottom: parent.top
                anchors.bottomMargin: 2
                width: Math.max(18, num.implicitWidth + 8)
                height: 18
                radius: 9
                color: Theme.accent

                Text {
                    id: num

                    anchors.centerIn: parent
                    text: String(mark.index + 1)
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 11
                    font.bold: true
                    font.family: Theme.fontFamily
                }
            }
        }
    }
}

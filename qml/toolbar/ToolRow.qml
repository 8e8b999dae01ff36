import QtQuick
import QtQuick.Layouts
import Kestrel

// One mode's row of the context toolbar. When its labelled buttons do not
// fit, hints go first, then labels from the right end: labels stay on an
// unbroken run of buttons from the left, so the row never looks patched.
RowLayout {
    id: row

    // The toolbar the row is loaded into; it sets this when the row loads.
    property Item toolbar
    property bool squeeze: false
    readonly property real available: toolbar ? toolbar.width - 20 : 0
    // How many times the row has measured itself; read by tests and the
    // resize harness to check one measure per event-loop pass.
    property int measureCount: 0

    height: Theme.toolbarHeight
    spacing: 2
    opacity: 0

    Behavior on opacity {
        NumberAnimation { duration: Theme.normal }
    }

    function relayout() {
        measureCount++
        let total = 0
        let fixed = 0
        const labelled = []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            // What the squeeze itself hid still counts: the question is
            // whether the row fits with it shown.
            if (!child.visible && !(squeeze && child.dropsWhenSqueezed === true))
                continue
            if (child.dropsWhenSqueezed === true) {
                total += child.implicitWidth + (child.isSep === true ? 12 : 8) + spacing
                continue
            }
            if (child.labelWidth !== undefined && child.labelWidth > 0) {
                const full = child.implicitWidth + (child.squeezed ? child.labelWidth : 0)
                total += full + spacing
                fixed += full - child.labelWidth + spacing
                labelled.push(child)
            } else if (child.isHint === true) {
                total += child.implicitWidth + 8 + spacing
            } else {
                const w = child.implicitWidth + (child.isSep === true ? 12 : 0) + spacing
                total += w
                fixed += w
            }
        }
        if (total <= available) {
            for (const button of labelled)
                button.squeezed = false
            squeeze = false
            return
        }
        squeeze = true
        let budget = available - fixed - 8
        let full = true
        for (const button of labelled) {
            full = full && budget >= button.labelWidth + 4
            if (full)
                budget -= button.labelWidth
            button.squeezed = !full
        }
    }

    function requestRelayout() {
        Qt.callLater(row.relayout) // qmllint disable type
    }

    Component.onCompleted: requestRelayout()
    onAvailableChanged: requestRelayout()

    Connections {
        target: App

        function onLanguageChanged() {
            row.requestRelayout()
        }
    }
}

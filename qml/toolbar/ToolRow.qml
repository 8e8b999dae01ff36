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

    // A hidden row's children all read as hidden, so it would measure as
    // fitting: the measure waits until the row shows again.
    property bool measureWhenShown: false

    function relayout() {
        if (!visible) {
            measureWhenShown = true
            return
        }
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
            // Whole pixels, as the layout gives every child: fractional
            // text widths summed would let a row overflow by a few pixels.
            const width = Math.ceil(child.implicitWidth)
            if (child.dropsWhenSqueezed === true) {
                total += width + (child.isSep === true ? 12 : 8) + spacing
                continue
            }
            if (child.labelWidth !== undefined && child.labelWidth > 0) {
                const label = Math.ceil(child.labelWidth)
                const full = width + (child.squeezed ? label : 0)
                total += full + spacing
                fixed += full - label + spacing
                labelled.push(child)
            } else if (child.isHint === true) {
                total += width + 8 + spacing
            } else {
                const w = width + (child.isSep === true ? 12 : 0) + spacing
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
            const label = Math.ceil(button.labelWidth)
            full = full && budget >= label + 4
            if (full)
                budget -= label
            button.squeezed = !full
        }
    }

    function requestRelayout() {
        Qt.callLater(row.relayout) // qmllint disable type
    }

    Component.onCompleted: requestRelayout()
    onAvailableChanged: requestRelayout()
    onVisibleChanged: {
        if (visible && measureWhenShown) {
            measureWhenShown = false
            requestRelayout()
        }
    }

    Connections {
        target: App

        function onLanguageChanged() {
            row.requestRelayout()
        }
    }
}

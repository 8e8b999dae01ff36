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
    // The hints hidden by the squeeze (the measure cannot tell them from
    // hints hidden by their own rule once they are hidden).
    property var hiddenHints: []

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
        const hints = []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            // A hint hidden only by the squeeze still wants its room back:
            // left out, the row would fit without it, show it, and overflow.
            if (child.isHint === true && (child.visible || hiddenHints.indexOf(child) >= 0)) {
                total += Math.ceil(child.implicitWidth) + 8 + spacing
                if (child.visible)
                    hints.push(child)
                continue
            }
            if (!child.visible)
                continue
            // Whole pixels, as the layout gives every child: fractional
            // text widths summed would let a row overflow by a few pixels.
            const width = Math.ceil(child.implicitWidth)
            if (child.labelWidth !== undefined && child.labelWidth > 0) {
                const label = Math.ceil(child.labelWidth)
                const full = width + (child.squeezed ? label : 0)
                total += full + spacing
                fixed += full - label + spacing
                labelled.push(child)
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
            hiddenHints = []
            return
        }
        squeeze = true
        // The hints the squeeze has just hidden; those that bind their own
        // visibility stay shown and are not among them.
        hiddenHints = hiddenHints.concat(hints.filter(hint => !hint.visible))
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

    Connections {
        target: App

        function onLanguageChanged() {
            row.requestRelayout()
        }
    }
}

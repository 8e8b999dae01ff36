import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 500
    height: 300

    Component {
        id: rowComponent

        ColorSwatchRow {
            x: 10
            y: 60
        }
    }

    AppTextField {
        id: editor

        x: 10
        y: 10
        width: 200
    }

    SignalSpy {
        id: pickedSpy

        signalName: "picked"
    }

    KestrelTestCase {
        name: "ColorSwatchRow"
        when: windowShown

        function init() {
            App.themeMode = "light"
            pickedSpy.clear()
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function swatchesOf(row) {
            const swatches = []
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].hasOwnProperty("selected"))
                    swatches.push(row.children[i])
            }
            return swatches
        }

        // Which swatches are ringed: equal colours (in any spelling), or any
        // fully transparent current on the no-colour swatch.
        function test_selection_data() {
            return [
                { tag: "ink colour", colors: Theme.inkColors, none: false, current: "#dc2626", ringed: [2] },
                { tag: "named white", colors: Theme.inkColors, none: false, current: "white", ringed: [7] },
                { tag: "default black rings nothing", colors: Theme.inkColors, none: false, current: "black", ringed: [] },
                { tag: "black in the list", colors: ["#000000", "#ffffff"], none: false, current: "black", ringed: [0] },
                { tag: "no match", colors: Theme.highlightColors, none: false, current: "#123456", ringed: [] },
                { tag: "transparent red", colors: ["#FF0000"], none: true, current: "#00ff0000", ringed: [0] },
                { tag: "equal entries", colors: ["#FFD60A", "#ffd60a", "#7CF08A"], none: true, current: "#FFD60A", ringed: [1, 2] }
            ]
        }

        function test_selection(data) {
            const row = createTemporaryObject(rowComponent, root, { colors: data.colors, allowNone: data.none, current: data.current })
            const swatches = swatchesOf(row)
            compare(swatches.length, data.colors.length + (data.none ? 1 : 0))
            for (let i = 0; i < swatches.length; ++i) {
                const ringed = data.ringed.indexOf(i) >= 0
                compare(swatches[i].selected, ringed, "swatch " + i)
                compare(swatches[i].background.border.width, ringed ? 2 : 0, "ring " + i)
            }
        }

        // A click reports the swatch's colour and never moves the ring itself.
        function test_click_data() {
            return [
                { tag: "no colour", index: 0, alpha: 0 },
                { tag: "first ink", index: 1, alpha: 1, colour: "#16181D" },
                { tag: "white", index: 8, alpha: 1, colour: "#FFFFFF" }
            ]
        }

        function test_click(data) {
            const row = createTemporaryObject(rowComponent, root, { allowNone: true, current: "#3D5AFE" })
            pickedSpy.target = row
            mouseClick(swatchesOf(row)[data.index])
            compare(pickedSpy.count, 1)
            const c = pickedSpy.signalArguments[0][0]
            compare(c.a, data.alpha)
            if (data.colour)
                sameColour(c, data.colour, "picked")
            sameColour(row.current, "#3D5AFE", "current")
        }

        function test_sizes_data() {
            return [
                { tag: "default", swatch: 22, button: 28 },
                { tag: "menu entry", swatch: 18, button: 24 }
            ]
        }

        // The circle grows by 2 px under the pointer over Theme.fast.
        function test_sizes(data) {
            const row = createTemporaryObject(rowComponent, root, { swatch: data.swatch, width: 120 })
            const first = swatchesOf(row)[0]
            const circle = first.contentItem.children[0]
            compare(first.width, data.button)
            compare(first.height, data.button)
            compare(circle.width, data.swatch - 2)
            compare(row.spacing, 7)
            mouseMove(first, data.button / 2, data.button / 2)
            verify(circle.width < data.swatch, "grows, not jumps")
            tryCompare(circle, "width", data.swatch, 1000)
            compare(first.background.border.width, 0)
            mouseMove(root, 490, 290)
            tryCompare(circle, "width", data.swatch - 2, 1000)
            // A row with a width wraps onto further lines.
            const last = swatchesOf(row)[7]
            verify(last.y >= data.button + 7, "wrapped at " + last.y)
        }

        function test_no_colour_swatch_is_struck_through() {
            const row = createTemporaryObject(rowComponent, root, { allowNone: true })
            const swatches = swatchesOf(row)
            const strike = findChild(swatches[0], "strike")
            const circle = swatches[0].contentItem.children[0]
            verify(strike.visible)
            compare(strike.rotation, -45)
            compare(strike.height, 1.5)
            fuzzyCompare(strike.width, 0.9 * circle.width, 0.01)
            sameColour(strike.color, Theme.danger, "strike")
            sameColour(circle.color, Theme.surface, "no-colour fill")
            verify(!findChild(swatches[1], "strike").visible)
            sameColour(swatches[1].contentItem.children[0].color, Theme.inkColors[0], "ink fill")
        }

        // Swatches never take focus: Tab passes over them and a click leaves
        // the editor focused.
        function test_focus_stays_in_the_editor() {
            const row = createTemporaryObject(rowComponent, root, { allowNone: true })
            editor.forceActiveFocus()
            mouseClick(swatchesOf(row)[3])
            compare(root.Window.activeFocusItem, editor)
            for (const swatch of swatchesOf(row))
                compare(swatch.focusPolicy, Qt.NoFocus)
            keyClick(Qt.Key_Tab)
            verify(swatchesOf(row).every(swatch => !swatch.activeFocus))
        }
    }
}

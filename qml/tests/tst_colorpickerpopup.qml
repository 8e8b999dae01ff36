import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 600
    height: 500

    AppTextField {
        id: editor

        x: 320
        y: 10
        width: 200
    }

    Component {
        id: pickerComponent

        ColorPickerPopup {
            x: 10
            y: 10
        }
    }

    SignalSpy {
        id: pickedSpy

        signalName: "picked"
    }

    KestrelTestCase {
        name: "ColorPickerPopup"
        when: windowShown

        function init() {
            App.themeMode = "light"
            pickedSpy.clear()
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function makePicker(properties) {
            const picker = createTemporaryObject(pickerComponent, root, properties || {})
            pickedSpy.target = picker
            return picker
        }

        function part(picker, name) {
            return findChild(picker.contentItem, name)
        }

        function shownSwatches(picker) {
            const row = part(picker, "swatchRow")
            const swatches = []
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].hasOwnProperty("selected"))
                    swatches.push(row.children[i])
            }
            return swatches
        }

        function closeWith(picker, colour) {
            picker.openFor(colour)
            tryCompare(picker, "opened", true)
            picker.close()
            tryCompare(picker, "visible", false)
        }

        // openFor loads the colour, keeps the hue for greys and reports nothing.
        function test_open_for_data() {
            return [
                { tag: "accent", colour: "#3D5AFE", hue: 231 / 360, sat: 0.761, val: 0.996, hex: "3D5AFE" },
                { tag: "lower-case text", colour: "#16a34a", hue: 142 / 360, sat: 0.865, val: 0.639, hex: "16A34A" },
                { tag: "grey keeps the hue", colour: "#808080", hue: 0.25, sat: 0, val: 0.502, hex: "808080" },
                { tag: "black keeps the hue", colour: "black", hue: 0.25, sat: 0, val: 0, hex: "000000" },
                { tag: "white by name", colour: "white", hue: 0.25, sat: 0, val: 1, hex: "FFFFFF" }
            ]
        }

        function test_open_for(data) {
            const picker = makePicker({ hue: 0.25 })
            picker.openFor(data.colour)
            verify(picker.visible)
            fuzzyCompare(picker.hue, data.hue, 0.003)
            fuzzyCompare(picker.sat, data.sat, 0.003)
            fuzzyCompare(picker.val, data.val, 0.003)
            compare(part(picker, "hex").text, data.hex)
            sameColour(picker.color, data.colour, "color")
            sameColour(part(picker, "preview").color, data.colour, "preview")
            compare(pickedSpy.count, 0)
            const marker = part(picker, "squareMarker")
            const square = part(picker, "square")
            fuzzyCompare(marker.x + 7, data.sat * square.width, 0.5)
            fuzzyCompare(marker.y + 7, (1 - data.val) * square.height, 0.5)
            sameColour(marker.border.color, data.val > 0.5 && data.sat < 0.5 ? "black" : "white", "marker")
        }

        // Every close remembers the colour in use: newest first, no repeats,
        // at most six; a colour that draws nothing is never remembered.
        function test_recent_data() {
            return [
                { tag: "seven distinct", closes: ["#111111", "#222222", "#333333", "#444444", "#555555", "#666666", "#777777"],
                    recent: ["#777777", "#666666", "#555555", "#444444", "#333333", "#222222"] },
                { tag: "repeat moves to the front", closes: ["#111111", "#222222", "#111111"], recent: ["#111111", "#222222"] },
                { tag: "any spelling is one entry", closes: ["#ABCDEF", "white", "#abcdef", "#FFFFFF"], recent: ["#ffffff", "#abcdef"] },
                { tag: "transparent is not remembered", closes: ["#3D5AFE", "transparent"], recent: ["#3d5afe"] },
                { tag: "transparent red neither", closes: ["#00ff0000"], recent: [] }
            ]
        }

        function test_recent(data) {
            const picker = makePicker()
            for (const colour of data.closes)
                closeWith(picker, colour)
            compare(picker.recent, data.recent)
        }

        function test_every_close_remembers_data() {
            return [
                { tag: "close()", close: p => p.close() },
                { tag: "Escape in the hex field", close: p => { part(p, "hex").forceActiveFocus(); keyClick(Qt.Key_Escape) } },
                { tag: "press outside", close: p => mouseClick(root, 590, 490) }
            ]
        }

        // Whatever closes it, the colour in use goes first into recent.
        function test_every_close_remembers(data) {
            const picker = makePicker()
            picker.openFor("#0EA5E9")
            tryCompare(picker, "opened", true)
            data.close(picker)
            tryCompare(picker, "visible", false)
            compare(picker.recent, ["#0ea5e9"])
        }

        function test_swatch_list_data() {
            return [
                { tag: "no recent", recent: [], shown: Theme.inkColors },
                { tag: "recent in the palette", recent: ["#3d5afe", "#ffffff"],
                    shown: ["#3d5afe", "#ffffff", "#16181D", "#DC2626", "#16A34A", "#F59E0B", "#9333EA", "#0EA5E9"] },
                { tag: "six off the palette", recent: ["#010101", "#020202", "#030303", "#040404", "#050505", "#060606"],
                    shown: ["#010101", "#020202", "#030303", "#040404", "#050505", "#060606", "#16181D", "#3D5AFE", "#DC2626", "#16A34A"] }
            ]
        }

        // Recent colours first, then palette colours not among them, ten at most.
        function test_swatch_list(data) {
            const picker = makePicker()
            for (const colour of data.recent.slice().reverse())
                closeWith(picker, colour)
            picker.openFor("#16181D")
            const swatches = shownSwatches(picker)
            compare(swatches.length, data.shown.length)
            for (let i = 0; i < swatches.length; ++i)
                sameColour(swatches[i].c, data.shown[i], "swatch " + i)
            compare(swatches[0].width, 24)
        }

        // A swatch click loads the colour, reports it and leaves the popup open.
        function test_swatch_click() {
            const picker = makePicker({ hue: 0.5 })
            picker.openFor("#16181D")
            tryCompare(picker, "opened", true)
            mouseClick(shownSwatches(picker)[2])
            compare(pickedSpy.count, 1)
            sameColour(pickedSpy.signalArguments[0][0], "#DC2626", "picked")
            sameColour(picker.color, "#DC2626", "color")
            compare(part(picker, "hex").text, "DC2626")
            fuzzyCompare(picker.hue, 0, 0.003)
            verify(picker.visible)
            verify(shownSwatches(picker)[2].selected)
        }

        // Pressing on the bar sets the hue, clamped to 0 ... 0.999, and lifts
        // black (only black) to the pure hue.
        function test_hue_bar_data() {
            return [
                { tag: "right end", load: "#3D5AFE", at: w => w, hue: 0.999, sat: 0.761, val: 0.996 },
                { tag: "3 px past the right end", load: "#3D5AFE", at: w => w + 3, hue: 0.999, sat: 0.761, val: 0.996 },
                { tag: "4 px before the left end", load: "#3D5AFE", at: w => -4, hue: 0, sat: 0.761, val: 0.996 },
                { tag: "middle", load: "#3D5AFE", at: w => w / 2, hue: 0.5, sat: 0.761, val: 0.996 },
                { tag: "black lifted", load: "black", at: w => w / 3, hue: 1 / 3, sat: 1, val: 1 },
                { tag: "white stays white", load: "white", at: w => w / 3, hue: 1 / 3, sat: 0, val: 1 },
                { tag: "dark saturated not lifted", load: null, at: w => w / 3, hue: 1 / 3, sat: 0.5, val: 0 }
            ]
        }

        function test_hue_bar(data) {
            const picker = makePicker()
            if (data.load) {
                picker.openFor(data.load)
            } else {
                picker.open()
                picker.sat = 0.5
                picker.val = 0
            }
            tryCompare(picker, "opened", true)
            const bar = part(picker, "hueBar")
            mousePress(bar, data.at(bar.width), bar.height / 2)
            mouseRelease(bar, data.at(bar.width), bar.height / 2)
            fuzzyCompare(picker.hue, data.hue, 0.01)
            fuzzyCompare(picker.sat, data.sat, 0.003)
            fuzzyCompare(picker.val, data.val, 0.003)
            compare(pickedSpy.count, 1)
            // The picked colour is the HSV colour in 8-bit RGB: equal to its own text.
            const picked = pickedSpy.signalArguments[0][0]
            compare(picked.toString(), Qt.hsva(picker.hue, picker.sat, picker.val, 1).toString())
            sameColour(picked, picked.toString(), "picked")
            sameColour(picker.color, picked, "color")
            const marker = part(picker, "hueMarker")
            fuzzyCompare(marker.x + 8, picker.hue * bar.width, 0.5)
        }

        // The square reports at the press and at every move while held, with
        // edge values beyond it; the field then shows upper-case digits.
        function test_square_drag() {
            const picker = makePicker()
            picker.openFor("#3D5AFE")
            tryCompare(picker, "opened", true)
            const square = part(picker, "square")
            mousePress(square, 0, 0)
            compare(picker.sat, 0)
            compare(picker.val, 1)
            mouseMove(square, square.width / 2, square.height / 4)
            fuzzyCompare(picker.sat, 0.5, 0.01)
            fuzzyCompare(picker.val, 0.75, 0.01)
            mouseMove(square, square.width + 50, square.height + 50)
            compare(picker.sat, 1)
            compare(picker.val, 0)
            mouseRelease(square, square.width + 50, square.height + 50)
            compare(pickedSpy.count, 3)
            compare(picker.color.a, 1)
            compare(part(picker, "hex").text, "000000")
            picker.openFor("#3d5afe")
            mousePress(square, square.width, 0)
            mouseRelease(square, square.width, 0)
            compare(part(picker, "hex").text, "3D5AFE")
        }

        // Only six hex digits typed by the user make a colour; the field
        // takes nothing else and keeps the user's letter case.
        function test_hex_entry_data() {
            return [
                { tag: "lower case", keys: "3d5afe", text: "3d5afe", picks: 1, colour: "#3d5afe" },
                { tag: "upper case", keys: "DC2626", text: "DC2626", picks: 1, colour: "#DC2626" },
                { tag: "incomplete", keys: "3d5", text: "3d5", picks: 0, colour: "#16A34A" },
                { tag: "not hex", keys: "zq3g-#", text: "3", picks: 0, colour: "#16A34A" },
                { tag: "seven digits", keys: "1234567", text: "123456", picks: 1, colour: "#123456" }
            ]
        }

        function test_hex_entry(data) {
            const picker = makePicker()
            picker.openFor("#16A34A")
            tryCompare(picker, "opened", true)
            const hex = part(picker, "hex")
            hex.forceActiveFocus()
            hex.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const character of data.keys)
                keyClick(character)
            compare(hex.text, data.text)
            compare(pickedSpy.count, data.picks)
            sameColour(picker.color, data.colour, "color")
            if (data.picks) {
                sameColour(pickedSpy.signalArguments[0][0], data.colour, "picked")
                fuzzyCompare(picker.sat, Qt.tint(data.colour, "transparent").hsvSaturation, 0.003)
            }
        }

        // The eyedropper closes first, so the colour is remembered before the
        // caller hears of it.
        function test_eyedropper() {
            const picker = makePicker()
            let seen = null
            picker.eyedropper.connect(() => { seen = { visible: picker.visible, recent: picker.recent.slice() } })
            picker.openFor("#9333EA")
            tryCompare(picker, "opened", true)
            const button = part(picker, "eyedropper")
            compare(button.width, 30)
            mouseClick(button)
            verify(seen !== null, "eyedropper emitted")
            compare(seen.visible, false)
            compare(seen.recent[0], "#9333ea")
            compare(pickedSpy.count, 0)
        }

        function test_eyedropper_hidden() {
            const picker = makePicker()
            picker.openFor("#9333EA")
            tryCompare(picker, "opened", true)
            const hex = part(picker, "hex")
            const withButton = hex.width
            picker.showEyedropper = false
            verify(!part(picker, "eyedropper").visible)
            tryCompare(hex, "width", withButton + 30 + 8)
        }

        function test_frame() {
            const picker = makePicker()
            picker.openFor("#3D5AFE")
            tryCompare(picker, "opened", true)
            compare(picker.width, 268)
            compare(picker.padding, 12)
            compare(part(picker, "square").width, 244)
            compare(part(picker, "square").height, 150)
            compare(part(picker, "hueBar").height, 14)
            compare(part(picker, "hex").height, 30)
            sameColour(part(picker, "square").color, Qt.hsva(picker.hue, 1, 1, 1), "pure hue")
            verify(picker.height > 150 + 14 + 30 + 24 + 30)
        }

        // Picking in the popup leaves the text being edited focused.
        function test_focus_stays_in_the_editor() {
            const picker = makePicker()
            editor.forceActiveFocus()
            picker.openFor("#3D5AFE")
            tryCompare(picker, "opened", true)
            mouseClick(shownSwatches(picker)[1])
            compare(root.Window.activeFocusItem, editor)
            const bar = part(picker, "hueBar")
            mouseClick(bar, 20, 7)
            compare(root.Window.activeFocusItem, editor)
            mouseClick(part(picker, "eyedropper"))
            compare(root.Window.activeFocusItem, editor)
        }
    }
}

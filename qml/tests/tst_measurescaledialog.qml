import QtQuick
import QtTest
import Kestrel

// The measuring scale as the window's dialog sets it: what each entry
// stores in the window and the settings, what is refused and left as it
// was, and how the fields are filled again at the next opening.
Item {
    id: root

    width: 400
    height: 300

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "MeasureScaleDialog"
        when: windowShown

        readonly property var keys: ["measureScale", "measureUnit", "measureRatio"]

        function init() {
            failOnWarning(/.?/)
            App.language = "ko"
            // The window reads the scale once, as it is made.
            for (const key of keys)
                harness.removeSetting(key)
        }

        function cleanup() {
            for (const key of keys)
                harness.removeSetting(key)
        }

        // ---- Helpers

        function openWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1400
            win.height = 860
            win.visible = true
            tryVerify(() => win.lazyReady)
            tryVerify(() => findChild(win, "measureScaleDialog") !== null)
            return win
        }

        function dialogOf(win) {
            return findChild(win, "measureScaleDialog")
        }

        function part(win, name) {
            const found = findChild(dialogOf(win), name)
            verify(found, name)
            return found
        }

        function openDialog(win) {
            const dialog = dialogOf(win)
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function toastText(win) {
            return findChild(win.contentItem.parent, "toast").message
        }

        function fill(win, paper, pUnit, real, rUnit, display) {
            const dialog = dialogOf(win)
            part(win, "scalePaperValue").text = paper
            part(win, "scalePaperUnit").currentIndex = dialog.paperUnits.indexOf(pUnit)
            part(win, "scaleRealValue").text = real
            part(win, "scaleRealUnit").currentIndex = dialog.realUnits.indexOf(rUnit)
            part(win, "scaleDisplayUnit").currentIndex = display === "" ? 0 : dialog.realUnits.indexOf(display) + 1
        }

        function fields(win) {
            const dialog = dialogOf(win)
            return [part(win, "scalePaperValue").text, dialog.paperUnits[part(win, "scalePaperUnit").currentIndex],
                    part(win, "scaleRealValue").text, dialog.realUnits[part(win, "scaleRealUnit").currentIndex],
                    part(win, "scaleDisplayUnit").currentIndex]
        }

        // A preset button by its text.
        function preset(win, text) {
            const children = part(win, "scalePresets").children
            let found = null
            for (let i = 0; i < children.length; ++i) {
                if (children[i].text === text)
                    found = children[i]
            }
            verify(found, text)
            return found
        }

        function stored() {
            return keys.map(key => harness.storedSetting(key))
        }

        // ---- Applying an entry

        function test_apply_data() {
            return [
                {tag: "1 cm = 1 m, automatic", paper: "1", pUnit: "cm", real: "1", rUnit: "m", display: "",
                 scale: 100, unit: "m", ratio: "1 cm = 1 m"},
                {tag: "1 cm = 50 cm, shown in mm", paper: "1", pUnit: "cm", real: "50", rUnit: "cm", display: "mm",
                 scale: 50, unit: "mm", ratio: "1 cm = 50 cm"},
                {tag: "1 in = 20 ft, automatic", paper: "1", pUnit: "in", real: "20", rUnit: "ft", display: "",
                 scale: 240, unit: "ft", ratio: "1 in = 20 ft"},
                {tag: "2 mm = 1 km, automatic", paper: "2", pUnit: "mm", real: "1", rUnit: "km", display: "",
                 scale: 500000, unit: "km", ratio: "2 mm = 1 km"},
                {tag: "written with an exponent", paper: " 1 ", pUnit: "cm", real: "1e2", rUnit: "cm", display: "",
                 scale: 100, unit: "cm", ratio: "1 cm = 100 cm"},
                // Four decimals would write 0 km, a ratio that applies no more.
                {tag: "a length below four decimals", paper: "1", pUnit: "cm", real: "0.00001", rUnit: "km",
                 display: "", scale: 1, unit: "km", ratio: "1 cm = 0.00001 km"}
            ]
        }

        function test_apply(data) {
            const win = openWindow()
            const dialog = openDialog(win)
            fill(win, data.paper, data.pUnit, data.real, data.rUnit, data.display)
            mouseClick(part(win, "scaleApply"))
            tryCompare(dialog, "visible", false)
            fuzzyCompare(win.measureScale, data.scale, 1e-9 * data.scale)
            compare(win.measureUnit, data.unit)
            compare(win.measureRatio, data.ratio)
            compare(toastText(win), "측정 축척: " + data.ratio)
        }

        // The settings file holds what the window shows, and a window made
        // afterwards opens the dialog on the entry as it was typed.
        function test_stored_and_reopened() {
            let win = openWindow()
            openDialog(win)
            fill(win, "1", "in", "20", "ft", "")
            mouseClick(part(win, "scaleApply"))
            tryCompare(dialogOf(win), "visible", false)
            // The settings' INI format quotes a value that holds "=".
            compare(stored(), ["240", "ft", "\"1 in = 20 ft\""])

            win.destroy()
            win = openWindow()
            compare(win.measureScale, 240)
            openDialog(win)
            compare(fields(win), ["1", "in", "20", "ft", 6])
            compare(part(win, "scaleCurrent").text, "현재 축척: 1 in = 20 ft")
        }

        // ---- Filling the fields at the opening

        function test_refill_data() {
            return [
                {tag: "actual size", scale: 1, unit: "", ratio: "", shows: ["1", "cm", "10", "mm", 0]},
                {tag: "from the ratio text", scale: 100, unit: "m", ratio: "1 cm = 1 m",
                 shows: ["1", "cm", "1", "m", 3]},
                // 1 cm of drawing is 0.00001 km: the 1 cm rule would read 0.
                {tag: "a small length in a large unit", scale: 1, unit: "km", ratio: "1 cm = 1 cm",
                 shows: ["1", "cm", "1", "cm", 4]},
                {tag: "no ratio text, 1 cm rule", scale: 240, unit: "ft", ratio: "",
                 shows: ["1", "cm", "7.874", "ft", 6]},
                {tag: "a ratio text of another scale", scale: 50, unit: "mm", ratio: "1 cm = 1 m",
                 shows: ["1", "cm", "500", "mm", 1]},
                {tag: "an unknown unit", scale: 2, unit: "furlong", ratio: "",
                 shows: ["1", "cm", "20", "mm", 1]},
                {tag: "no ratio text, a length below four decimals", scale: 1, unit: "km", ratio: "",
                 shows: ["1", "cm", "0.00001", "km", 4]}
            ]
        }

        function test_refill(data) {
            const win = openWindow()
            win.setMeasureScale(data.scale, data.unit, data.ratio)
            const dialog = openDialog(win)
            compare(fields(win), data.shows)
            // What was typed and not applied is gone at the next opening.
            part(win, "scaleRealValue").text = "123"
            dialog.close()
            tryCompare(dialog, "visible", false)
            openDialog(win)
            compare(fields(win), data.shows)
        }

        // ---- Refused entries

        function test_refused_data() {
            const length = "길이는 0보다 큰 숫자로 입력하세요"
            const range = "축척이 너무 크거나 작습니다. 도면 1 mm가 실제 0.000001 mm에서 1000 km 사이가 되게 입력하세요"
            return [
                {tag: "too large to be a number", paper: "1", real: "1e400", rUnit: "m", message: length},
                {tag: "empty", paper: "1", real: "", rUnit: "m", message: length},
                {tag: "zero", paper: "0", real: "1", rUnit: "m", message: length},
                {tag: "negative", paper: "1", real: "-2", rUnit: "m", message: length},
                {tag: "not a number", paper: "1", real: "abc", rUnit: "m", message: length},
                {tag: "hexadecimal", paper: "1", real: "0x10", rUnit: "m", message: length},
                {tag: "decimal comma", paper: "1", real: "1,5", rUnit: "m", message: length},
                {tag: "infinity spelt out", paper: "1", real: "Infinity", rUnit: "m", message: length},
                {tag: "above the largest scale", paper: "1", real: "20000", rUnit: "km", message: range},
                {tag: "below the smallest scale", paper: "1", real: "0.000001", rUnit: "mm", message: range}
            ]
        }

        function test_refused(data) {
            const win = openWindow()
            const dialog = openDialog(win)
            fill(win, data.paper, "cm", data.real, data.rUnit, "")
            mouseClick(part(win, "scaleApply"))
            compare(toastText(win), data.message)
            verify(dialog.visible)
            compare(part(win, "scaleRealValue").text, data.real)
            compare([win.measureScale, win.measureUnit, win.measureRatio], [1, "", ""])
            compare(stored(), ["<none>", "<none>", "<none>"])
        }

        // ---- Presets, the number format and the reset

        function test_presets_data() {
            return [
                {tag: "1:1", shows: ["1", "cm", "1", "cm"]},
                {tag: "1:50", shows: ["1", "cm", "50", "cm"]},
                {tag: "1:100", shows: ["1", "cm", "1", "m"]},
                {tag: "1:1000", shows: ["1", "cm", "10", "m"]}
            ]
        }

        // A preset only fills the lengths; the display unit stays.
        function test_presets(data) {
            const win = openWindow()
            const dialog = openDialog(win)
            fill(win, "3", "in", "7", "yd", "ft")
            mouseClick(preset(win, data.tag))
            compare(fields(win), data.shows.concat([6]))
            verify(dialog.visible)
            compare(win.measureRatio, "")
        }

        // "1:1" applies as a scale of its own, not as a reset.
        function test_one_to_one_is_a_scale() {
            const win = openWindow()
            openDialog(win)
            mouseClick(preset(win, "1:1"))
            mouseClick(part(win, "scaleApply"))
            compare([win.measureScale, win.measureUnit, win.measureRatio], [1, "cm", "1 cm = 1 cm"])
        }

        function test_fmt_data() {
            return [
                {tag: "whole", value: 1, text: "1"},
                {tag: "one decimal", value: 2.5, text: "2.5"},
                {tag: "1 cm at 1 in = 20 ft", value: 10 * 240 / 304.8, text: "7.874"},
                {tag: "a third", value: 1 / 3, text: "0.3333"},
                {tag: "large", value: 500000, text: "500000"}
            ]
        }

        function test_fmt(data) {
            const win = openWindow()
            compare(dialogOf(win).fmt(data.value), data.text)
        }

        function test_reset() {
            const win = openWindow()
            win.setMeasureScale(240, "ft", "1 in = 20 ft")
            const dialog = openDialog(win)
            compare(part(win, "scaleCurrent").text, "현재 축척: 1 in = 20 ft")
            mouseClick(part(win, "scaleReset"))
            tryCompare(dialog, "visible", false)
            compare([win.measureScale, win.measureUnit, win.measureRatio], [1, "", ""])
            compare(stored(), ["1", "", ""])
            compare(toastText(win), "측정 축척을 실제 크기로 되돌렸습니다")
            openDialog(win)
            compare(part(win, "scaleCurrent").text, "현재 축척: 실제 크기 (1:1)")
            compare(fields(win), ["1", "cm", "10", "mm", 0])
        }
    }
}

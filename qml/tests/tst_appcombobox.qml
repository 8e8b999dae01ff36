import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 500
    height: 500

    Component {
        id: comboComponent

        AppComboBox {
            x: 20
            y: 20
            width: 200
        }
    }

    Component {
        id: plainText

        Text {
            textFormat: Text.PlainText
        }
    }

    KestrelTestCase {
        name: "AppComboBox"
        when: windowShown

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function numbers(count) {
            return Array.from({ length: count }, (_, i) => String(i + 1))
        }

        function opened(combo) {
            combo.popup.open()
            tryCompare(combo.popup, "opened", true)
            const list = combo.popup.contentItem
            // The list lays its rows out over the next polishes.
            if (combo.count > 0)
                tryVerify(() => list.itemAtIndex(Math.min(combo.count, Math.max(combo.currentIndex, 0) + 9) - 1) !== null)
            return list
        }

        // Up to nine rows show whole; from ten on the list scrolls in 320.
        function test_popup_height_data() {
            return [
                { tag: "empty", rows: 0, height: 12 },
                { tag: "one", rows: 1, height: 44 },
                { tag: "nine", rows: 9, height: 300 },
                { tag: "ten", rows: 10, height: 320 },
                { tag: "two hundred", rows: 200, height: 320 }
            ]
        }

        function test_popup_height(data) {
            const combo = createTemporaryObject(comboComponent, root, { model: numbers(data.rows) })
            const list = opened(combo)
            compare(combo.popup.height, data.height)
            compare(combo.popup.y, combo.height + 4)
            compare(combo.popup.width, combo.width)
            compare(list.height, data.height - 12)
            verify(list.clip)
            compare(list.interactive && list.contentHeight > list.height, data.rows >= 10)
            if (data.rows > 0) {
                const row = list.itemAtIndex(0)
                compare(row.height, 32)
                compare(row.width, combo.width - 12)
                compare(row.x, 6)
            }
        }

        // A closed box holds no rows, whatever the size of its model.
        function test_rows_exist_only_while_open() {
            const combo = createTemporaryObject(comboComponent, root, { model: numbers(500), currentIndex: 3 })
            const list = combo.popup.contentItem
            compare(list.count, 0)
            compare(combo.displayText, "4")
            opened(combo)
            compare(list.count, 500)
            // Opened at the current row.
            verify(list.itemAtIndex(3) !== null)
            combo.popup.close()
            tryCompare(combo.popup, "visible", false)
            compare(list.count, 0)
            compare(list.itemAtIndex(3), null)
            compare(combo.displayText, "4")
        }

        function test_row_fonts_data() {
            return [
                { tag: "no list", fonts: null, families: [Theme.fontFamily, Theme.fontFamily, Theme.fontFamily] },
                { tag: "empty first entry", fonts: ["", "DejaVu Serif", "DejaVu Sans Mono"], families: [Theme.fontFamily, "DejaVu Serif", "DejaVu Sans Mono"] },
                { tag: "shorter than the model", fonts: ["DejaVu Serif"], families: ["DejaVu Serif", Theme.fontFamily, Theme.fontFamily] }
            ]
        }

        function test_row_fonts(data) {
            const combo = createTemporaryObject(comboComponent, root, { model: ["기본", "Serif", "Mono"], itemFonts: data.fonts })
            combo.font.pixelSize = 15
            const list = opened(combo)
            for (let i = 0; i < 3; ++i) {
                const text = list.itemAtIndex(i).contentItem
                compare(text.font.family, data.families[i], "row " + i)
                compare(text.font.pixelSize, 15)
            }
        }

        function test_texts_data() {
            return [
                { tag: "strings", model: ["가", "Bee", "시"], role: "", index: 1, shown: "Bee" },
                { tag: "records", model: [{ key: "a", label: "First" }, { key: "b", label: "둘째" }], role: "label", index: 1, shown: "둘째" },
                { tag: "no current", model: ["a", "b"], role: "", index: -1, shown: "" }
            ]
        }

        // The field and the rows show the element, or its member textRole;
        // only the current row is accent-coloured.
        function test_texts(data) {
            const combo = createTemporaryObject(comboComponent, root, { textRole: data.role, model: data.model, currentIndex: data.index })
            compare(combo.contentItem.text, data.shown)
            const list = opened(combo)
            for (let i = 0; i < data.model.length; ++i) {
                const text = list.itemAtIndex(i).contentItem
                compare(text.text, data.role ? data.model[i][data.role] : data.model[i])
                sameColour(text.color, i === data.index ? Theme.accent : Theme.text, "row " + i)
            }
        }

        // An entry that looks like markup (an author's name from a file) is
        // laid out as written, in the field and in its row.
        function test_markup_shown_as_written() {
            const entry = "<b>Kim</b> <img src=\"x.png\">"
            const combo = createTemporaryObject(comboComponent, root, { model: [entry], currentIndex: 0 })
            const plain = createTemporaryObject(plainText, root, { text: entry, font: combo.font })
            compare(combo.contentItem.text, entry)
            fuzzyCompare(combo.contentItem.implicitWidth, plain.implicitWidth, 1)
            const row = opened(combo).itemAtIndex(0).contentItem
            fuzzyCompare(row.implicitWidth - row.leftPadding, plain.implicitWidth, 1)
        }

        function test_keyboard_choice() {
            const combo = createTemporaryObject(comboComponent, root, { model: ["a", "b", "c"] })
            let chosen = -1
            combo.activated.connect(index => { chosen = index })
            combo.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(combo.popup, "opened", true)
            keyClick(Qt.Key_Down)
            compare(combo.popup.contentItem.currentIndex, 1)
            keyClick(Qt.Key_Return)
            compare(chosen, 1)
            compare(combo.currentText, "b")
            tryCompare(combo.popup, "visible", false)
        }

        // A model made anew (a retranslation) keeps the stored choice
        // shown; a new choice shows at once; without one the box starts on
        // its first row as any combo box does.
        function test_choice_data() {
            return [
                { tag: "a choice", choice: 2, shown: [2, 2, 1] },
                { tag: "none", choice: -1, shown: [0, 0, 0] }
            ]
        }

        function test_choice(data) {
            const combo = createTemporaryObject(comboComponent, root, { model: ["a", "b", "c"], choice: data.choice })
            compare(combo.currentIndex, data.shown[0])
            combo.model = ["A", "B", "C"]
            compare(combo.currentIndex, data.shown[1])
            if (data.choice >= 0)
                combo.choice = 1
            compare(combo.currentIndex, data.shown[2])
            compare(combo.displayText, ["A", "B", "C"][data.shown[2]])
        }

        function test_field() {
            const combo = createTemporaryObject(comboComponent, root, { model: ["A choice far too long to fit in the field at all"] })
            compare(combo.height, 36)
            compare(combo.leftPadding, 12)
            compare(combo.rightPadding, 30)
            verify(combo.contentItem.truncated)
            compare(combo.contentItem.x + combo.contentItem.width, combo.width - 30)
            compare(combo.indicator.x, combo.width - 16 - 10)
            compare(combo.indicator.source.toString(), Theme.icon("chevron-down"))
            sameColour(combo.indicator.color, Theme.textSecondary, "chevron")
        }

        function test_frame_data() {
            return [
                { tag: "rest", focused: false, hovered: false, width: 1, colour: () => Theme.border },
                { tag: "hovered", focused: false, hovered: true, width: 1, colour: () => Theme.borderStrong },
                { tag: "focused and hovered", focused: true, hovered: true, width: 1.5, colour: () => Theme.accent }
            ]
        }

        function test_frame(data) {
            const combo = createTemporaryObject(comboComponent, root, { model: ["a"] })
            if (data.focused)
                combo.forceActiveFocus()
            if (data.hovered)
                mouseMove(combo, 60, 18)
            compare(combo.background.border.width, data.width)
            sameColour(combo.background.border.color, data.colour(), "border")
        }
    }
}

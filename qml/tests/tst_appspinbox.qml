import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 400
    height: 200

    Component {
        id: spinComponent

        AppSpinBox {
            x: 20
            y: 20
        }
    }

    KestrelTestCase {
        name: "AppSpinBox"
        when: windowShown

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function glyphOf(button) {
            return button.children[0]
        }

        // The glyph of a step that would leave the range turns tertiary.
        function test_glyph_colours_data() {
            return [
                { tag: "at from", from: 6, to: 36, value: 6, minus: () => Theme.textTertiary, plus: () => Theme.textSecondary },
                { tag: "inside", from: 6, to: 36, value: 12, minus: () => Theme.textSecondary, plus: () => Theme.textSecondary },
                { tag: "at to", from: 6, to: 36, value: 36, minus: () => Theme.textSecondary, plus: () => Theme.textTertiary },
                { tag: "from equals to", from: 1, to: 1, value: 1, minus: () => Theme.textTertiary, plus: () => Theme.textTertiary },
                { tag: "below from clamps", from: 8, to: 120, value: -5, minus: () => Theme.textTertiary, plus: () => Theme.textSecondary }
            ]
        }

        function test_glyph_colours(data) {
            const box = createTemporaryObject(spinComponent, root, { from: data.from, to: data.to, value: data.value })
            const minus = glyphOf(box.down.indicator)
            const plus = glyphOf(box.up.indicator)
            compare(minus.text, "\u2212")
            compare(plus.text, "+")
            compare(minus.font.pixelSize, Theme.fontLg)
            sameColour(minus.color, data.minus(), "minus")
            sameColour(plus.color, data.plus(), "plus")
            verify(box.value >= data.from && box.value <= data.to, "value " + box.value)
        }

        // The buttons stay 28 wide and 2 px inside every edge at any height.
        function test_buttons_data() {
            return [
                { tag: "own size", width: 0, height: 0, boxWidth: 120, boxHeight: 36 },
                { tag: "stretched", width: 200, height: 50, boxWidth: 200, boxHeight: 50 }
            ]
        }

        function test_buttons(data) {
            const box = createTemporaryObject(spinComponent, root)
            if (data.width)
                box.width = data.width
            if (data.height)
                box.height = data.height
            compare(box.width, data.boxWidth)
            compare(box.height, data.boxHeight)
            for (const [button, x] of [[box.down.indicator, 2], [box.up.indicator, data.boxWidth - 30]]) {
                compare(button.x, x)
                compare(button.y, 2)
                compare(button.width, 28)
                compare(button.height, data.boxHeight - 4)
                compare(button.radius, 7)
            }
            // The number fills the room between the buttons.
            verify(box.contentItem.x >= 30)
            verify(box.contentItem.x + box.contentItem.width <= data.boxWidth - 30)
        }

        function test_button_fill_data() {
            return [
                { tag: "rest", press: false, hover: false, fill: () => "transparent" },
                { tag: "hovered", press: false, hover: true, fill: () => Theme.hover },
                { tag: "pressed", press: true, hover: true, fill: () => Theme.pressed }
            ]
        }

        function test_button_fill(data) {
            const box = createTemporaryObject(spinComponent, root, { from: 0, to: 10, value: 5 })
            const plus = box.up.indicator
            if (data.hover)
                mouseMove(plus, 14, 16)
            if (data.press)
                mousePress(plus, 14, 16)
            sameColour(plus.color, data.fill(), "plus fill")
            sameColour(box.down.indicator.color, "transparent", "minus fill")
            if (data.press) {
                mouseRelease(plus, 14, 16)
                compare(box.value, 6)
            }
        }

        // Keys, clicks and typing step and clamp as the base control does.
        function test_input_data() {
            return [
                { tag: "Up key", value: 5, act: b => keyClick(Qt.Key_Up), result: 6 },
                { tag: "Down key", value: 5, act: b => keyClick(Qt.Key_Down), result: 4 },
                { tag: "Up at to", value: 10, act: b => keyClick(Qt.Key_Up), result: 10 },
                { tag: "Down at from", value: 0, act: b => keyClick(Qt.Key_Down), result: 0 },
                { tag: "minus click", value: 5, act: b => mouseClick(b.down.indicator), result: 4 },
                { tag: "typed", value: 5, act: b => typeOver("7"), result: 7 },
                { tag: "typed past to", value: 5, act: b => typeOver("99"), result: 10 },
                { tag: "letters refused", value: 5, act: b => typeOver("x"), result: 5 },
                { tag: "minus sign refused below from", value: 5, act: b => typeOver("-3"), result: 3 }
            ]
        }

        function typeOver(text) {
            keySequence(StandardKey.SelectAll)
            for (const character of text)
                keyClick(character)
            keyClick(Qt.Key_Return)
        }

        function test_input(data) {
            const box = createTemporaryObject(spinComponent, root, { from: 0, to: 10, value: data.value })
            box.forceActiveFocus()
            data.act(box)
            compare(box.value, data.result)
            compare(box.contentItem.text, String(data.result))
        }

        function test_value_set_past_the_range_clamps() {
            const box = createTemporaryObject(spinComponent, root, { from: 0, to: 10, value: 3 })
            box.value = 42
            compare(box.value, 10)
            box.value = -1
            compare(box.value, 0)
        }

        function test_frame_data() {
            return [
                { tag: "rest", focused: false, hovered: false, width: 1, colour: () => Theme.border },
                { tag: "hovered", focused: false, hovered: true, width: 1, colour: () => Theme.borderStrong },
                { tag: "focused and hovered", focused: true, hovered: true, width: 1.5, colour: () => Theme.accent }
            ]
        }

        function test_frame(data) {
            const box = createTemporaryObject(spinComponent, root)
            if (data.focused)
                box.forceActiveFocus()
            if (data.hovered)
                mouseMove(box, 60, 18)
            compare(box.background.border.width, data.width)
            compare(box.background.radius, 9)
            sameColour(box.background.border.color, data.colour(), "border")
            sameColour(box.background.color, Theme.surface, "fill")
            compare(box.implicitWidth, 120)
            compare(box.implicitHeight, 36)
            compare(box.font.pixelSize, Theme.fontMd)
        }
    }
}

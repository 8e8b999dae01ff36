import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 400
    height: 300

    Component {
        id: toolButton

        ToolButton2 {
            x: 100
            y: 100
            iconName: "pen"
        }
    }

    Component {
        id: inkButton

        ToolButton2 {
            x: 100
            y: 100
            iconName: "pen"
            text: "Ink"
            swatch: "#16a34a"
        }
    }

    KestrelTestCase {
        name: "ToolButton2"
        when: windowShown

        function init() {
            App.themeMode = "light"
            mouseMove(root, 1, 1)
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function labelOf(button) {
            return findChild(button, "label")
        }

        // width: the label's implicit width plus this, or a fixed width (-1: none).
        function test_sizes_data() {
            return [
                { tag: "labelled", props: { text: "Highlight" }, extra: 47, fixed: -1, labelExtra: 13 },
                { tag: "labelled Korean", props: { text: "형광펜" }, extra: 47, fixed: -1, labelExtra: 13 },
                { tag: "compact", props: { text: "Highlight", compact: true }, fixed: 34, labelWidth: 0 },
                { tag: "unlabelled", props: { text: "" }, fixed: 40, labelWidth: 0 },
                { tag: "compact unlabelled", props: { text: "", compact: true }, fixed: 34, labelWidth: 0 },
                { tag: "squeezed keeps its label width", props: { text: "Highlight", squeezed: true }, fixed: 34,
                  labelExtra: 13 }
            ]
        }

        function test_sizes(data) {
            const button = createTemporaryObject(toolButton, root, data.props)
            compare(button.implicitHeight, 34)
            const label = labelOf(button).implicitWidth
            if (data.fixed < 0)
                compare(button.implicitWidth, label + data.extra)
            else
                compare(button.implicitWidth, data.fixed)
            compare(button.labelWidth, data.labelExtra !== undefined ? label + data.labelExtra : data.labelWidth)
            compare(labelOf(button).visible, !button.iconOnly && button.text !== "")
        }

        function test_label_width_follows_the_weight() {
            const button = createTemporaryObject(toolButton, root, { text: "Highlight strikeout underline" })
            const resting = button.labelWidth
            button.checked = true
            compare(labelOf(button).font.weight, Font.DemiBold)
            compare(button.labelWidth, labelOf(button).implicitWidth + 13)
            verify(button.labelWidth !== resting, "demi-bold is wider than medium")
            tryCompare(button, "implicitWidth", 34 + button.labelWidth, 5000, "the label adds exactly labelWidth")
        }

        function test_tool_tip_text_data() {
            return [
                { tag: "plain, no tip", props: { text: "Pen" }, shown: false, text: "Pen" },
                { tag: "plain with tip", props: { text: "Pen", tip: "Draw" }, shown: true, text: "Draw" },
                { tag: "squeezed label", props: { text: "Pen", squeezed: true }, shown: true, text: "Pen" },
                { tag: "squeezed label and tip", props: { text: "Pen", tip: "Draw", squeezed: true }, shown: true,
                  text: "Pen \u2014 Draw" },
                { tag: "squeezed without label", props: { text: "", squeezed: true }, shown: true, text: "" },
                { tag: "squeezed tip without label", props: { text: "", tip: "Draw", squeezed: true }, shown: true,
                  text: "Draw" },
                { tag: "compact label", props: { text: "Pen", compact: true }, shown: true, text: "Pen" },
                { tag: "compact label and tip", props: { text: "Pen", tip: "Draw", compact: true, squeezed: true },
                  shown: true, text: "Draw" }
            ]
        }

        function test_tool_tip_text(data) {
            const button = createTemporaryObject(toolButton, root, data.props)
            button.shortcutText = "Ctrl+D"
            compare(findChild(button, "tipLoader"), null, "nothing for the tool tip before the first hover")
            mouseMove(button, 10, 10)
            const loader = findChild(button, "tipLoader")
            verify(loader && loader.item !== null, "built on the first hover, whatever the tip")
            compare(loader.shown, data.shown)
            compare(loader.item.text, data.text)
            compare(loader.item.shortcut, "Ctrl+D")
            mouseMove(root, 1, 1)
            verify(!loader.shown)
        }

        function test_accessible_name_data() {
            return [
                { tag: "label", props: { text: "Pen", tip: "Draw" }, name: "Pen" },
                { tag: "squeezed label", props: { text: "Pen", tip: "Draw", squeezed: true }, name: "Pen" },
                { tag: "tip alone", props: { text: "", tip: "Draw" }, name: "Draw" }
            ]
        }

        function test_accessible_name(data) {
            const button = createTemporaryObject(toolButton, root, data.props)
            compare(button.Accessible.role, Accessible.Button)
            compare(button.Accessible.name, data.name)
        }

        function test_state_colours_data() {
            return [
                { tag: "rest", props: {}, hover: false, fore: () => Theme.text, back: () => "transparent", border: 0 },
                { tag: "hovered keeps its colour", props: {}, hover: true, fore: () => Theme.text,
                  back: () => Theme.hover, border: 0 },
                { tag: "checked", props: { checked: true }, hover: true, fore: () => Theme.accent,
                  back: () => Theme.accentSoft, border: 1 },
                { tag: "disabled checked", props: { checked: true, enabled: false }, hover: false,
                  fore: () => Theme.textTertiary, back: () => Theme.accentSoft, border: 1 }
            ]
        }

        function test_state_colours(data) {
            const props = Object.assign({ text: "Pen" }, data.props)
            const button = createTemporaryObject(toolButton, root, props)
            if (data.hover)
                mouseMove(button, 10, 10)
            sameColour(labelOf(button).color, data.fore(), "label")
            tryVerify(() => Qt.colorEqual(button.background.color, data.back()), 5000, "background")
            compare(button.background.border.width, data.border)
        }

        function test_click_never_checks() {
            const button = createTemporaryObject(toolButton, root, { text: "Pen" })
            mouseClick(button)
            verify(!button.checked)
        }

        // The bar exists once a colour is given, at creation or later, and
        // hides while the colour is transparent.
        function test_swatch_bar_data() {
            return [
                { tag: "transparent", swatch: "transparent", shown: false },
                { tag: "red at alpha 0", swatch: "#00ff0000", shown: false },
                { tag: "opaque", swatch: "#dc2626", shown: true },
                { tag: "translucent on a squeezed button", swatch: "#80ffd60a", shown: true, squeezed: true },
                { tag: "given later", later: "#dc2626", shown: true },
                { tag: "given, then taken away", swatch: "#dc2626", later: "transparent", shown: false },
                { tag: "written in the button", declared: true, swatch: "#16a34a", shown: true }
            ]
        }

        function test_swatch_bar(data) {
            const button = data.declared ? createTemporaryObject(inkButton, root)
                         : createTemporaryObject(toolButton, root, { text: "Ink", swatch: data.swatch || "transparent",
                                                                     squeezed: !!data.squeezed })
            if (data.later)
                button.swatch = data.later
            const bar = findChild(button, "swatchBar")
            if (!data.shown && !data.later)
                compare(bar, null, "nothing made for a button that never had a colour")
            compare(bar !== null && bar.visible, data.shown)
            if (data.shown) {
                sameColour(bar.color, data.later || data.swatch, "bar")
                compare(bar.height, 3)
                compare(bar.width, 18)
                compare(bar.mapToItem(button, 0, 0).y, 27, "4 px under the icon")
            }
        }
    }
}

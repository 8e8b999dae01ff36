import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Kestrel

Item {
    id: root

    width: 400
    height: 300

    Component {
        id: iconButton

        IconButton {
            x: 100
            y: 100
            iconName: "x"
        }
    }

    Component {
        id: focusScene

        Item {
            property alias field: field
            property alias other: other
            property alias iconButton: icon
            property alias toolButton: tool
            // The swatch itself, not its row: the row only lays swatches out.
            readonly property Item swatch: Array.from(swatches.children).find(c => c.hasOwnProperty("selected")) ?? null

            anchors.fill: parent

            AppTextField { id: field; x: 10; y: 10; width: 120; focus: true }
            IconButton { id: icon; x: 140; y: 10; iconName: "x"; tip: "Close" }
            ToolButton2 { id: tool; x: 180; y: 10; iconName: "pen"; text: "Pen" }
            ColorSwatchRow { id: swatches; x: 260; y: 10; width: 120; colors: ["#DC2626"] }
            AppTextField { id: other; x: 10; y: 60; width: 120 }
        }
    }

    KestrelTestCase {
        name: "IconButton"
        when: windowShown

        function init() {
            App.themeMode = "light"
            mouseMove(root, 1, 1)
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        // Rules are tested in order, the first match winning.
        function test_state_colours_data() {
            return [
                { tag: "disabled checked", enabled: false, checked: true, danger: false, hover: false, press: false,
                  icon: () => Theme.textTertiary, background: () => Theme.accentSoft },
                { tag: "checked wins over danger", enabled: true, checked: true, danger: true, hover: true, press: false,
                  icon: () => Theme.accent, background: () => Theme.accentSoft },
                { tag: "danger hovered", enabled: true, checked: false, danger: true, hover: true, press: false,
                  icon: () => Theme.danger, background: () => Theme.dangerSoft },
                { tag: "danger pressed", enabled: true, checked: false, danger: true, hover: true, press: true,
                  icon: () => Theme.danger, background: () => Theme.pressed },
                { tag: "at rest", enabled: true, checked: false, danger: false, hover: false, press: false,
                  icon: () => Theme.textSecondary, background: () => "transparent" },
                { tag: "hovered", enabled: true, checked: false, danger: false, hover: true, press: false,
                  icon: () => Theme.text, background: () => Theme.hover },
                { tag: "danger at rest", enabled: true, checked: false, danger: true, hover: false, press: false,
                  icon: () => Theme.textSecondary, background: () => "transparent" }
            ]
        }

        function test_state_colours(data) {
            const button = createTemporaryObject(iconButton, root,
                                                 { enabled: data.enabled, checked: data.checked, danger: data.danger })
            if (data.hover)
                mouseMove(button, 16, 16)
            if (data.press)
                mousePress(button, 16, 16)
            compare(button.hovered, data.hover)
            compare(button.down, data.press)
            const image = button.contentItem.children[0]
            sameColour(image.color, data.icon(), "icon")
            tryVerify(() => Qt.colorEqual(button.background.color, data.background()), 5000,
                      "background " + button.background.color)
            if (data.press) {
                tryCompare(image, "scale", 0.92)
                mouseRelease(button, 16, 16)
            }
        }

        function test_own_icon_colour_replaces_the_rule() {
            const button = createTemporaryObject(iconButton, root, { iconColor: "white", enabled: false })
            sameColour(button.contentItem.children[0].color, "white", "icon")
        }

        function test_tool_tip_is_built_on_the_first_hover_data() {
            return [
                { tag: "with a tip", tip: "Close", built: true },
                { tag: "without a tip", tip: "", built: false }
            ]
        }

        function test_tool_tip_is_built_on_the_first_hover(data) {
            const button = createTemporaryObject(iconButton, root, { tip: data.tip, shortcutText: "Ctrl+W" })
            verify(!button.tipWanted)
            compare(findChild(button, "tipLoader"), null, "nothing for the tool tip before the first hover")
            mouseMove(button, 16, 16)
            verify(button.tipWanted)
            const loader = findChild(button, "tipLoader")
            verify(loader)
            compare(loader.item !== null, data.built)
            mouseMove(root, 1, 1)
            verify(button.tipWanted, "stays wanted after the pointer left")
            compare(loader.item !== null, data.built)
            if (!data.built)
                return
            const tip = loader.item
            compare(tip.text, "Close")
            compare(tip.shortcut, "Ctrl+W")
            compare(tip.delay, 450)
            compare(tip.timeout, 6000)
            compare(tip.parent, button)
            mouseMove(button, 16, 16)
            tryCompare(tip, "opened", true, 2000)
            compare(tip.y, button.height + 6)
            mouseMove(root, 1, 1)
            tryCompare(tip, "opened", false)
        }

        function test_tip_set_and_cleared_after_the_first_hover() {
            const button = createTemporaryObject(iconButton, root, { tip: "" })
            mouseMove(button, 16, 16)
            mouseMove(root, 1, 1)
            const loader = findChild(button, "tipLoader")
            compare(loader.item, null)
            button.tip = "Delete"
            verify(loader.item !== null, "built at once, without a new hover")
            compare(loader.item.text, "Delete")
            button.tip = ""
            compare(loader.item, null)
        }

        function test_accessible_name_is_the_tip() {
            const button = createTemporaryObject(iconButton, root, { tip: "Zoom in" })
            compare(button.Accessible.role, Accessible.Button)
            compare(button.Accessible.name, "Zoom in")
        }

        function test_click_never_checks() {
            const button = createTemporaryObject(iconButton, root)
            mouseClick(button)
            verify(!button.checked)
        }

        function test_focus_stays_in_the_text_field_data() {
            return [
                { tag: "IconButton", button: "iconButton" },
                { tag: "ToolButton2", button: "toolButton" },
                { tag: "colour swatch", button: "swatch" }
            ]
        }

        // Buttons that only trigger something never take the focus: Tab passes
        // over them, and a click leaves it in the field being typed in.
        function test_focus_stays_in_the_text_field(data) {
            const scene = createTemporaryObject(focusScene, root)
            scene.field.forceActiveFocus()
            compare(root.Window.activeFocusItem, scene.field)
            verify(scene[data.button].hasOwnProperty("clicked"), "a button")
            mouseClick(scene[data.button])
            compare(root.Window.activeFocusItem, scene.field)
            keyClick(Qt.Key_Tab)
            compare(root.Window.activeFocusItem, scene.other)
        }
    }
}

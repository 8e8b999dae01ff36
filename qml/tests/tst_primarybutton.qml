import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Kestrel

Item {
    id: root

    width: 400
    height: 300

    Component {
        id: primary

        PrimaryButton {
            x: 100
            y: 100
            text: "Save"
        }
    }

    Component {
        id: focusScene

        Item {
            property alias field: field
            property alias button: button

            anchors.fill: parent

            AppTextField { id: field; x: 10; y: 10; width: 120; focus: true }
            PrimaryButton { id: button; x: 10; y: 60; text: "OK" }
        }
    }

    KestrelTestCase {
        name: "PrimaryButton"
        when: windowShown

        function init() {
            App.themeMode = "light"
            mouseMove(root, 1, 1)
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        // Disabled, then down, then hovered: the first that holds wins.
        function test_fill_data() {
            return [
                { tag: "rest", props: {}, fill: () => Theme.accentFill, label: () => Theme.textOnAccent },
                { tag: "hovered", props: {}, hover: true, fill: () => Qt.lighter(Theme.accentFill, 1.06),
                  label: () => Theme.textOnAccent },
                { tag: "pressed while hovered", props: {}, hover: true, press: true,
                  fill: () => Qt.darker(Theme.accentFill, 1.12), label: () => Theme.textOnAccent },
                { tag: "danger", props: { danger: true }, fill: () => Theme.danger, label: () => Theme.textOnAccent },
                { tag: "danger pressed", props: { danger: true }, hover: true, press: true,
                  fill: () => Qt.darker(Theme.danger, 1.12), label: () => Theme.textOnAccent },
                { tag: "disabled danger hovered", props: { danger: true, enabled: false, iconName: "trash" },
                  hover: true, press: true, fill: () => Theme.borderStrong, label: () => Theme.textTertiary },
                { tag: "dark rest", dark: true, props: {}, fill: () => Theme.accentFill, label: () => Theme.textOnAccent }
            ]
        }

        function test_fill(data) {
            if (data.dark)
                App.themeMode = "dark"
            const button = createTemporaryObject(primary, root, data.props)
            if (data.hover)
                mouseMove(button, 10, 10)
            if (data.press)
                mousePress(button, 10, 10)
            tryVerify(() => Qt.colorEqual(button.background.color, data.fill()), 5000,
                      "fill " + button.background.color + " is not " + data.fill())
            const row = button.contentItem
            sameColour(row.children[1].color, data.label(), "label")
            sameColour(row.children[0].color, Theme.textOnAccent, "icon, in every state")
            if (data.press)
                mouseRelease(button, 10, 10)
        }

        function test_fill_fades_between_themes() {
            const button = createTemporaryObject(primary, root)
            const light = Theme.accentFill.toString()
            App.themeMode = "dark"
            verify(Qt.colorEqual(button.background.color, light), "still the old fill right after the switch")
            tryVerify(() => Qt.colorEqual(button.background.color, Theme.accentFill), 5000)
        }

        function test_layout_data() {
            return [
                { tag: "label only", props: { text: "Save" }, iconShown: false },
                { tag: "icon and label", props: { text: "Save", iconName: "save" }, iconShown: true },
                { tag: "stretched", props: { text: "Save", iconName: "save", width: 300 }, iconShown: true }
            ]
        }

        // The row starts at the left padding whatever the button's width, and
        // a missing icon leaves no gap and loads nothing.
        function test_layout(data) {
            const button = createTemporaryObject(primary, root, data.props)
            compare(button.implicitHeight, 36)
            const row = button.contentItem
            const icon = row.children[0], label = row.children[1]
            compare(icon.visible, data.iconShown)
            compare(icon.source.toString() !== "", data.iconShown)
            compare(button.implicitWidth, row.implicitWidth + 36)
            compare(row.x, 18)
            compare(label.mapToItem(button, 0, 0).x, data.iconShown ? 18 + 16 + 7 : 18)
        }

        function test_focus_ring_only_from_the_keyboard() {
            const scene = createTemporaryObject(focusScene, root)
            const ring = findChild(scene.button, "focusRing")
            scene.field.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            compare(root.Window.activeFocusItem, scene.button)
            compare(ring.border.width, 2)
            compare(ring.x, -3)
            compare(ring.width, scene.button.width + 6)
            scene.field.forceActiveFocus()
            mouseClick(scene.button)
            compare(root.Window.activeFocusItem, scene.button)
            compare(ring.border.width, 0)
        }

        function test_accessible_name_is_the_label() {
            const button = createTemporaryObject(primary, root, { text: "저장" })
            compare(button.Accessible.role, Accessible.Button)
            compare(button.Accessible.name, "저장")
        }
    }
}

import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 400
    height: 300

    Component {
        id: secondary

        SecondaryButton {
            x: 100
            y: 100
            text: "Cancel"
            iconName: "x"
        }
    }

    KestrelTestCase {
        name: "SecondaryButton"
        when: windowShown

        function init() {
            App.themeMode = "light"
            mouseMove(root, 1, 1)
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        // Down, then hovered, then flat: the first that holds wins; no
        // disabled fill.
        function test_looks_data() {
            return [
                { tag: "rest", props: {}, fill: () => Theme.surface, border: 1, borderColour: () => Theme.border,
                  fore: () => Theme.text },
                { tag: "hovered", props: {}, hover: true, fill: () => Theme.hover, border: 1,
                  borderColour: () => Theme.borderStrong, fore: () => Theme.text },
                { tag: "pressed", props: {}, hover: true, press: true, fill: () => Theme.pressed, border: 1,
                  borderColour: () => Theme.borderStrong, fore: () => Theme.text },
                { tag: "flat", props: { flat: true }, fill: () => "transparent", border: 0,
                  borderColour: () => Theme.border, fore: () => Theme.text },
                { tag: "flat hovered", props: { flat: true }, hover: true, fill: () => Theme.hover, border: 0,
                  borderColour: () => Theme.borderStrong, fore: () => Theme.text },
                { tag: "disabled", props: { enabled: false }, fill: () => Theme.surface, border: 1,
                  borderColour: () => Theme.border, fore: () => Theme.textTertiary }
            ]
        }

        function test_looks(data) {
            const button = createTemporaryObject(secondary, root, data.props)
            if (data.hover)
                mouseMove(button, 10, 10)
            if (data.press)
                mousePress(button, 10, 10)
            tryVerify(() => Qt.colorEqual(button.background.color, data.fill()), 5000, "fill")
            compare(button.background.border.width, data.border)
            sameColour(button.background.border.color, data.borderColour(), "border")
            sameColour(button.contentItem.children[0].color, data.fore(), "icon")
            sameColour(button.contentItem.children[1].color, data.fore(), "label")
            if (data.press)
                mouseRelease(button, 10, 10)
        }

        function test_padding_and_height() {
            const button = createTemporaryObject(secondary, root)
            compare(button.implicitHeight, 36)
            compare(button.implicitWidth, button.contentItem.implicitWidth + 32)
            compare(button.contentItem.x, 16)
        }

        function test_no_focus_ring() {
            const button = createTemporaryObject(secondary, root)
            button.forceActiveFocus(Qt.TabFocusReason)
            verify(button.visualFocus)
            compare(findChild(button, "focusRing"), null)
        }
    }
}

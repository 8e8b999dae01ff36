import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 400
    height: 200

    Component {
        id: fieldComponent

        AppTextField {
            x: 20
            y: 20
            width: 200
        }
    }

    KestrelTestCase {
        name: "AppTextField"
        when: windowShown

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function test_icon_data() {
            return [
                { tag: "search icon", iconName: "search", padding: 34, shown: true },
                { tag: "lock icon", iconName: "lock", padding: 34, shown: true },
                { tag: "no icon", iconName: "", padding: 12, shown: false }
            ]
        }

        // The text starts after the icon, and a field without one loads no image.
        function test_icon(data) {
            const field = createTemporaryObject(fieldComponent, root, { iconName: data.iconName })
            const icon = findChild(field.background, "fieldIcon")
            compare(field.leftPadding, data.padding)
            compare(field.rightPadding, 12)
            compare(field.height, 36)
            compare(icon.visible, data.shown)
            compare(icon.source.toString(), data.shown ? Theme.icon(data.iconName) : "")
            if (data.shown) {
                compare(icon.x, 11)
                compare(icon.y, (36 - icon.height) / 2)
                compare(icon.sourceSize, Qt.size(16, 16))
                sameColour(icon.color, Theme.textTertiary, "icon tint")
            }
            field.iconName = ""
            compare(field.leftPadding, 12)
            compare(icon.source.toString(), "")
        }

        function test_border_data() {
            return [
                { tag: "rest", focused: false, hovered: false, width: 1, colour: () => Theme.border },
                { tag: "hovered", focused: false, hovered: true, width: 1, colour: () => Theme.borderStrong },
                { tag: "focused", focused: true, hovered: false, width: 1.5, colour: () => Theme.accent },
                { tag: "focused and hovered", focused: true, hovered: true, width: 1.5, colour: () => Theme.accent }
            ]
        }

        // Width and ring switch at once; the colour fades over Theme.fast.
        function test_border(data) {
            const field = createTemporaryObject(fieldComponent, root)
            const ring = findChild(field.background, "focusRing")
            if (data.hovered)
                mouseMove(field, 100, 18)
            if (data.focused)
                field.forceActiveFocus()
            compare(field.background.border.width, data.width)
            compare(ring.visible, data.focused)
            tryVerify(() => Qt.colorEqual(field.background.border.color, data.colour()), 1000, "border colour")
            if (!data.focused)
                return
            compare(ring.x, -3)
            compare(ring.width, field.width + 6)
            compare(ring.radius, 12)
            compare(ring.border.width, 3)
            sameColour(ring.border.color, Theme.alpha(Theme.accent, 0.14), "ring colour")
            field.focus = false
            compare(field.background.border.width, 1)
            verify(!ring.visible)
        }

        function test_focus_fades_the_border() {
            const field = createTemporaryObject(fieldComponent, root)
            field.forceActiveFocus()
            // The animation starts from the resting colour on its next tick.
            verify(Qt.colorEqual(field.background.border.color, Theme.border), "fades, not jumps")
            tryVerify(() => Qt.colorEqual(field.background.border.color, Theme.accent), 1000)
        }

        function test_colours_data() {
            return [
                { tag: "text", read: f => f.color, colour: () => Theme.text },
                { tag: "placeholder", read: f => f.placeholderTextColor, colour: () => Theme.textTertiary },
                { tag: "selection", read: f => f.selectionColor, colour: () => Theme.accentFill },
                { tag: "selected text", read: f => f.selectedTextColor, colour: () => "white" },
                { tag: "fill", read: f => f.background.color, colour: () => Theme.surface }
            ]
        }

        function test_colours(data) {
            for (const mode of ["light", "dark"]) {
                App.themeMode = mode
                const field = createTemporaryObject(fieldComponent, root)
                sameColour(data.read(field), data.colour(), mode)
            }
        }

        function test_select_by_mouse_and_typing() {
            const field = createTemporaryObject(fieldComponent, root, { text: "hello world" })
            compare(field.font.family, Theme.fontFamily)
            compare(field.font.pixelSize, Theme.fontMd)
            mouseDrag(field, 13, 18, 150, 0)
            verify(field.selectedText.length > 0, "a drag selects")
            field.selectAll()
            keyClick(Qt.Key_A)
            compare(field.text, "a")
        }
    }
}

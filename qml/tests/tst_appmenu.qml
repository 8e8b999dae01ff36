import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Kestrel

Item {
    id: root

    width: 600
    height: 400

    Component {
        id: menuComponent

        AppMenu {
            id: menu

            property string last

            AppMenuItem { text: "Copy"; iconName: "copy"; shortcutText: "Ctrl+C"; onTriggered: menu.last = "copy" }
            AppMenuItem { objectName: "hidden"; text: "Hidden"; visible: false }
            AppMenuSeparator {}
            AppMenuItem { text: "Print"; onTriggered: menu.last = "print" }
            AppMenuItem { text: "Delete page"; iconName: "trash"; danger: true; onTriggered: menu.last = "delete" }
        }
    }

    Component {
        id: cascading

        AppMenu {
            AppMenuItem { text: "Copy" }
            AppMenu { title: "More" }
        }
    }

    Component {
        id: itemComponent

        AppMenuItem {
            text: "Entry"
        }
    }

    KestrelTestCase {
        name: "AppMenu"
        when: windowShown

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function opened() {
            const menu = createTemporaryObject(menuComponent, root)
            menu.popup(20, 20)
            tryCompare(menu, "opened", true)
            return menu
        }

        function test_width_and_hidden_entries() {
            const menu = opened()
            compare(menu.width, 240)
            const copy = menu.itemAt(0), hidden = menu.itemAt(1), separator = menu.itemAt(2), print = menu.itemAt(3)
            compare(hidden.height, 0)
            compare(copy.height, 32)
            compare(separator.y, copy.y + 32, "the hidden entry leaves no gap")
            compare(print.y, separator.y + separator.height)
            compare(copy.width, 228)
        }

        function test_labels_line_up() {
            const menu = opened()
            for (const index of [0, 3, 4]) {
                const entry = menu.itemAt(index)
                const label = findChild(entry, "entryLabel")
                compare(label.mapToItem(entry, 0, 0).x, 36, entry.text)
            }
        }

        function test_shortcut_ends_at_the_right_edge() {
            const menu = opened()
            const entry = menu.itemAt(0)
            const label = findChild(entry, "entryLabel")
            const shortcut = label.parent.children[2]
            compare(shortcut.text, "Ctrl+C")
            compare(shortcut.mapToItem(entry, shortcut.width, 0).x, entry.width)
        }

        function test_long_label_elides() {
            const menu = createTemporaryObject(menuComponent, root)
            menu.itemAt(3).text = "A label far too long to fit into a menu two hundred and forty pixels wide"
            menu.popup(20, 20)
            tryCompare(menu, "opened", true)
            compare(menu.width, 240)
            verify(findChild(menu.itemAt(3), "entryLabel").truncated)
        }

        function test_keys_data() {
            return [
                { tag: "down, return", keys: [Qt.Key_Down, Qt.Key_Return], triggered: "copy" },
                { tag: "down twice skips the hidden entry and the separator",
                  keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Return], triggered: "print" },
                { tag: "down, down, up", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Up, Qt.Key_Return], triggered: "copy" },
                { tag: "escape", keys: [Qt.Key_Down, Qt.Key_Escape], triggered: "" }
            ]
        }

        function test_keys(data) {
            const menu = opened()
            for (const key of data.keys)
                keyClick(key)
            tryCompare(menu, "visible", false)
            compare(menu.last, data.triggered)
        }

        // (checked, danger, enabled, highlighted) → icon, icon colour, label, background.
        function test_entry_looks_data() {
            return [
                { tag: "plain", props: { iconName: "copy" }, icon: "copy", iconColour: () => Theme.textSecondary,
                  label: () => Theme.text, back: () => "transparent" },
                { tag: "no icon", props: {}, icon: "", iconColour: () => Theme.textSecondary,
                  label: () => Theme.text, back: () => "transparent" },
                { tag: "checked replaces the icon", props: { iconName: "copy", checked: true }, icon: "check",
                  iconColour: () => Theme.accent, label: () => Theme.text, back: () => "transparent" },
                { tag: "checked, not checkable", props: { checked: true, checkable: false }, icon: "check",
                  iconColour: () => Theme.accent, label: () => Theme.text, back: () => "transparent" },
                { tag: "checked danger", props: { checked: true, danger: true }, icon: "check",
                  iconColour: () => Theme.danger, label: () => Theme.danger, back: () => "transparent" },
                { tag: "disabled danger", props: { iconName: "trash", danger: true, enabled: false }, icon: "trash",
                  iconColour: () => Theme.danger, label: () => Theme.textTertiary, back: () => "transparent" },
                { tag: "highlighted", props: { highlighted: true }, icon: "", iconColour: () => Theme.textSecondary,
                  label: () => Theme.text, back: () => Theme.hover },
                { tag: "highlighted danger", props: { highlighted: true, danger: true }, icon: "",
                  iconColour: () => Theme.danger, label: () => Theme.danger, back: () => Theme.dangerSoft }
            ]
        }

        function test_entry_looks(data) {
            const entry = createTemporaryObject(itemComponent, root, data.props)
            const icon = findChild(entry, "entryIcon")
            compare(icon.source.toString(), data.icon === "" ? "" : Theme.icon(data.icon))
            sameColour(icon.color, data.iconColour(), "icon")
            sameColour(findChild(entry, "entryLabel").color, data.label(), "label")
            sameColour(entry.background.color, data.back(), "background")
            compare(entry.Accessible.name, "Entry")
        }

        // A sub-menu's entry is made by the menu's delegate: an AppMenuItem
        // with the arrow 8 from its right edge.
        function test_sub_menu_entry_shows_the_arrow() {
            const menu = createTemporaryObject(cascading, root)
            menu.popup(20, 20)
            tryCompare(menu, "opened", true)
            const plain = menu.itemAt(0), more = menu.itemAt(1)
            compare(more.text, "More")
            verify(more.arrow.visible)
            compare(more.arrow.x, more.width - 14 - 8)
            verify(!plain.arrow.visible)
            compare(more.height, 32)
        }

        function test_shadowed_panel_follows_the_theme() {
            const menu = opened()
            const panel = menu.background.children[1]
            sameColour(panel.color, Theme.surfaceRaised, "light")
            compare(panel.radius, 11)
            App.themeMode = "dark"
            sameColour(panel.color, "#282B33", "dark")
        }
    }
}

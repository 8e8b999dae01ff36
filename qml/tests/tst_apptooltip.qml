import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 400
    height: 300

    Component {
        id: anchorItem

        Rectangle {
            x: 150
            y: 100
            width: 40
            height: 30
        }
    }

    Component {
        id: toolTip

        AppToolTip {
            text: "Save the document"
        }
    }

    KestrelTestCase {
        name: "AppToolTip"
        when: windowShown

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function shownOn(owner, props) {
            const tip = createTemporaryObject(toolTip, owner, Object.assign({ parent: owner, delay: 0 }, props))
            tip.visible = true
            tryCompare(tip, "opened", true)
            return tip
        }

        function test_defaults() {
            const tip = createTemporaryObject(toolTip, root)
            compare(tip.delay, 450)
            compare(tip.timeout, 6000)
        }

        function test_placed_under_its_parent() {
            const owner = createTemporaryObject(anchorItem, root)
            const tip = shownOn(owner, {})
            compare(tip.y, owner.height + 6)
            compare(tip.x, (owner.width - tip.implicitWidth) / 2)
            verify(tip.x < 0, "a bubble wider than its parent overhangs both sides")
        }

        function test_without_parent_sits_at_the_origin() {
            const tip = createTemporaryObject(toolTip, null)
            compare(tip.parent, null)
            compare(tip.x, 0)
            compare(tip.y, 0)
        }

        function test_padding_and_shortcut_data() {
            return [
                { tag: "text alone", shortcut: "" },
                { tag: "with shortcut", shortcut: "Ctrl+S" }
            ]
        }

        // 9 on the left and right, 5 above and 6 below; the shortcut stands 8
        // after the text and takes no room while empty.
        function test_padding_and_shortcut(data) {
            const owner = createTemporaryObject(anchorItem, root)
            const tip = shownOn(owner, { shortcut: data.shortcut })
            const row = tip.contentItem
            const text = row.children[0], keys = row.children[1]
            compare(keys.visible, data.shortcut !== "")
            const keysWidth = data.shortcut !== "" ? 8 + keys.implicitWidth : 0
            compare(tip.implicitWidth, 9 + text.implicitWidth + keysWidth + 9)
            compare(tip.implicitHeight, 5 + text.implicitHeight + 6)
            compare(text.mapToItem(tip.background, 0, 0).x, 9)
            compare(text.mapToItem(tip.background, 0, 0).y, 5)
            sameColour(text.color, "#F4F5F8", "text")
            sameColour(keys.color, "#9AA0AC", "shortcut")
        }

        function test_bubble_shade_follows_the_theme_only() {
            const owner = createTemporaryObject(anchorItem, root)
            const tip = shownOn(owner, { shortcut: "F5" })
            sameColour(tip.background.color, "#23252B", "light")
            App.themeMode = "dark"
            sameColour(tip.background.color, "#3A3D46", "dark")
            sameColour(tip.contentItem.children[0].color, "#F4F5F8", "text in the dark theme")
        }

        // A caller's own delay holds for its tool tip alone: shown together,
        // the one at the default delay opens long before the slow one.
        function test_waits_its_own_delay() {
            const owner = createTemporaryObject(anchorItem, root)
            const quick = createTemporaryObject(toolTip, owner, { parent: owner })
            const slow = createTemporaryObject(toolTip, owner, { parent: owner, delay: 5000 })
            slow.visible = true
            quick.visible = true
            tryCompare(quick, "opened", true, 3000)
            verify(!slow.opened)
        }

        function test_text_is_plain() {
            const owner = createTemporaryObject(anchorItem, root)
            const tip = createTemporaryObject(toolTip, owner, { text: "<b>report</b>.pdf" })
            compare(tip.contentItem.children[0].textFormat, Text.PlainText)
        }
    }
}

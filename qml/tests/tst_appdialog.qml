import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtTest
import Kestrel

Item {
    id: root

    width: 800
    height: 600

    // Presses that reach the window behind a dialog land here.
    MouseArea {
        id: behind

        property int presses: 0

        anchors.fill: parent
        onPressed: presses++
    }

    Component {
        id: dialogComponent

        AppDialog {
            id: dialog

            property alias bodyHeight: block.implicitHeight
            property alias bodyShown: block.visible

            title: "Save as"
            iconName: "save"
            footer: [
                PrimaryButton { text: "OK"; onClicked: dialog.close() }
            ]

            Rectangle {
                id: block

                Layout.fillWidth: true
                implicitHeight: 100
                color: "#cccccc"
            }
        }
    }

    // The same dialog twice: its body and buttons as children, and as parts
    // made on the first showing.
    Component {
        id: eagerComponent

        AppDialog {
            title: "Rename"
            subtitle: "The outline shows this name."
            iconName: "pencil"
            footer: [
                SecondaryButton { text: "Cancel" },
                PrimaryButton { text: "OK" }
            ]

            Text { text: "One"; Layout.fillWidth: true; wrapMode: Text.Wrap }
            Rectangle { implicitHeight: 40; Layout.fillWidth: true }
        }
    }

    Component {
        id: partsComponent

        AppDialog {
            title: "Rename"
            subtitle: "The outline shows this name."
            iconName: "pencil"

            parts: Component {
                DialogParts {
                    Text { objectName: "first"; text: "One"; Layout.fillWidth: true; wrapMode: Text.Wrap }
                    Rectangle { objectName: "second"; implicitHeight: 40; Layout.fillWidth: true }

                    footer: [
                        SecondaryButton { objectName: "cancel"; text: "Cancel" },
                        PrimaryButton { objectName: "ok"; text: "OK" }
                    ]
                }
            }
        }
    }

    KestrelTestCase {
        name: "AppDialog"
        when: windowShown

        function init() {
            App.themeMode = "light"
            behind.presses = 0
            failOnWarning(/.?/)
        }

        function opened(props) {
            const dialog = createTemporaryObject(dialogComponent, root, props)
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function scrollOf(dialog) {
            return findChild(dialog.contentItem, "bodyScroll")
        }

        // In a 600-px window: the title row of a dialog with an icon and no
        // subtitle is 36 high, the footer bar 36 + 28; the body is cut to
        // 600 - 36 - 64 - 100 = 400 and scrolls only beyond 401.
        function test_height_and_scrolling_data() {
            return [
                { tag: "100-px body", body: 100, shown: 100, height: 260, y: 170, scrolls: false },
                { tag: "400-px body", body: 400, shown: 400, height: 560, y: 20, scrolls: false },
                { tag: "401-px body", body: 401, shown: 400, height: 560, y: 20, scrolls: false },
                { tag: "402-px body", body: 402, shown: 400, height: 560, y: 20, scrolls: true },
                { tag: "1000-px body", body: 1000, shown: 400, height: 560, y: 20, scrolls: true }
            ]
        }

        function test_height_and_scrolling(data) {
            const dialog = opened({ bodyHeight: data.body })
            const scroll = scrollOf(dialog)
            compare(scroll.height, data.shown)
            compare(dialog.height, data.height)
            compare(dialog.y, data.y)
            compare(dialog.x, (root.width - 440) / 2)
            compare(scroll.scrolls, data.scrolls)
            compare(scroll.clip, data.scrolls)
            compare(scroll.interactive, data.scrolls)
            compare(scroll.ScrollBar.vertical.policy, data.scrolls ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff)
            if (data.scrolls) {
                mouseWheel(scroll, 50, 50, 0, -240)
                tryVerify(() => scroll.contentY > 0, 2000, "the wheel scrolls the body")
                scroll.contentY = 1e6
                scroll.returnToBounds()
                tryCompare(scroll, "contentY", data.body - data.shown)
            }
        }

        function test_shrinking_body_stops_scrolling_and_recentres() {
            const dialog = opened({ bodyHeight: 1000 })
            dialog.bodyHeight = 100
            tryCompare(scrollOf(dialog), "scrolls", false)
            tryCompare(dialog, "height", 260)
            tryCompare(dialog, "y", 170)
        }

        // A body with nothing to show takes no room, not even its top
        // margin: 22 + 36 + 6 above the footer's 20 + 64; it takes its room
        // again once something in it shows.
        function test_empty_body_data() {
            return [
                { tag: "nothing tall", body: 0, shown: true, height: 148, y: 226, scroll: 0 },
                { tag: "only hidden content", body: 100, shown: false, height: 148, y: 226, scroll: 0 },
                { tag: "content", body: 100, shown: true, height: 260, y: 170, scroll: 100 },
                { tag: "content hidden while open", body: 100, shown: true, later: false, height: 148, y: 226,
                  scroll: 0 },
                { tag: "content shown while open", body: 100, shown: false, later: true, height: 260, y: 170,
                  scroll: 100 }
            ]
        }

        function test_empty_body(data) {
            const dialog = opened({ bodyHeight: data.body, bodyShown: data.shown })
            if (data.later !== undefined)
                dialog.bodyShown = data.later
            tryCompare(dialog, "height", data.height)
            tryCompare(dialog, "y", data.y)
            compare(scrollOf(dialog).height, data.scroll)
        }

        function test_height_limit_data() {
            return [
                { tag: "low window keeps 120", parentHeight: 300, limit: 120, shown: 120 },
                { tag: "no parent, no limit", parentHeight: -1, limit: 100000 }
            ]
        }

        function test_height_limit(data) {
            const host = data.parentHeight > 0
                ? createTemporaryQmlObject("import QtQuick; Item { width: 800; height: " + data.parentHeight + " }", root)
                : null
            const dialog = createTemporaryObject(dialogComponent, root, { bodyHeight: 1000 })
            dialog.parent = host
            const scroll = scrollOf(dialog)
            compare(scroll.maxHeight, data.limit)
            if (!host)
                return
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(scroll.height, data.shown)
            compare(dialog.height, 60 + 36 + data.shown + 64, "taller than its window")
            verify(scroll.scrolls)
        }

        function test_long_texts() {
            const words = "A title far too long for one line of a dialog four hundred and forty pixels wide"
            const dialog = opened({ title: words, subtitle: words + ", which the subtitle wraps over several lines" })
            verify(findChild(dialog.contentItem, "titleText").truncated)
            verify(findChild(dialog.contentItem, "subtitleText").lineCount > 1)
        }

        function test_title_row_data() {
            return [
                { tag: "icon, no subtitle", icon: "save", subtitle: "", height: 36, titleX: 22 + 36 + 12 },
                { tag: "no icon", icon: "", subtitle: "", titleX: 22 },
                { tag: "subtitle", icon: "save", subtitle: "Choose where the copy goes", titleX: 22 + 36 + 12 }
            ]
        }

        function test_title_row(data) {
            const dialog = opened({ iconName: data.icon, subtitle: data.subtitle })
            const tile = findChild(dialog.contentItem, "iconTile")
            const title = findChild(dialog.contentItem, "titleText")
            const subtitle = findChild(dialog.contentItem, "subtitleText")
            compare(tile.visible, data.icon !== "")
            compare(subtitle.visible, data.subtitle !== "")
            compare(title.mapToItem(dialog.contentItem, 0, 0).x, data.titleX)
            if (data.height !== undefined)
                compare(dialog.height - scrollOf(dialog).height, 60 + data.height + 64)
            compare(dialog.contentItem.Accessible.name, "Save as")
            compare(dialog.contentItem.Accessible.description, data.subtitle)
        }

        function test_overlay_press_is_held() {
            const dialog = opened({})
            mouseClick(root, 10, 10)
            verify(dialog.visible)
            compare(behind.presses, 0)
        }

        function test_escape_data() {
            return [
                { tag: "default policy", policy: Popup.CloseOnEscape, modal: true, closes: true },
                { tag: "non-modal", policy: Popup.CloseOnEscape, modal: false, closes: true },
                { tag: "no auto close", policy: Popup.NoAutoClose, modal: true, closes: false }
            ]
        }

        function test_escape(data) {
            const dialog = opened({ closePolicy: data.policy, modal: data.modal })
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", !data.closes)
        }

        function test_movable_opens_at_the_origin() {
            const dialog = opened({ movable: true, modal: false })
            compare(dialog.x, 0)
            compare(dialog.y, 0)
        }

        // Dragged by its title area, a movable dialog stops flush with the
        // window's edges.
        function test_drag_data() {
            return [
                { tag: "right", dx: 2000, dy: 0, x: 800 - 440, y: 90 },
                { tag: "left and up", dx: -2000, dy: -2000, x: 0, y: 0 },
                { tag: "down", dx: 30, dy: 2000, x: 130, y: 600 - 260 },
                { tag: "a little", dx: 25, dy: 15, x: 125, y: 105 }
            ]
        }

        function test_drag(data) {
            const dialog = opened({ movable: true, modal: false, x: 100, y: 90 })
            const handle = findChild(dialog.background, "dragHandle")
            verify(handle.visible)
            // The handle moves with the dialog: the pointer is placed in window
            // coordinates.
            mousePress(handle, 200, 20)
            mouseMove(root, 300 + data.dx / 2, 110 + data.dy / 2)
            mouseMove(root, 300 + data.dx, 110 + data.dy)
            mouseRelease(root, 300 + data.dx, 110 + data.dy)
            compare(dialog.x, data.x)
            compare(dialog.y, data.y)
        }

        function test_handle_only_when_movable() {
            const dialog = opened({})
            verify(!findChild(dialog.background, "dragHandle").visible)
        }

        function test_footer_buttons_stand_at_the_right() {
            const dialog = opened({})
            const button = dialog.footer[0]
            const right = button.mapToItem(dialog.contentItem, button.width, 0).x
            compare(right, 440 - 18)
            mouseClick(button)
            tryCompare(dialog, "visible", false)
        }

        // Nothing of the title row, body or footer exists before the first
        // showing; then the dialog is laid out as one built with its
        // children, and showing again makes nothing twice.
        function test_parts_made_on_first_showing() {
            const dialog = createTemporaryObject(partsComponent, root)
            verify(!dialog.built)
            for (const name of ["titleText", "subtitleText", "iconTile", "first", "ok"])
                compare(findChild(dialog.contentItem, name), null, name)
            compare(dialog.footer.length, 0)

            dialog.open()
            tryCompare(dialog, "opened", true)
            verify(dialog.built)
            const reference = createTemporaryObject(eagerComponent, root)
            reference.open()
            tryCompare(reference, "opened", true)
            compare(dialog.height, reference.height)
            compare(findChild(dialog.contentItem, "titleText").text, "Rename")
            const first = findChild(dialog.contentItem, "first")
            const second = findChild(dialog.contentItem, "second")
            compare(first.parent, second.parent)
            verify(second.mapToItem(dialog.contentItem, 0, 0).y > first.mapToItem(dialog.contentItem, 0, 0).y)
            compare(dialog.footer.length, 2)
            const ok = findChild(dialog.contentItem, "ok")
            compare(ok.mapToItem(dialog.contentItem, ok.width, 0).x, 440 - 18)
            reference.close()
            dialog.close()
            tryCompare(dialog, "visible", false)

            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.footer.length, 2)
            compare(first.parent.children.length, 2)
        }

        // A dialog reaching into its parts before it opens makes them at once.
        function test_build_makes_parts_without_showing() {
            const dialog = createTemporaryObject(partsComponent, root)
            dialog.build()
            verify(dialog.built)
            verify(!dialog.visible)
            verify(findChild(dialog.contentItem, "first"))
            dialog.build()
            compare(dialog.footer.length, 2)
        }

        function test_card_border_in_the_dark_theme_only() {
            const dialog = opened({})
            const card = dialog.background.children[1]
            compare(card.border.width, 0)
            App.themeMode = "dark"
            compare(card.border.width, 1)
            verify(Qt.colorEqual(card.color, Theme.surface))
        }
    }
}

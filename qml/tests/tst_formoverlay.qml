import QtQuick
import QtTest
import Kestrel

// The outlines a form dialog publishes in the real main window over the real
// view: when they show, their look for the two dialogs, the small and the
// misplaced fields, and how they follow the view.
Item {
    id: root

    width: 400
    height: 300

    Component {
        id: mainWindow

        Main {
            width: 1000
            height: 700
        }
    }

    KestrelTestCase {
        name: "FormOverlay"
        when: windowShown

        // Three fields down the first page, in page points.
        readonly property var fields: [Qt.rect(72, 100, 200, 20), Qt.rect(72, 160, 120, 20), Qt.rect(300, 160, 40, 40)]

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function openWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            verify(App.openPath(harness.writePagesPdf("form.pdf", 3)))
            tryVerify(() => win.view !== null && win.view.width > 0 && win.view.contentHeight > 0)
            // One page point to the pixel.
            win.view.zoomTo(0.75, false)
            return win
        }

        function overlayOf(win) {
            const found = findChild(win.docPage, "formOverlay")
            verify(found)
            return found
        }

        // The outlines shown, in list order.
        function marks(win) {
            const overlay = overlayOf(win)
            const found = []
            for (let i = 0; i < overlay.children.length; ++i) {
                if (overlay.children[i].objectName === "formMark")
                    found.push(overlay.children[i])
            }
            return overlay.visible ? found : []
        }

        function badgeOf(mark) {
            return findChild(mark, "formMarkBadge")
        }

        function test_nothingToOutline_data() {
            return [
                {tag: "null", map: null},
                {tag: "no items", map: {page: 0, numbers: true}},
                {tag: "empty items", map: {page: 0, items: [], numbers: true}},
            ]
        }

        function test_nothingToOutline(data) {
            const win = openWindow()
            win.formOverlay = data.map
            compare(marks(win).length, 0)
        }

        // The tab order's map: all chosen, numbered in list order above
        // each outline's top-left corner.
        function test_tabOrderMap() {
            const win = openWindow()
            win.formOverlay = {page: 0, numbers: true, items: fields.map(r => ({rect: r}))}
            const shown = marks(win)
            compare(shown.length, 3)
            for (let i = 0; i < 3; ++i) {
                const mark = shown[i]
                const at = win.view.pageRectToView(0, fields[i])
                fuzzyCompare(mark.x, at.x, 0.01)
                fuzzyCompare(mark.y, at.y, 0.01)
                fuzzyCompare(mark.width, at.width, 0.01)
                verify(Qt.colorEqual(mark.border.color, Theme.accent))
                verify(Qt.colorEqual(mark.color, Theme.alpha(Theme.accent, 0.12)))
                const badge = badgeOf(mark)
                verify(badge.visible)
                verify(Qt.colorEqual(badge.color, Theme.accent))
                compare(badge.children[0].text, String(i + 1))
                compare(badge.x, 0)
                compare(badge.y + badge.height, -2)
                compare(badge.width, 18)
            }
            // A new map rebuilds the outlines: the first two swapped.
            win.formOverlay = {page: 0, numbers: true, items: [fields[1], fields[0], fields[2]].map(r => ({rect: r}))}
            const again = marks(win)
            fuzzyCompare(again[0].width, win.view.pageRectToView(0, fields[1]).width, 0.01)
            compare(badgeOf(again[0]).children[0].text, "1")
        }

        // The detection's map: unchosen candidates hollow in the tertiary
        // colour, chosen ones tinted; no badges.
        function test_detectionMap() {
            const win = openWindow()
            win.formOverlay = {page: 0, numbers: false,
                               items: [{rect: fields[0], selected: true}, {rect: fields[1], selected: false},
                                       {rect: fields[2]}]}
            const shown = marks(win)
            compare(shown.length, 3)
            compare(shown.map(m => String(m.color)),
                    [String(Theme.alpha(Theme.accent, 0.12)), String(Qt.color("transparent")),
                     String(Theme.alpha(Theme.accent, 0.12))])
            compare(shown.map(m => String(m.border.color)),
                    [String(Theme.accent), String(Theme.textTertiary), String(Theme.accent)])
            for (const mark of shown)
                verify(!badgeOf(mark).visible)
        }

        // Tiny fields still show; a page the document lacks maps to the
        // view's corner.
        function test_smallAndMisplaced_data() {
            return [
                {tag: "zero width", page: 0, rect: Qt.rect(100, 100, 0, 30), width: 6, height: 30, corner: false},
                {tag: "zero size", page: 0, rect: Qt.rect(100, 100, 0, 0), width: 6, height: 6, corner: false},
                {tag: "page out of range", page: 7, rect: Qt.rect(100, 100, 50, 50), width: 6, height: 6,
                 corner: true},
            ]
        }

        function test_smallAndMisplaced(data) {
            const win = openWindow()
            win.formOverlay = {page: data.page, items: [{rect: data.rect}]}
            const mark = marks(win)[0]
            fuzzyCompare(mark.width, data.width, 0.01)
            fuzzyCompare(mark.height, data.height, 0.01)
            if (data.corner) {
                compare(mark.x, 0)
                compare(mark.y, 0)
            }
        }

        // Scrolling and zooming keep each outline on its field.
        function test_followsTheView() {
            const win = openWindow()
            win.formOverlay = {page: 0, numbers: true, items: [{rect: fields[0]}]}
            const mark = marks(win)[0]
            const before = mark.y
            win.view.contentY += 40
            fuzzyCompare(mark.y, before - 40, 0.01)
            const width = mark.width
            win.view.zoomTo(1.5, false)
            fuzzyCompare(mark.width, width * 2, 0.01)
            const at = win.view.pageRectToView(0, fields[0])
            fuzzyCompare(mark.x, at.x, 0.01)
            fuzzyCompare(mark.y, at.y, 0.01)
        }

        // The outlines belong to the active page; the same map draws on the
        // tab shown next. In "pages" mode they stay over the page grid.
        function test_onlyTheActivePage() {
            const win = openWindow()
            const first = win.docPage
            win.formOverlay = {page: 0, items: [{rect: fields[0]}]}
            verify(findChild(first, "formOverlay").visible)
            verify(App.openPath(harness.writePagesPdf("second.pdf", 1)))
            tryVerify(() => win.docPage !== first && win.view.contentHeight > 0)
            verify(!findChild(first, "formOverlay").visible)
            compare(marks(win).length, 1)
            win.setMode("pages")
            tryVerify(() => findChild(win.docPage, "organizerLoader").item !== null)
            const overlay = overlayOf(win)
            verify(overlay.visible)
            verify(overlay.z > findChild(win.docPage, "organizerLoader").z)
            win.formOverlay = null
            verify(!overlay.visible)
        }
    }
}

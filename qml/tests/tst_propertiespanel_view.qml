import QtQuick
import QtTest
import Kestrel

// The properties panel over the page view in the real main window, on the
// real engine: choosing a tool or selecting an annotation opens it and going
// back to the select tool or dropping the selection closes it, and neither
// rescales a fitted page or moves what is under the pointer; a highlight
// dragged right after the tool was chosen marks the words that were under
// the drag; the pages scroll out from under the panel, and a window resize
// still refits.
Item {
    id: root

    width: 400
    height: 300

    // 40 lines of three words, "w0a w0b w0c" to "w39a w39b w39c": line i has
    // its baseline 32 + 14 i points below the top of the 612 x 792 page.
    readonly property var lines: Array.from({length: 40}, (_, i) => "w%1a w%1b w%1c".replace(/%1/g, i))

    Component {
        id: mainWindow

        Main {}
    }

    SignalSpy {
        id: saveFinished

        target: App
        signalName: "saveFinished"
    }

    KestrelTestCase {
        name: "PropertiesPanelOverTheView"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
        }

        // The words' page in a 1200 x 760 window, fitted to the view's width.
        function openFitted() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1200
            win.height = 760
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            const path = harness.writeTextPdf("words.pdf", [root.lines.join("\n")])
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            win.view.zoomMode = 1
            waitForRendering(win.contentItem)
            verify(!findChild(win, "propertiesPanel").visible)
            return {win: win, path: path}
        }

        // The view point over a point of the page (points from its top-left).
        function at(view, x, y) {
            return view.pageRectToView(0, Qt.rect(x, y, 0, 0))
        }

        // The zoom and the page point under a view point are as they were.
        function samePage(view, zoom, pointer, pagePoint, when) {
            compare(view.zoom, zoom, when)
            const now = view.pagePointAt(pointer.x, pointer.y)
            verify(Math.abs(now.x - pagePoint.x) < 1e-6 && Math.abs(now.y - pagePoint.y) < 1e-6,
                   when + ": " + now + " for " + pagePoint)
        }

        // A press at one view point, moves and the release at another; the
        // edit it made is done.
        function drag(view, from, to) {
            mousePress(view, from.x, from.y)
            mouseMove(view, (from.x + to.x) / 2, to.y)
            mouseMove(view, to.x, to.y)
            mouseRelease(view, to.x, to.y)
            tryVerify(() => App.current.canUndo)
        }

        // The saved file's highlight quadrilaterals as rectangles in points
        // from the page's top-left.
        function savedQuads(path) {
            const objects = JSON.parse(harness.runTool("qpdf", ["--json", path])).qpdf[1]
            for (const key in objects) {
                const value = objects[key].value
                if (!value || value["/Subtype"] !== "/Highlight")
                    continue
                const q = value["/QuadPoints"]
                const quads = []
                for (let i = 0; i + 7 < q.length; i += 8) {
                    const xs = [q[i], q[i + 2], q[i + 4], q[i + 6]]
                    const ys = [q[i + 1], q[i + 3], q[i + 5], q[i + 7]].map(y => 792 - y)
                    quads.push({left: Math.min(...xs), right: Math.max(...xs), top: Math.min(...ys),
                                bottom: Math.max(...ys)})
                }
                return quads
            }
            return []
        }

        // The highlighter chosen and at once dragged over "w12a w12b", where
        // the user saw them; the tool dropped; the highlight selected with a
        // click and dropped. The page stays put under the pointer throughout,
        // and the highlight lies on the dragged words of line 12 alone.
        function test_highlightRightAfterTheTool() {
            const opened = openFitted()
            const win = opened.win
            const view = win.view
            const panel = findChild(win, "propertiesPanel")
            const zoom = view.zoom
            // Line 12: baseline 200 points down, its letters from about 191.
            const from = at(view, 73, 196)
            const to = at(view, 131, 196)
            const under = view.pagePointAt(from.x, from.y)

            win.useTool("highlight")
            waitForRendering(win.contentItem)
            verify(panel.visible)
            samePage(view, zoom, from, under, "tool chosen")
            drag(view, from, to)

            win.useTool("select")
            waitForRendering(win.contentItem)
            verify(!panel.visible)
            samePage(view, zoom, from, under, "tool dropped")

            mouseClick(view, from.x + 4, from.y)
            tryVerify(() => view.selectedAnnot.id !== undefined)
            waitForRendering(win.contentItem)
            verify(panel.visible)
            samePage(view, zoom, from, under, "highlight selected")
            // A press on the panel away from its controls stays on the panel.
            mouseClick(panel, panel.width / 2, panel.height - 20)
            verify(view.selectedAnnot.id !== undefined)
            view.deselectAnnot()
            waitForRendering(win.contentItem)
            verify(!panel.visible)
            samePage(view, zoom, from, under, "highlight dropped")

            win.save()
            tryCompare(saveFinished, "count", 1, 20000)
            const quads = savedQuads(opened.path)
            verify(quads.length > 0)
            for (const q of quads) {
                verify(q.top > 186 && q.bottom < 207, "line 12 alone: " + JSON.stringify(q))
                verify(q.left > 70 && q.right < 136, "w12a and w12b alone: " + JSON.stringify(q))
            }
            verify(Math.min(...quads.map(q => q.left)) < 74)
            verify(Math.max(...quads.map(q => q.right)) > 128)
        }

        // Scrolled so far that the page's right edge shows beside the panel,
        // the page stays where it is when the panel closes, until the view
        // is scrolled back.
        function test_pageScrolledFromUnderThePanelStays() {
            const win = openFitted().win
            const view = win.view
            win.useTool("highlight")
            waitForRendering(win.contentItem)
            verify(view.coveredRight > 0)
            view.contentX = view.contentWidth - view.width
            verify(view.contentX > 0)
            verify(at(view, 612, 0).x <= view.width - view.coveredRight, "the right edge clear of the panel")
            const pointer = Qt.point(view.width / 2, view.height / 2)
            const under = view.pagePointAt(pointer.x, pointer.y)
            const scrolled = view.contentX

            win.useTool("select")
            waitForRendering(win.contentItem)
            compare(view.coveredRight, 0)
            compare(view.contentX, scrolled)
            samePage(view, view.zoom, pointer, under, "panel closed")
            view.contentX = 0
            compare(view.contentWidth, view.width)
        }

        // The page grid shows no view to style: a selected annotation's
        // panel would only hide the cells under it.
        function test_noPanelOverThePageGrid() {
            const win = openFitted().win
            const view = win.view
            const panel = findChild(win, "propertiesPanel")
            win.useTool("highlight")
            drag(view, at(view, 73, 196), at(view, 131, 196))
            win.useTool("select")
            mouseClick(view, at(view, 80, 196).x, at(view, 80, 196).y)
            tryVerify(() => panel.visible)
            win.setMode("pages")
            verify(!panel.visible)
            win.setMode("view")
            verify(panel.visible)
        }

        // Fit width follows the window: a narrower one fits a smaller zoom.
        function test_resizeRefits() {
            const win = openFitted().win
            const view = win.view
            win.useTool("highlight")
            waitForRendering(win.contentItem)
            const zoom = view.zoom
            const wide = view.width
            win.width = 1000
            tryVerify(() => view.width < wide)
            compare(view.zoomMode, 1)
            // Fitting leaves 56 pixels beside the page.
            tryVerify(() => Math.abs(view.zoom - zoom * (view.width - 56) / (wide - 56)) < 1e-9,
                      5000, String(view.zoom))
        }
    }
}

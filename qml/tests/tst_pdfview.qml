import QtQuick
import QtTest
import Kestrel 1.0

Item {
    id: root

    width: 400
    height: 300

    Component {
        id: mainWindow

        Main {}
    }

    Component {
        id: pdfView

        PdfView {
            width: 400
            height: 300
        }
    }

    SignalSpy {
        id: animation

        signalName: "animatingChanged"
    }

    SignalSpy {
        id: style

        signalName: "toolStyleChanged"
    }

    KestrelTestCase {
        name: "PdfView"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            animation.target = null
            animation.clear()
            style.target = null
            style.clear()
        }

        // One page of 10-point Helvetica from x 72: "Title words" on the
        // baseline 32 points from the top, "Other words" on 92.
        function writeTwoLines() {
            const content = "BT /F1 10 Tf 72 760 Td (Title words) Tj ET\nBT /F1 10 Tf 72 700 Td (Other words) Tj ET\n"
            return harness.writeObjectsPdf("lines.pdf", [
                "<< /Type /Catalog /Pages 2 0 R >>",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
                + " /Resources << /Font << /F1 5 0 R >> >> >>",
                "<< /Length " + content.length + " >>\nstream\n" + content + "\nendstream",
                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            ])
        }

        // The window's pixels once two grabs in a row agree: the tiles have
        // arrived.
        // Unchanged over three looks 150 ms apart: a page render that is
        // still on its way under load takes longer than one poll.
        function settledGrab(win) {
            let last = grabImage(win.contentItem)
            let unchanged = 0
            tryVerify(() => {
                wait(150)
                const next = grabImage(win.contentItem)
                unchanged = next.equals(last) ? unchanged + 1 : 0
                last = next
                return unchanged >= 3
            }, 10000)
            return last
        }

        // The pixels of the area r (window pixels) grown by margin that
        // differ between two grabs, split into those of the ring from
        // `inner` to `outer` pixels outside r, the bluish ones among them,
        // and the others.
        function changedAround(a, b, r, margin, inner, outer) {
            const out = {ring: 0, ringBlue: 0, other: 0}
            for (let y = Math.floor(r.y - margin); y <= Math.ceil(r.y + r.height + margin); ++y) {
                for (let x = Math.floor(r.x - margin); x <= Math.ceil(r.x + r.width + margin); ++x) {
                    const pa = a.pixel(x, y)
                    const pb = b.pixel(x, y)
                    if (Math.abs(pa.r - pb.r) + Math.abs(pa.g - pb.g) + Math.abs(pa.b - pb.b) < 0.05)
                        continue
                    const cx = x + 0.5
                    const cy = y + 0.5
                    const d = Math.max(r.x - cx, cx - (r.x + r.width), r.y - cy, cy - (r.y + r.height), 0)
                    if (d >= inner && d <= outer) {
                        ++out.ring
                        if (pb.b > pb.r + 0.2)
                            ++out.ringBlue
                    } else {
                        ++out.other
                    }
                }
            }
            return out
        }

        // A page rectangle in window pixels.
        function inWindow(win, rect) {
            const v = win.view.pageRectToView(0, rect)
            const p = win.view.mapToItem(win.contentItem, v.x, v.y)
            return Qt.rect(p.x, p.y, v.width, v.height)
        }

        // With "edittext" the line under the pointer is framed from 2 pixels
        // outside its box in the accent colour, the other line not; while
        // an input is open there is no frame, and it comes back when the
        // input is dropped.
        function test_hoveredLineFrame() {
            const win = createTemporaryObject(mainWindow, null)
            win.width = 1200
            win.height = 700
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            verify(App.openPath(writeTwoLines()))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            const view = win.view
            view.zoomTo(1, false)
            win.useTool("edittext")
            waitForRendering(win.contentItem)
            const blank = view.pageRectToView(0, Qt.rect(300, 300, 1, 1))
            mouseMove(view, blank.x, blank.y)
            const plain = settledGrab(win)

            const title = view.pageRectToView(0, Qt.rect(90, 29, 1, 1))
            mouseMove(view, title.x, title.y)
            const hovered = settledGrab(win)
            // The line's box, as its input opens over it.
            mouseClick(view, title.x, title.y)
            compare(view.inputKind, "edittext")
            const vb = view.inputRect
            const corner = view.mapToItem(win.contentItem, vb.x, vb.y)
            const box = Qt.rect(corner.x, corner.y, vb.width, vb.height)
            const framed = changedAround(plain, hovered, box, 8, 1, 4.25)
            verify(framed.ringBlue > 2 * (box.width + box.height), JSON.stringify(framed))
            compare(framed.other, 0)
            const other = changedAround(plain, hovered, inWindow(win, Qt.rect(72, 82, 60, 14)), 8, 0, 0)
            compare(other.other + other.ring, 0)

            // The editor aside, the view alone shows the open input.
            findChild(win.docPage, "textEditor").visible = false
            compare(view.inputKind, "edittext")
            const open = changedAround(plain, settledGrab(win), box, 8, 0, 0)
            compare(open.other + open.ring, 0)
            view.cancelTextInput()
            const back = changedAround(hovered, settledGrab(win), box, 8, 0, 0)
            compare(back.other + back.ring, 0)
        }

        // Creatable from QML: fit width, continuous, nothing shown yet.
        function test_defaults() {
            const view = createTemporaryObject(pdfView, root)
            verify(view)
            compare(view.document, null)
            compare(view.zoom, 1)
            compare(view.zoomMode, 1)
            compare(view.layoutMode, 0)
            compare(view.currentPage, 0)
            compare(view.contentX, 0)
            compare(view.contentY, 0)
            compare(view.contentHeight, 0)
            compare(view.readingPage, -1)
            compare(view.darkPages, false)
            compare(view.tool, "select")
            verify(Qt.colorEqual(view.accentColor, Qt.rgba(61 / 255, 90 / 255, 254 / 255, 1)))
            compare(view.animating, false)
            compare(view.canGoBack, false)
            compare(view.canGoForward, false)
            compare(view.currentLocation(), { page: 0, y: -1, zoom: 1 })
            compare(view.pageAtViewPoint(10, 10), -1)
            compare(view.pagePointAt(10, 10), Qt.point(-1, -1))
            compare(view.pageRectToView(0, Qt.rect(0, 0, 10, 10)), Qt.rect(0, 0, 0, 0))
        }

        // The tool signals changes only.
        function test_tool() {
            const view = createTemporaryObject(pdfView, root)
            let changes = 0
            view.toolChanged.connect(() => ++changes)
            view.tool = "select"
            compare(changes, 0)
            view.tool = "ink"
            view.tool = "ink"
            compare(changes, 1)
            compare(view.tool, "ink")
        }

        // zoomTo animates unless told not to; the other trailing arguments
        // may be left out without a document.
        function test_defaultArguments() {
            const view = createTemporaryObject(pdfView, root)
            animation.target = view
            view.zoomTo(2)
            compare(view.animating, true)
            compare(view.zoomMode, 0)
            tryCompare(view, "animating", false, 5000)
            compare(animation.count, 2)
            compare(view.zoom, 2)
            view.zoomTo(3, false)
            compare(view.animating, false)
            compare(view.zoom, 3)
            view.goToPage(2)
            view.jumpTo(1)
            view.scrollBy(0, 10)
            view.goBack()
            view.goForward()
            view.recordHistory()
            compare(view.canGoBack, false)
            compare(view.contentY, 0)
        }

        // Without a document the selection stays empty and nothing announces
        // a change.
        function test_selectionWithoutDocument() {
            const view = createTemporaryObject(pdfView, root)
            let changes = 0
            view.selectionChanged.connect(() => ++changes)
            view.selectAllOnPage()
            view.copySelection()
            view.clearSelection()
            compare(view.hasSelection, false)
            compare(view.selectedText, "")
            compare(view.selectionBounds, Qt.rect(0, 0, 0, 0))
            compare(changes, 0)
        }

        // The accent colour is written directly and announced once per change.
        function test_accentColor() {
            const view = createTemporaryObject(pdfView, root)
            style.target = view
            view.accentColor = "#DC2626"
            view.accentColor = "#DC2626"
            compare(style.count, 1)
            verify(Qt.colorEqual(view.accentColor, "#DC2626"))
        }
    }
}

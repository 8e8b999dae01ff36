import QtQuick
import QtTest
import Kestrel 1.0

Item {
    id: root

    width: 400
    height: 300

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

    TestCase {
        name: "PdfView"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            animation.target = null
            animation.clear()
            style.target = null
            style.clear()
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

import QtQuick
import Kestrel

// Where the window starts and ends reading aloud, and where the reader's
// marks and notices land. A mark goes to the view of the document being
// read, wherever the tabs have gone since, never to the current one.
Item {
    id: host

    // The main window and its document pages (a Repeater of DocumentPage).
    property var win: null
    property Repeater pages: null
    // The view last marked: a stop clears it after the reader has let go
    // of its document.
    property PdfView markedView: null

    function viewOf(doc) {
        if (!doc || !pages)
            return null
        for (let i = 0; i < pages.count; ++i) {
            const page = pages.itemAt(i) as DocumentPage
            if (page && page.pdf === doc)
                return page.view
        }
        return null
    }

    // Page from 0; point in page units, or none: the page's first sentence.
    function start(page, point) {
        if (!win.doc)
            return
        App.reader.start(win.doc, page, point === undefined || point === null ? Qt.point(-1, -1) : point)
    }

    function toggle() {
        if (App.reader.active)
            App.reader.stop()
        else
            start(win.view ? win.view.currentPage : 0)
    }

    Connections {
        target: App.reader

        function onMark(page, rects) {
            if (rects.length === 0) {
                if (host.markedView)
                    host.markedView.clearReadingMark()
                host.markedView = null
                return
            }
            const view = host.viewOf(App.reader.document)
            if (host.markedView && host.markedView !== view)
                host.markedView.clearReadingMark()
            host.markedView = view
            if (view)
                view.setReadingMark(page, rects)
        }

        function onNotice(message) {
            host.win.toast(message)
        }
    }
}

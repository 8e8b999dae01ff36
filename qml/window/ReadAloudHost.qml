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

    // Read once at the window's start, so that the pack's folder has been
    // looked at by the first start of reading.
    readonly property bool packInstalled: App.reader.pack.installed

    // Page from 0; point in page units, or none: the page's first sentence.
    // The first start without the natural voice offers it (once it can be
    // fetched), and reading waits for the answer.
    function start(page, point) {
        if (!win.doc)
            return
        const pack = App.reader.pack
        if (pack.available && pack.known && !pack.installed && App.setting("voiceOffered", false) !== true) {
            win.pendingRead = {page: page, point: point}
            win.offerVoice(true)
            return
        }
        read(page, point)
    }

    function read(page, point) {
        App.reader.start(win.doc, page, point === undefined || point === null ? Qt.point(-1, -1) : point)
    }

    // The offer ended with the pack installed or declined: reading starts
    // where it was asked, on the document current now.
    function offerEnded() {
        const asked = win.pendingRead
        win.pendingRead = null
        if (!win.doc)
            return
        if (asked)
            read(asked.page, asked.point)
        else
            read(win.view ? win.view.currentPage : 0)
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

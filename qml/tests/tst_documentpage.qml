import QtQuick
import QtTest
import Kestrel

// The document page of the real main window on the real App and engine: the
// reading position it returns to and remembers, pinch zoom, Escape, the
// scroll bars and the page bubble, the banners over its top edge, and what
// the link, form field, attach, erase, snapshot and signature box tools make
// of the box they pick.
Item {
    id: root

    width: 400
    height: 300

    readonly property string book: harness.corpusFile("pdfjs/tracemonkey.pdf")
    // i, ii, iii, iv, then 1, 2, 3 and so on.
    readonly property string labelled: "/PageLabels << /Nums [0 << /S /r >> 4 << /S /D >>] >>"

    // Puts plain text on the clipboard, as another program would.
    TextEdit {
        id: clipboardText

        visible: false
    }

    SignalSpy {
        id: saveFinished

        target: App
        signalName: "saveFinished"
    }

    Component {
        id: mainWindow

        Main {
            width: 1100
            height: 760
        }
    }

    KestrelTestCase {
        name: "DocumentPage"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.defaultZoomMode = 1
            App.themeMode = "light"
            harness.removeSetting("eraseFill")
        }

        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        // Open, laid out at its size and still.
        function open(win, path) {
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.width > 0
                      && win.view.contentHeight > 0 && !isPolishScheduled(win.view) && !win.view.animating)
        }

        function part(win, name) {
            const found = findChild(win.docPage, name)
            verify(found, name)
            return found
        }

        // Pages the view itself chose stay there long enough to be stored.
        function readTo(win, path, pageNo) {
            win.view.goToPage(pageNo, -1, false)
            tryCompare(win.view, "currentPage", pageNo)
            tryVerify(() => App.lastPosition(path).page === pageNo, 3000)
        }

        // ---- Reading position

        // The page last read comes back without animation, in the zoom mode
        // of the setting whatever zoom was used; a first page needs no jump.
        function test_returnsToThePageLastRead_data() {
            return [{tag: "page 12", page: 11}, {tag: "first page", page: 0}]
        }

        function test_returnsToThePageLastRead(data) {
            const path = harness.writeNumberedPdf("return-" + data.page + ".pdf", 20)
            const win = makeWindow()
            open(win, path)
            win.view.zoomTo(1.7, false)
            readTo(win, path, data.page === 0 ? 3 : 0)
            readTo(win, path, data.page)
            App.closeDocument(0, true)
            App.defaultZoomMode = 2
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.document === App.current)
            compare(win.view.zoomMode, 2)
            tryCompare(win.view, "currentPage", data.page)
            verify(!win.view.animating)
            wait(100)
            compare(win.view.currentPage, data.page)
        }

        // Five pages in under 800 ms store only the last, once, about 800 ms
        // after it; zooming alone stores nothing. Each store is timed from
        // the page change before it: a step the machine makes late is a
        // pause of its own, which may rightly store its page, never a store
        // that came too soon.
        function test_quickPagingStoresTheLastPageOnce() {
            const path = harness.writeNumberedPdf("burst.pdf", 20)
            const win = makeWindow()
            open(win, path)
            readTo(win, path, 1)
            const changes = []
            const stores = []
            const saveTimer = part(win, "saveTimer")
            const onStore = () => stores.push({at: Date.now(), page: App.lastPosition(path).page})
            saveTimer.triggered.connect(onStore)
            for (const p of [2, 3, 4, 5, 6]) {
                win.view.goToPage(p, -1, false)
                changes.push(Date.now())
                compare(win.view.currentPage, p)
                wait(120)
            }
            const last = changes[changes.length - 1]
            tryVerify(() => stores.some(s => s.at >= last), 1450)
            // 800 ms less a step of the animation clock QML timers run on.
            for (const s of stores) {
                const before = changes.filter(at => at <= s.at)
                verify(s.at - before[before.length - 1] >= 700, JSON.stringify({changes: changes, stores: stores}))
            }
            const afterLast = stores.filter(s => s.at >= last)
            compare(afterLast.length, 1)
            compare(afterLast[0].page, 6)
            compare(App.lastPosition(path).page, 6)

            const stored = App.lastPosition(path).zoom
            const storesBefore = stores.length
            win.view.zoomTo(win.view.zoom * 1.2, false)
            compare(win.view.currentPage, 6)
            wait(1000)
            compare(App.lastPosition(path).zoom, stored)
            compare(stores.length, storesBefore)
            saveTimer.triggered.disconnect(onStore)
        }

        // Identity is the exact path: two names that differ only in case
        // keep their own positions.
        function test_namesDifferingInCaseKeepTheirPositions() {
            const upper = harness.writeNumberedPdf("Report.pdf", 12)
            const lower = harness.writeNumberedPdf("report.pdf", 12)
            const win = makeWindow()
            open(win, upper)
            readTo(win, upper, 7)
            open(win, lower)
            readTo(win, lower, 3)
            compare(App.lastPosition(upper).page, 7)
            App.closeDocument(1, true)
            App.closeDocument(0, true)
            open(win, lower)
            tryCompare(win.view, "currentPage", 3)
            open(win, upper)
            tryCompare(win.view, "currentPage", 7)
        }

        // ---- Pinch, touchpad zoom, Escape

        // The handler measures its scale from where the fingers were when
        // it took the gesture, so the zoom it would reach is read from it.
        function test_pinchStopsAtItsLimits_data() {
            return [{tag: "past 64", start: 48, from: 40, to: 720, zoom: 64, beyond: z => z > 64},
                    {tag: "below 0.1", start: 0.5, from: 720, to: 8, zoom: 0.1, beyond: z => z < 0.1}]
        }

        function test_pinchStopsAtItsLimits(data) {
            const win = makeWindow()
            open(win, root.book)
            const view = win.view
            view.zoomTo(data.start, false)
            const pinch = findChild(view, "pinch")
            const cx = view.width / 2
            const cy = view.height / 2
            const touch = touchEvent(view)
            touch.press(0, view, cx - data.from / 2, cy).press(1, view, cx + data.from / 2, cy).commit()
            const steps = 12
            for (let i = 1; i <= steps; ++i) {
                const d = data.from + (data.to - data.from) * i / steps
                touch.move(0, view, cx - d / 2, cy).move(1, view, cx + d / 2, cy).commit()
            }
            verify(pinch.active)
            verify(data.beyond(pinch.startZoom * pinch.activeScale), pinch.startZoom * pinch.activeScale)
            compare(view.zoom, data.zoom)
            touch.release(0, view, cx - data.to / 2, cy).release(1, view, cx + data.to / 2, cy).commit()
            compare(view.zoom, data.zoom)
        }

        // A touchpad pinch arrives as the platform's zoom gesture.
        function test_touchpadZoomGesture() {
            const win = makeWindow()
            open(win, root.book)
            win.view.zoomTo(1.2, false)
            harness.touchpadZoom(win.view, win.view.width / 2, win.view.height / 2, 0.5)
            fuzzyCompare(win.view.zoom, 1.8, 0.001)
            verify(!win.view.animating)
        }

        // Escape in the current page's view ends the tool for the window.
        function test_escapeEndsTheTool() {
            const win = makeWindow()
            open(win, root.book)
            win.useTool("erase")
            compare(win.view.tool, "erase")
            verify(win.view.activeFocus)
            keyClick(Qt.Key_Escape)
            compare(win.view.tool, "select")
            compare(win.tool, "select")
        }

        // ---- Scroll bars

        // Sizes the window so the view is width x height; at a zoom of 0.375
        // a page point is half a pixel, at 0.75 one pixel.
        function sizeView(win, width, height) {
            win.width += width - win.view.width
            win.height += height - win.view.height
            tryCompare(win.view, "width", width)
            tryCompare(win.view, "height", height)
        }

        // One A4 page: 461 pixels of content high at 0.375, 643 wide at 0.75.
        function test_barsShowOnlyPastTheView() {
            const win = makeWindow()
            open(win, harness.writePagesPdf("bars.pdf", 1))
            const view = win.view
            const vbar = part(win, "vbar")
            const hbar = part(win, "hbar")
            view.zoomTo(0.375, false)
            compare(view.contentHeight, 461)
            sizeView(win, view.width, 461)
            verify(!vbar.visible)
            sizeView(win, view.width, 460)
            verify(vbar.visible)
            compare(vbar.height, 460)

            view.zoomTo(0.75, false)
            sizeView(win, 642, 460)
            compare(view.contentWidth, 643)
            verify(!hbar.visible)
            sizeView(win, 641, 460)
            verify(hbar.visible)
            // With both bars the vertical one ends above the horizontal one,
            // which always keeps 10 pixels from the right edge.
            compare(vbar.height, view.height - 10)
            compare(hbar.width, view.width - 10)
            compare(hbar.height, 10)
            compare(bubbleRight(win), vbar.x - 8)
        }

        function bubbleRight(win) {
            const bubble = part(win, "pageBubble")
            return bubble.x + bubble.width
        }

        function test_draggingTheHandleToTheEnd() {
            const win = makeWindow()
            open(win, root.book)
            const view = win.view
            const vbar = part(win, "vbar")
            verify(vbar.visible)
            compare(vbar.width, 10)
            const handle = vbar.contentItem
            const x = vbar.width / 2
            const y = handle.y + handle.height / 2
            mouseMove(vbar, x, y + 2)
            mouseMove(vbar, x, y)
            tryCompare(vbar, "width", 12)
            tryCompare(handle, "opacity", 1)
            mousePress(vbar, x, y)
            for (let i = 1; i <= 10; ++i)
                mouseMove(vbar, x, y + (vbar.height - y) * i / 10 + 20)
            mouseRelease(vbar, x, vbar.height + 20)
            compare(view.contentY, view.contentHeight - view.height)
            verify(view.currentPage > 0)
            mouseMove(win.contentItem, 5, 5)
            tryCompare(vbar, "width", 10)
            tryCompare(handle, "opacity", 0.55)
        }

        // ---- Page bubble

        function test_bubbleShowsTheCurrentPage_data() {
            return [
                {tag: "numbers", catalog: "", text: "4 / 120"},
                {tag: "labels", catalog: root.labelled, text: "iv / 120"},
            ]
        }

        function test_bubbleShowsTheCurrentPage(data) {
            const win = makeWindow()
            open(win, harness.writePagesPdf("bubble-" + data.tag + ".pdf", 120, data.catalog))
            const bubble = part(win, "pageBubble")
            const text = part(win, "bubbleText")
            win.view.goToPage(2, -1, false)
            win.view.goToPage(3, -1, false)
            compare(text.text, data.text)
            tryCompare(bubble, "opacity", 1)
            // Kept 8 pixels from the top and the bottom edge.
            const h = win.docPage.height
            win.view.goToPage(0, -1, false)
            compare(bubble.y, 8)
            win.view.goToPage(119, -1, false)
            compare(bubble.y, h - 38)
            win.view.goToPage(60, -1, false)
            verify(bubble.y > 8 && bubble.y < h - 38, bubble.y)
        }

        // The bubble stays until 900 ms after the last change: its hiding is
        // timed from that change, so a slow step cannot make it look early.
        function test_bubbleStaysAfterTheLastChange() {
            const win = makeWindow()
            open(win, harness.writePagesPdf("bubble-time.pdf", 120))
            const bubble = part(win, "pageBubble")
            tryCompare(bubble, "visible", false, 3000)
            const bubbleHide = part(win, "bubbleHide")
            const hides = []
            const hidden = () => hides.push(Date.now())
            bubbleHide.triggered.connect(hidden)
            win.view.goToPage(10, -1, false)
            wait(500)
            win.view.goToPage(11, -1, false)
            const last = Date.now()
            verify(bubbleHide.running)
            tryCompare(bubble, "visible", false, 2200)
            const afterLast = hides.filter(at => at >= last)
            compare(afterLast.length, 1)
            // 900 ms less a step of the animation clock QML timers run on.
            verify(afterLast[0] - last >= 800, afterLast[0] - last)
            bubbleHide.triggered.disconnect(hidden)
        }

        // Only the active document's page shows it; its width keeps while
        // the digits change.
        function test_bubbleOfAnInactiveTabStaysHidden() {
            const win = makeWindow()
            open(win, harness.writePagesPdf("bubble-a.pdf", 120))
            const pageA = win.docPage
            open(win, harness.writePagesPdf("bubble-b.pdf", 120))
            verify(!pageA.active)
            const bubbleA = findChild(pageA, "pageBubble")
            tryCompare(bubbleA, "visible", false, 3000)
            const before = pageA.view.currentPage
            pageA.view.goToPage(40, -1, false)
            verify(pageA.view.currentPage !== before)
            wait(50)
            compare(bubbleA.opacity, 0)

            const bubble = part(win, "pageBubble")
            win.view.goToPage(10, -1, false)
            const width = bubble.width
            win.view.goToPage(11, -1, false)
            compare(bubble.width, width)
        }

        // Without a document: no text in the bubble, no content, no bars.
        function test_withoutADocument() {
            const win = makeWindow()
            open(win, harness.writePagesPdf("bubble-none.pdf", 30))
            const text = part(win, "bubbleText")
            verify(part(win, "vbar").visible)
            win.docPage.pdf = null
            compare(text.text, "")
            compare(win.view.contentHeight, 0)
            verify(!part(win, "vbar").visible)
            verify(!part(win, "hbar").visible)
        }
    
        // ---- Links and form fields from a picked box

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // Once faded in: a click before would reach the page beneath.
        function undoFromToast(win) {
            const toast = toastOf(win)
            tryCompare(toast, "opacity", 1)
            mouseClick(findChild(toast, "toastAction"))
        }

        // The open input dialog: its hint and first text checked when given,
        // then the text typed in and OK.
        function answer(win, text, initial) {
            let field = null
            tryVerify(() => (field = findChild(win.contentItem.parent, "inputField")) !== null && field.visible)
            if (initial !== undefined)
                compare(field.text, initial)
            field.text = text
            mouseClick(findChild(win.contentItem.parent, "okButton"))
            tryVerify(() => !field.visible)
        }

        // The fields of a saved copy as qpdf lists them.
        function savedFields(path) {
            const json = JSON.parse(harness.runTool("qpdf", ["--json=2", "--json-key=acroform", path]))
            return json.acroform.fields
        }

        function saveCopy(win) {
            const target = harness.freshPath("saved.pdf")
            saveFinished.clear()
            verify(App.saveCurrentAs(App.fileUrl(target)))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            return target
        }

        function test_fieldTools_data() {
            return [
                {tag: "text", tool: "field-text", fieldtype: "/Tx"},
                {tag: "multiline", tool: "field-multiline", fieldtype: "/Tx"},
                {tag: "checkbox", tool: "field-check", fieldtype: "/Btn"},
                {tag: "signature", tool: "field-sign", fieldtype: "/Sig"},
            ]
        }

        // Each field tool makes its kind of field and offers to undo it; the
        // tool stays on for the next box.
        function test_fieldTools(data) {
            const win = makeWindow()
            open(win, harness.writePagesPdf("fields-" + data.tag + ".pdf", 2))
            win.useTool(data.tool)
            win.docPage.handleArea(data.tool, 1, Qt.rect(100, 100, 160, 24))
            compare(win.tool, data.tool)
            const toast = toastOf(win)
            compare(toast.message, "양식 칸을 만들었습니다")
            compare(toast.actionText, "되돌리기")
            compare(App.current.forms.fieldCount(), 1)
            undoFromToast(win)
            compare(App.current.forms.fieldCount(), 0)
            // Made again, and saved (a save starts a new history).
            win.docPage.handleArea(data.tool, 1, Qt.rect(100, 100, 160, 24))
            const fields = savedFields(saveCopy(win))
            compare(fields.length, 1)
            compare(fields[0].fieldtype, data.fieldtype)
            compare(fields[0].pageposfrom1, 2)
        }

        // A box dragged with the tool on the page reaches the page and
        // makes the field there.
        function test_draggedBoxMakesAField() {
            const win = makeWindow()
            open(win, harness.writePagesPdf("dragged.pdf", 1))
            win.useTool("field-text")
            const from = win.view.pageRectToView(0, Qt.rect(100, 100, 0, 0))
            mouseDrag(win.view, from.x, from.y, 120, 30)
            tryCompare(toastOf(win), "message", "양식 칸을 만들었습니다")
            compare(App.current.forms.fieldCount(), 1)
            compare(win.tool, "field-text")
        }

        // The entries are split at commas, trimmed and blank ones dropped;
        // a list box offers no undo in its toast.
        function test_listBox_data() {
            return [
                {tag: "blanks", text: " a, ,b,", choices: ["a", "b"]},
                {tag: "only commas", text: " , ,", choices: []},
            ]
        }

        function test_listBox(data) {
            const win = makeWindow()
            open(win, harness.writePagesPdf("combo-" + data.tag + ".pdf", 1))
            win.docPage.handleArea("field-combo", 0, Qt.rect(100, 100, 140, 22))
            const hint = findChild(win.contentItem.parent, "hintText")
            answer(win, data.text, "예, 아니오")
            compare(hint.text, "항목을 쉼표로 구분해 입력하세요")
            const toast = toastOf(win)
            compare(toast.message, "목록 상자를 만들었습니다")
            compare(toast.actionText, "")
            const fields = savedFields(saveCopy(win))
            compare(fields.length, 1)
            compare(fields[0].fieldtype, "/Ch")
            compare(fields[0].choices, data.choices)
        }

        // A page number makes a link to that page; its toast undoes it. A
        // cancelled dialog makes nothing.
        function test_link() {
            const win = makeWindow()
            open(win, harness.writePagesPdf("link.pdf", 4))
            const doc = App.current
            const start = doc.undoPosition()
            win.useTool("link")
            win.docPage.handleArea("link", 0, Qt.rect(72, 72, 120, 18))
            answer(win, "3", "")
            const toast = toastOf(win)
            compare(toast.message, "링크를 만들었습니다")
            compare(toast.actionText, "되돌리기")
            compare(win.tool, "link")
            verify(doc.undoPosition() !== start)
            undoFromToast(win)
            compare(doc.undoPosition(), start)

            win.docPage.handleArea("link", 0, Qt.rect(72, 72, 120, 18))
            let field = null
            tryVerify(() => (field = findChild(win.contentItem.parent, "inputField")) !== null && field.visible)
            field.text = "https://example.org"
            mouseClick(findChild(win.contentItem.parent, "cancelButton"))
            tryVerify(() => !field.visible)
            compare(doc.undoPosition(), start)
        }

        // The properties tool opens the dialog for the field under the box's
        // centre; off every field it asks for a click on one.
        function test_fieldProperties() {
            const win = makeWindow()
            open(win, harness.writePagesPdf("props.pdf", 1))
            win.docPage.handleArea("field-props", 0, Qt.rect(300, 300, 0, 0))
            compare(toastOf(win).message, "양식 칸을 클릭하세요")
            compare(win.tool, "select")

            win.docPage.handleArea("field-text", 0, Qt.rect(100, 100, 160, 24))
            win.docPage.handleArea("field-props", 0, Qt.rect(150, 105, 40, 10))
            compare(toastOf(win).message, "양식 칸을 만들었습니다")
            let dialog = null
            tryVerify(() => (dialog = findChild(win, "fieldPropertiesDialog")) !== null && dialog.visible)
        }

        // ---- Attaching a file at a picked spot

        function test_attach_data() {
            return [
                {tag: "chosen", answer: "accept", file: "notes.txt", toast: "파일을 첨부했습니다", attached: 1},
                {tag: "unreadable", answer: "accept", file: "", toast: "파일을 읽을 수 없습니다.", attached: 0},
                {tag: "cancelled", answer: "reject", file: "notes.txt", toast: "", attached: 0},
            ]
        }

        // The picker asks for the file to put at the spot's corner on that
        // page; whatever the answer, the tool is done. One undo takes the
        // file away again.
        function test_attach(data) {
            const win = makeWindow()
            open(win, harness.writePagesPdf("attach-" + data.tag + ".pdf", 2))
            const doc = App.current
            win.setMode("comment")
            win.useTool("attach")
            win.docPage.handleArea("attach", 1, Qt.rect(100, 200, 18, 24))
            const dialog = part(win, "attachDialog")
            tryVerify(() => dialog.visible)
            compare(dialog.title, "첨부할 파일")
            compare(dialog.nameFilters, [])
            compare(dialog.pageNo, 1)
            compare(dialog.point, Qt.point(100, 200))
            compare(win.tool, "attach")
            const source = data.file !== "" ? harness.writeFile(data.file, "attached words\n")
                                            : harness.freshPath("no-such-file.txt")
            dialog.selectedFile = App.fileUrl(source)
            if (data.answer === "accept") {
                dialog.accepted()
                dialog.close()
            } else {
                dialog.reject()
            }
            compare(win.tool, "select")
            if (data.toast !== "")
                compare(toastOf(win).message, data.toast)
            const listed = doc.attachments.attachments()
            compare(listed.length, data.attached)
            if (data.attached === 0)
                return
            compare(listed[0].name, data.file)
            compare(listed[0].page, 1)
            doc.undo()
            compare(doc.attachments.attachments().length, 0)
        }

        // ---- Erasing and capturing a picked box

        // A page of 612 x 792 points whose first line, "Sign here (seal)"
        // in 12-point black Helvetica, has its baseline 32 points from the
        // top; the second line is 14 points lower.
        function openSignedLines(win) {
            open(win, harness.writeTextPdf("erase.pdf", ["Sign here (seal)\nKeep this line"]))
            return App.current
        }

        // A click arrives as a box of no size; a box 2 points high is too
        // thin however wide. Neither erases, and the tool stays on.
        function test_eraseRefusesAThinBox_data() {
            return [
                {tag: "click", rect: Qt.rect(100, 28, 0, 0)},
                {tag: "2 points high", rect: Qt.rect(60, 26, 400, 2)},
                {tag: "2 points wide", rect: Qt.rect(100, 20, 2, 40)},
            ]
        }

        function test_eraseRefusesAThinBox(data) {
            const win = makeWindow()
            const doc = openSignedLines(win)
            win.useTool("erase")
            const start = doc.undoPosition()
            win.docPage.handleArea("erase", 0, data.rect)
            compare(toastOf(win).message, "지울 곳을 드래그해서 감싸 주세요")
            compare(toastOf(win).actionText, "")
            compare(doc.undoPosition(), start)
            verify(doc.pageText(0).includes("Sign here"))
            compare(win.docPage.erased, null)
            compare(win.tool, "erase")
        }

        // The record holds the box clipped to the page and the style of the
        // text that stood there (none on bare paper); a later erase
        // replaces it whole. The tool stays on.
        function test_eraseKeepsTheSpot_data() {
            return [
                {tag: "over a text line", rect: Qt.rect(60, 20, 200, 16), clipped: Qt.rect(60, 20, 200, 16),
                 fontSize: 12, gone: "Sign here"},
                {tag: "past the right edge", rect: Qt.rect(60, 20, 700, 16), clipped: Qt.rect(60, 20, 552, 16),
                 fontSize: 12, gone: "Sign here"},
                {tag: "bare paper", rect: Qt.rect(200, 300, 80, 40), clipped: Qt.rect(200, 300, 80, 40),
                 fontSize: 0},
            ]
        }

        function test_eraseKeepsTheSpot(data) {
            const win = makeWindow()
            const doc = openSignedLines(win)
            win.useTool("erase")
            win.docPage.handleArea("erase", 0, data.rect)
            const toast = toastOf(win)
            compare(toast.message, "지웠습니다")
            compare(toast.actionText, "되돌리기")
            compare(win.tool, "erase")
            const e = win.docPage.erased
            verify(e !== null)
            compare(e.page, 0)
            compare(e.rect, data.clipped)
            compare(e.fontSize, data.fontSize)
            verify(Qt.colorEqual(e.color, "black"), e.color)
            compare(e.textDone, false)
            compare(e.stampDone, false)
            if (data.gone)
                verify(!doc.pageText(0).includes(data.gone))
            verify(doc.pageText(0).includes("Keep this line"))

            win.docPage.handleArea("erase", 0, Qt.rect(400, 500, 50, 30))
            verify(win.docPage.erased !== e)
            compare(win.docPage.erased.rect, Qt.rect(400, 500, 50, 30))
            compare(win.docPage.erased.fontSize, 0)
        }

        // "되돌리기" in the toast brings the text back and ends the
        // follow-up; an undo from elsewhere brings it back and keeps it.
        function test_eraseUndo() {
            const win = makeWindow()
            const doc = openSignedLines(win)
            const start = doc.undoPosition()
            win.docPage.handleArea("erase", 0, Qt.rect(60, 20, 200, 16))
            verify(win.docPage.erased !== null)
            undoFromToast(win)
            compare(doc.undoPosition(), start)
            verify(doc.pageText(0).includes("Sign here"))
            compare(win.docPage.erased, null)

            win.docPage.handleArea("erase", 0, Qt.rect(60, 20, 200, 16))
            doc.undo()
            verify(doc.pageText(0).includes("Sign here"))
            verify(win.docPage.erased !== null)
        }

        // The fill the settings chose reaches the document: "paper" covers
        // the spot with the paper's colour, where "auto" over text on bare
        // paper paints nothing.
        function test_eraseUsesTheFillSetting_data() {
            return [{tag: "auto", fill: "auto", painted: false}, {tag: "paper", fill: "paper", painted: true}]
        }

        function test_eraseUsesTheFillSetting(data) {
            const win = makeWindow()
            openSignedLines(win)
            App.setSetting("eraseFill", data.fill)
            win.docPage.handleArea("erase", 0, Qt.rect(60, 20, 200, 16))
            compare(toastOf(win).message, "지웠습니다")
            const qdf = harness.runTool("qpdf", ["--qdf", "--object-streams=disable", saveCopy(win), "-"])
            compare(/ rg\b/.test(qdf), data.painted)
        }

        // A picture opened as a document is erased as a PDF in memory:
        // nothing is written until it is saved, and saving asks where. The
        // close question's "저장" asks too; cancelling that keeps the tab,
        // a file chosen saves it there and closes it.
        function test_eraseOnAPictureWritesNothing() {
            const win = makeWindow()
            const doc = openSignedLines(win)
            verify(harness.reopenAsPicture(doc, "scan.png"))
            tryVerify(() => !doc.isPdf)
            const beside = doc.filePath.replace(/\.png$/, ".pdf")
            win.docPage.handleArea("erase", 0, Qt.rect(60, 20, 200, 16))
            verify(doc.isPdf)
            verify(doc.needsSaveAs)
            verify(doc.modified)
            compare(doc.fileName, "scan.png")
            compare(toastOf(win).message, "지웠습니다")
            verify(win.docPage.erased !== null)
            verify(!App.fileExists(beside))
            verify(!App.fileExists(doc.filePath))

            keyClick(Qt.Key_S, Qt.ControlModifier)
            tryVerify(() => win.saveAsDialog.visible)
            verify(App.localPath(win.saveAsDialog.selectedFile).endsWith("scan.pdf"))
            win.saveAsDialog.reject()
            tryVerify(() => !win.saveAsDialog.visible)

            const confirm = findChild(win, "confirmCloseDialog")
            App.closeDocument(App.indexOfDocument(doc))
            tryCompare(confirm, "opened", true)
            mouseClick(findChild(confirm.contentItem, "saveButton"))
            tryVerify(() => win.saveAsDialog.visible)
            win.saveAsDialog.reject()
            tryCompare(confirm, "saving", null)
            compare(App.count, 1)
            verify(doc.modified)

            // The question is asked again once the last has gone.
            tryCompare(confirm, "visible", false)
            App.closeDocument(App.indexOfDocument(doc))
            tryCompare(confirm, "opened", true)
            mouseClick(findChild(confirm.contentItem, "saveButton"))
            tryVerify(() => win.saveAsDialog.visible)
            const target = harness.freshPath("erased.pdf")
            win.saveAsDialog.selectedFile = App.fileUrl(target)
            win.saveAsDialog.accepted()
            tryCompare(App, "count", 0, 20000)
            verify(!App.fileExists(beside))
            const text = harness.runTool("pdftotext", [target, "-"])
            verify(!text.includes("Sign here"), text)
            verify(text.includes("Keep this line"), text)
        }

        // Each step makes a new record; with the seal offered too, only
        // both steps end the follow-up. A step without a record does
        // nothing.
        function test_eraseStep_data() {
            return [
                {tag: "text", steps: ["textDone"], left: {textDone: true, stampDone: false}},
                {tag: "text twice", steps: ["textDone", "textDone"], left: {textDone: true, stampDone: false}},
                {tag: "text, then seal", steps: ["textDone", "stampDone"], left: null},
                {tag: "seal", steps: ["stampDone"], left: {textDone: false, stampDone: true}},
                {tag: "seal, then text", steps: ["stampDone", "textDone"], left: null},
                {tag: "seal twice", steps: ["stampDone", "stampDone"], left: {textDone: false, stampDone: true}},
            ]
        }

        function test_eraseStep(data) {
            const win = makeWindow()
            openSignedLines(win)
            const dp = win.docPage
            compare(dp.sealOffered, true)
            dp.eraseStep("textDone")
            compare(dp.erased, null)
            dp.handleArea("erase", 0, Qt.rect(60, 20, 200, 16))
            let before = dp.erased
            for (const step of data.steps) {
                dp.eraseStep(step)
                if (before !== null)
                    verify(dp.erased !== before, step)
                before = dp.erased
            }
            if (data.left === null) {
                compare(dp.erased, null)
            } else {
                compare(dp.erased.textDone, data.left.textDone)
                compare(dp.erased.stampDone, data.left.stampDone)
                compare(dp.erased.rect, Qt.rect(60, 20, 200, 16))
            }
        }

        // The tool from the Tools row copies the box, or the whole page for
        // a click, and goes back to "select"; a page it cannot draw says so.
        function test_snapshot_data() {
            return [
                {tag: "box", page: 0, rect: Qt.rect(60, 20, 200, 40), copied: true},
                {tag: "click", page: 0, rect: Qt.rect(100, 100, 0, 0), copied: true},
                {tag: "no such page", page: 7, rect: Qt.rect(60, 20, 200, 40), copied: false},
            ]
        }

        function test_snapshot(data) {
            const win = makeWindow()
            openSignedLines(win)
            win.mode = "tools"
            let tool = null
            tryVerify(() => (tool = findChild(win, "snapshotTool")) !== null && tool.visible)
            // The row is laid out and squeezed to the window before the
            // click: its last tools lie past the edge until then.
            tryVerify(() => tool.parent.opacity === 1 && tool.mapToItem(null, tool.width, 0).x <= win.width)
            compare(tool.text, "영역 캡처")
            mouseClick(tool)
            compare(win.tool, "snapshot")
            clipboardText.text = "words"
            clipboardText.selectAll()
            clipboardText.copy()
            tryVerify(() => !App.clipboardHasImage)
            win.docPage.handleArea("snapshot", data.page, data.rect)
            compare(toastOf(win).message, data.copied
                    ? "영역을 이미지로 복사했습니다. Ctrl+V로 이 문서나 다른 프로그램에 붙여 넣으세요"
                    : "영역을 복사하지 못했습니다")
            compare(win.tool, "select")
            tryCompare(App, "clipboardHasImage", data.copied)
        }

        // ---- The banners over the page's top edge

        // Within a channel's step of the colour expected.
        function near(shown, expected) {
            const e = Qt.color(expected)
            return Math.abs(shown.r - e.r) * 255 <= 1.01 && Math.abs(shown.g - e.g) * 255 <= 1.01
                && Math.abs(shown.b - e.b) * 255 <= 1.01 && shown.a === 1
        }

        // Green only when every signature is intact, covers the whole file
        // and has a trusted certificate; a verdict still coming is neither.
        // Otherwise the banner says what holds and what does not, naming
        // each doubt of the signers once.
        function test_signatureBanner_data() {
            const good = {page: 0, signed: true, intact: true, changedAfter: false, trusted: true, doubts: []}
            const with_ = extra => Object.assign({}, good, extra)
            const selfSigned = with_({trusted: false, selfSigned: true, doubts: ["selfSigned"]})
            const doubt = {icon: "circle-alert", light: "#FAECDC", dark: "#544635"}
            const row = (tag, sigs, text) => Object.assign({tag: tag, sigs: sigs, text: text}, doubt)
            return [
                {tag: "one trusted beside an empty field", sigs: [good, {page: 0, signed: false}],
                 text: "디지털 서명 1개 · 서명 후 바뀐 내용 없음", icon: "badge-check", light: "#E3F4E9", dark: "#2B4D43"},
                {tag: "two trusted", sigs: [good, good], text: "디지털 서명 2개 · 서명 후 바뀐 내용 없음",
                 icon: "badge-check", light: "#E3F4E9", dark: "#2B4D43"},
                row("self-signed beside a trusted one", [good, selfSigned],
                    "디지털 서명 2개 · 서명 유효 · 문서 전체에 서명됨 · 자체 서명 인증서"),
                row("self-signed and expired, beside an unknown issuer",
                    [with_({trusted: false, doubts: ["unknownIssuer", "expired"]}),
                     with_({trusted: false, selfSigned: true, doubts: ["selfSigned", "expired"]})],
                    "디지털 서명 2개 · 서명 유효 · 문서 전체에 서명됨 · 자체 서명 인증서 · "
                    + "발급자를 신뢰할 수 없는 인증서 · 기간이 지난 인증서"),
                row("untrusted for no named reason", [with_({trusted: false})],
                    "디지털 서명 1개 · 서명 유효 · 문서 전체에 서명됨 · 확인할 수 없는 인증서"),
                row("changed after signing", [with_({changedAfter: true})],
                    "디지털 서명 1개 · 서명 유효 · 서명 후 바뀐 내용 있음"),
                row("damaged", [with_({intact: false})], "디지털 서명 1개 · 손상된 서명 있음 · 문서 전체에 서명됨"),
                {tag: "one still checking", sigs: [good, {page: 0, signed: true, checking: true}],
                 text: "서명을 확인하는 중…", icon: "clock", light: "#FFFFFF", dark: "#282B33"},
            ]
        }

        function test_signatureBanner(data) {
            const win = makeWindow()
            open(win, harness.writePagesPdf("banner.pdf", 1))
            const banners = part(win, "pageBanners")
            compare(banners.sigs, [])
            const banner = part(win, "sigBanner")
            verify(!banner.visible)
            banners.sigs = data.sigs
            verify(banner.visible)
            compare(part(win, "sigBannerText").text, data.text)
            compare(part(win, "sigBannerIcon").iconName, data.icon)
            compare(banner.Accessible.name, data.text)
            verify(near(banner.color, data.light), banner.color + " " + data.light)
            App.themeMode = "dark"
            tryVerify(() => Theme.dark)
            verify(near(banner.color, data.dark), banner.color + " " + data.dark)

            win.leftPanelOpen = false
            win.leftPanel = "thumbnails"
            mouseClick(banner)
            verify(win.leftPanelOpen)
            compare(win.leftPanel, "signatures")
        }

        // The signature banner takes the top slot, 10 to 44 below the page's
        // top edge and centred; a later slot starts 10 below it, or at 10
        // while it is hidden. Unsigned fields and "pages" mode show none.
        function test_bannerSlots() {
            const win = makeWindow()
            open(win, harness.writePagesPdf("slots.pdf", 2))
            const dp = win.docPage
            const banners = part(win, "pageBanners")
            const banner = part(win, "sigBanner")
            const next = Qt.createQmlObject("import QtQuick; Item { width: 120; height: 40 }",
                                            part(win, "bannerStack"))
            const top = item => item.mapToItem(dp, 0, 0).y
            // The column lays its slots out at its next polish.
            banners.sigs = [{page: 0, signed: false}]
            verify(!banner.visible)
            tryVerify(() => top(next) === 10)
            banners.sigs = [{page: 0, signed: true, intact: true, trusted: true}]
            verify(banner.visible)
            tryVerify(() => top(next) === 54, 1000, "next slot at " + top(next))
            compare(top(banner), 10)
            compare(top(banner) + banner.height, 44)
            fuzzyCompare(banner.mapToItem(dp, banner.width / 2, 0).x, dp.width / 2, 0.5)
            win.setMode("pages")
            verify(!banners.visible)
            win.setMode("view")
            verify(banners.visible)
            next.destroy()
        }

        // ---- The box of a digital signature

        function signingWindow(name) {
            const win = makeWindow()
            const path = harness.writePagesPdf(name, 2)
            open(win, path)
            tryVerify(() => win.digitalSignDialog !== null)
            return {win: win, doc: App.current, path: path}
        }

        function pendingSigning(win) {
            win.digitalSignDialog.pending = {thumbprint: "", pfx: harness.freshPath("absent.pfx"),
                                             password: "secret", reason: "승인", location: "서울"}
        }

        // What signs was never left: the box only ends the tool.
        function test_signatureBoxWithoutCertificate() {
            const s = signingWindow("unsigned.pdf")
            s.win.digitalSignDialog.pending = null
            s.win.tool = "signfield"
            s.win.docPage.handleArea("signfield", 0, Qt.rect(100, 100, 200, 60))
            compare(s.win.tool, "select")
            verify(!part(s.win, "signSaveDialog").visible)
        }

        // The picker proposes the document's name with "_서명"; cancelled,
        // the certificate's password is not kept.
        function test_signatureBoxAsksWhereToSave() {
            const s = signingWindow("contract.pdf")
            pendingSigning(s.win)
            s.win.tool = "signfield"
            s.win.docPage.handleArea("signfield", 1, Qt.rect(100, 120, 200, 60))
            const dialog = part(s.win, "signSaveDialog")
            tryVerify(() => dialog.visible)
            compare(s.win.tool, "select")
            compare(dialog.title, "서명한 문서 저장")
            compare(dialog.nameFilters, ["PDF 문서 (*.pdf)"])
            compare(dialog.defaultSuffix, "pdf")
            compare(dialog.selectedFile.toString(), App.suggestedName(s.doc, "_서명", "pdf"))
            verify(dialog.selectedFile.toString().endsWith("/contract_서명.pdf"), dialog.selectedFile)
            compare(dialog.pageNo, 1)
            compare(dialog.rect, Qt.rect(100, 120, 200, 60))
            compare(dialog.params.password, "secret")
            dialog.reject()
            compare(dialog.params, null)
            verify(!dialog.signing)
            const signer = s.win.digitalSignDialog
            if (typeof signer.clearSecret === "function")
                verify(!signer.pending || !signer.pending.password, JSON.stringify(signer.pending))
        }

        // A file open in another tab is refused before anything is signed;
        // the document's own file and a new one are not. Neither is touched
        // by a signing that cannot open its certificate.
        function test_signedFileTarget_data() {
            return [
                {tag: "open in another tab", target: "other", refused: true},
                {tag: "its own file", target: "own", refused: false},
                {tag: "a new file", target: "new", refused: false},
            ]
        }

        function test_signedFileTarget(data) {
            const win = makeWindow()
            const other = harness.writePagesPdf("other.pdf", 1)
            open(win, other)
            const own = harness.writePagesPdf("own.pdf", 1)
            open(win, own)
            tryVerify(() => win.digitalSignDialog !== null)
            const target = data.target === "other" ? other : data.target === "own" ? own : harness.freshPath("new.pdf")
            const before = data.target === "new" ? "" : harness.sha256(target)
            pendingSigning(win)
            win.docPage.handleArea("signfield", 0, Qt.rect(100, 100, 200, 60))
            const dialog = part(win, "signSaveDialog")
            tryVerify(() => dialog.visible)
            dialog.selectedFile = App.fileUrl(target)
            dialog.accepted()
            dialog.close()
            const refusal = "지금 열려 있는 파일에는 저장할 수 없습니다. 다른 이름을 고르세요."
            compare(toastOf(win).message === refusal, data.refused)
            compare(dialog.params, null)
            if (dialog.signing) {
                tryVerify(() => !dialog.signing, 20000)
                verify(toastOf(win).message.startsWith("서명하지 못했습니다: "), toastOf(win).message)
            }
            if (data.target === "new")
                verify(!App.fileExists(target))
            else
                compare(harness.sha256(target), before)
        }

        // A PFX file made as a user would, with its password.
        function makePfx() {
            const key = harness.freshPath("kim.key")
            const certificate = harness.freshPath("kim.pem")
            const pfx = harness.freshPath("kim.p12")
            harness.runTool("openssl", ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                        "-nodes", "-subj", "/CN=Kim Test", "-days", "30", "-keyout", key, "-out",
                                        certificate])
            harness.runTool("openssl", ["pkcs12", "-export", "-inkey", key, "-in", certificate, "-out", pfx,
                                        "-passout", "pass:Kestrel-7731"])
            verify(App.fileExists(pfx))
            return pfx
        }

        // Signed into a new file on the save thread: the page shows the
        // signed file, the list opens on its verdict once the worker has
        // checked it, and the password is gone. The source stays as it was.
        function test_signedIntoANewFile() {
            const s = signingWindow("deal.pdf")
            const win = s.win
            const before = harness.sha256(s.path)
            win.digitalSignDialog.pending = {thumbprint: "", pfx: makePfx(), password: "Kestrel-7731", reason: "승인",
                                             location: "서울"}
            win.leftPanelOpen = false
            win.docPage.handleArea("signfield", 0, Qt.rect(72, 72, 200, 50))
            const dialog = part(win, "signSaveDialog")
            tryVerify(() => dialog.visible)
            const target = harness.freshPath("deal_signed.pdf")
            dialog.selectedFile = App.fileUrl(target)
            dialog.accepted()
            dialog.close()
            tryCompare(toastOf(win), "message", "디지털 서명을 넣어 저장했습니다", 20000)
            verify(win.leftPanelOpen)
            compare(win.leftPanel, "signatures")
            compare(dialog.params, null)
            verify(!win.digitalSignDialog.pending || !win.digitalSignDialog.pending.password)
            compare(harness.sha256(s.path), before)
            const report = harness.runTool("pdfsig", ["-nocert", target])
            verify(report.includes("Signature is Valid."), report)
            compare(s.doc.filePath, target)

            // Self-signed: intact and over the whole file, as pdfsig finds,
            // but not green.
            verify(report.includes("Total document signed"), report)
            tryCompare(part(win, "sigBannerText"), "text",
                       "디지털 서명 1개 · 서명 유효 · 문서 전체에 서명됨 · 자체 서명 인증서", 10000)
            compare(part(win, "sigBannerIcon").iconName, "circle-alert")
            let panel = null
            tryVerify(() => (panel = findChild(win, "signaturePanel")) !== null)
            tryVerify(() => panel.sigs.length === 1 && panel.sigs[0].checking !== true, 10000,
                      JSON.stringify(panel.sigs))
            const list = findChild(panel, "signatureList")
            tryVerify(() => list.itemAtIndex(0) !== null)
            const card = list.itemAtIndex(0)
            compare(findChild(card, "signatureStatus").text, "내용은 그대로입니다 · 자체 서명 인증서")
            compare(findChild(card, "signatureTitle").text, "Kim Test")
            compare(findChild(card, "signatureDetail").text,
                    "1쪽 · " + Qt.formatDate(new Date(), "yyyy-MM-dd") + " · 승인")
        }

        // The dialog opens on the tab asked for, aimed at the spot; its
        // placing marks the seal step done. Without a spot it stays shut.
        function test_stampErased() {
            const win = makeWindow()
            openSignedLines(win)
            const dp = win.docPage
            tryVerify(() => win.signatureDialog !== null)
            dp.stampErased(3)
            verify(!win.signatureDialog.visible)
            dp.handleArea("erase", 0, Qt.rect(60, 20, 200, 16))
            const spot = dp.erased
            dp.stampErased(3)
            const dialog = win.signatureDialog
            tryVerify(() => dialog.visible)
            compare(dialog.tab, 3)
            compare(dialog.target.page, 0)
            compare(dialog.target.rect, spot.rect)
            dialog.target.placed()
            compare(dp.erased.stampDone, true)
            compare(dp.erased.textDone, false)
            dialog.close()
        }
    }
}

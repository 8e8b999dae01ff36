import QtQuick
import QtTest
import Kestrel

// Reading the text of scanned pages in the real window, on the real App,
// engine and Tesseract: the result dialog, the area tool, the banner of
// picture pages and the entries that start a reading. The scans are made in
// the test: grey JPEG pictures of a few lines, without a text layer.
Item {
    id: root

    width: 400
    height: 300

    readonly property string firstLine: "Kestrel reads scanned pages"
    readonly property string secondLine: "Quick brown foxes jump high"
    property int files: 0

    Component {
        id: mainWindow

        Main {
            width: 1100
            height: 760
        }
    }

    Component {
        id: signalSpyComponent

        SignalSpy {}
    }

    // Reads the clipboard's text.
    TextEdit {
        id: clipboardReader

        visible: false
    }

    SignalSpy {
        id: recognized

        target: App.tools
        signalName: "areaRecognized"
    }

    KestrelTestCase {
        name: "TextRecognition"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            tryVerify(() => !App.tools.recognizing, 30000)
            recognized.clear()
        }

        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        function open(win, path) {
            verify(App.openPath(path))
            laidOut(win)
        }

        function laidOut(win) {
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.width > 0
                      && win.view.contentHeight > 0)
        }

        // Opened with a spy on the answers of the page check, made before
        // the first check can run.
        function openWatched(win, path) {
            verify(App.openPath(path))
            const checked = createTemporaryObject(signalSpyComponent, root,
                                                  {target: App.current.recognition, signalName: "imagePageChecked"})
            laidOut(win)
            return checked
        }

        // A text page, then a scan of two lines, in a file of its own: the
        // window would return to the page last read in a file opened before.
        // Returns the spy on the page check's answers.
        function openScans(win) {
            return openWatched(win, harness.writeScanPdf("scans-" + (++root.files) + ".pdf",
                                                         [{text: "Typed words"},
                                                          {scan: root.firstLine + "\n" + root.secondLine}]))
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function dialogOf(win) {
            tryVerify(() => win.ocrResultDialog !== null)
            return win.ocrResultDialog
        }

        function part(item, name) {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }

        function clipboard() {
            clipboardReader.text = ""
            clipboardReader.paste()
            return clipboardReader.text
        }

        function showPage(win, pageNo) {
            win.view.goToPage(pageNo, -1, false)
            tryCompare(win.view, "currentPage", pageNo)
        }

        // Words in order, white space made single spaces.
        function words(text) {
            return text.trim().split(/\s+/).join(" ")
        }

        // ---- The result dialog

        // The count is of UTF-16 units: a line break is one, a Hangul
        // syllable one, a character past the Basic Multilingual Plane two.
        function test_count_data() {
            return [
                {tag: "Hangul, a break and a wide letter", text: "가나다\n𝐀", count: 6},
                {tag: "250 letters", text: "a".repeat(250), count: 250},
                {tag: "two lines", text: "ab\ncd", count: 5},
                {tag: "nothing", text: "", count: 0},
            ]
        }

        function test_count(data) {
            const win = makeWindow()
            const dialog = dialogOf(win)
            dialog.show(data.text)
            tryVerify(() => dialog.opened)
            const area = part(dialog.contentItem, "ocrText")
            compare(area.text, data.text)
            compare(area.textFormat, TextEdit.PlainText)
            verify(area.activeFocus)
            compare(part(dialog.contentItem, "ocrCount").text,
                    data.count + "자 · 인식이 틀린 곳이 있을 수 있으니 확인해 주세요.")
            compare(part(dialog.contentItem, "titleText").text, "인식한 글자")
            compare(part(dialog.contentItem, "subtitleText").text,
                    "그림에서 읽어 낸 글자입니다. 고친 뒤 복사할 수 있습니다.")
            // Deleting everything counts 0.
            area.selectAll()
            keyClick(Qt.Key_Delete)
            compare(part(dialog.contentItem, "ocrCount").text.split("자")[0], "0")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !dialog.visible)
        }

        // The text as corrected goes to the system clipboard, line breaks
        // kept; an emptied text is copied too, and the toast always follows.
        function test_copyAll_data() {
            return [
                {tag: "corrected", text: "첫 줄\nsecnd", typed: "o", expected: "첫 줄\nsecond"},
                {tag: "emptied", text: "지울 글자", clear: true, expected: ""},
            ]
        }

        function test_copyAll(data) {
            const win = makeWindow()
            App.copyText("before")
            const dialog = dialogOf(win)
            dialog.show(data.text)
            tryVerify(() => dialog.opened)
            const area = part(dialog.contentItem, "ocrText")
            if (data.clear) {
                area.selectAll()
                keyClick(Qt.Key_Delete)
            } else {
                area.cursorPosition = area.text.length - 2
                keyClick(data.typed)
            }
            const copy = part(dialog.contentItem, "ocrCopyAll")
            compare(copy.text, "모두 복사")
            compare(copy.Accessible.name, "모두 복사")
            mouseClick(copy)
            tryVerify(() => !dialog.visible)
            compare(toastOf(win).message, "인식한 글자를 복사했습니다")
            compare(toastOf(win).actionText, "")
            compare(clipboard(), data.expected)
        }

        // Closed without copying, the corrections are dropped: the next
        // result shows only its own text, and so does one that arrives while
        // the dialog is open.
        function test_nextResultReplacesTheText() {
            const win = makeWindow()
            const dialog = dialogOf(win)
            dialog.show("first")
            tryVerify(() => dialog.opened)
            keyClick("x")
            mouseClick(part(dialog.contentItem, "ocrClose"))
            tryVerify(() => !dialog.visible)
            dialog.show("second")
            tryVerify(() => dialog.opened)
            const area = part(dialog.contentItem, "ocrText")
            compare(area.text, "second")
            keyClick("y")
            dialog.show("third")
            compare(area.text, "third")
            verify(dialog.opened)
        }

        // ---- The area tool

        // A dragged box reads what lies in it, a click the whole page, as
        // the document itself reads them; the tool is done either way.
        function test_areaTool_data() {
            return [
                {tag: "first line", from: Qt.point(30, 36), size: Qt.size(360, 28), only: root.firstLine},
                {tag: "click", from: Qt.point(200, 150), size: Qt.size(0, 0)},
            ]
        }

        function test_areaTool(data) {
            const win = makeWindow()
            openScans(win)
            showPage(win, 1)
            const picked = createTemporaryObject(signalSpyComponent, root, {target: win.view, signalName: "areaPicked"})
            win.useTool("ocrarea")
            const start = win.view.pageRectToView(1, Qt.rect(data.from.x, data.from.y, data.size.width,
                                                               data.size.height))
            if (data.size.width > 0)
                mouseDrag(win.view, start.x, start.y, start.width, start.height)
            else
                mouseClick(win.view, start.x, start.y)
            compare(picked.count, 1)
            compare(win.tool, "select")
            compare(toastOf(win).message, "글자를 인식하는 중입니다…")
            tryCompare(recognized, "count", 1, 30000)
            const rect = picked.signalArguments[0][2]
            const expected = win.doc.recognition.ocrRegion(1, rect)
            verify(expected !== "")
            if (data.only)
                compare(words(expected), data.only)
            else
                verify(words(expected).indexOf(root.secondLine) > 0, expected)
            const dialog = dialogOf(win)
            tryVerify(() => dialog.opened)
            compare(part(dialog.contentItem, "ocrText").text, expected)
        }

        // Nothing found, and a failure, are told in a toast; no dialog opens.
        function test_emptyResults_data() {
            return [
                {tag: "white margin", page: 1, rect: Qt.rect(10, 200, 380, 30),
                 message: "이 영역에서 글자를 찾지 못했습니다"},
                {tag: "no such page", page: 99, rect: Qt.rect(0, 0, 0, 0),
                 message: "글자를 인식하지 못했습니다: 페이지를 읽을 수 없습니다."},
            ]
        }

        function test_emptyResults(data) {
            const win = makeWindow()
            openScans(win)
            win.recognizeArea(win.doc, data.page, data.rect)
            tryCompare(recognized, "count", 1, 30000)
            compare(recognized.signalArguments[0][0], "")
            tryCompare(toastOf(win), "message", data.message)
            verify(win.ocrResultDialog === null || !win.ocrResultDialog.visible)
        }

        // A second request while one runs is dropped without a word: one
        // answer comes, and the toast of the first stays.
        function test_oneReadingAtATime() {
            const win = makeWindow()
            openScans(win)
            win.recognizeArea(win.doc, 1, Qt.rect(0, 0, 0, 0))
            verify(App.tools.recognizing)
            toastOf(win).message = "marker"
            win.docPage.handleArea("ocrarea", 1, Qt.rect(30, 36, 360, 28))
            compare(toastOf(win).message, "marker")
            compare(win.tool, "select")
            tryVerify(() => !App.tools.recognizing, 30000)
            wait(200)
            compare(recognized.count, 1)
        }

        // ---- The banner of picture pages

        function bannerOf(win) {
            return part(win.docPage, "ocrBanner")
        }

        // Only a picture page, or one without text that is not blank, is
        // offered a reading; the words say whether the page has text.
        function test_bannerFollowsThePage_data() {
            return [
                {tag: "text page", pages: [{text: "Typed words"}], banner: false, hasText: true},
                {tag: "blank page", pages: [{text: ""}], banner: false, hasText: false},
                {tag: "scan", pages: [{scan: root.firstLine}], banner: true, hasText: false,
                 words: "이미지로 된 쪽이라 글자를 선택할 수 없습니다"},
                {tag: "scan with a text layer", pages: [{scan: root.firstLine, text: root.firstLine}], banner: true,
                 hasText: true, words: "사진·스캔으로 된 쪽입니다"},
            ]
        }

        function test_bannerFollowsThePage(data) {
            const win = makeWindow()
            const checked = openWatched(win, harness.writeScanPdf("banner-" + (++root.files) + ".pdf", data.pages))
            tryCompare(checked, "count", 1, 5000)
            const dp = win.docPage
            compare(dp.pageHasText, data.hasText)
            compare(dp.imagePage, data.banner)
            compare(bannerOf(win).visible, data.banner)
            if (data.words)
                compare(part(bannerOf(win), "ocrBannerText").text, data.words)
        }

        // Turning to the scan shows the banner, turning back hides it; the
        // area tool and "pages" mode hide it too.
        function test_bannerOnScanPagesOnly() {
            const win = makeWindow()
            const checked = openScans(win)
            const banner = bannerOf(win)
            const dp = win.docPage
            // The text page answered: the banner had its chance to show.
            tryCompare(checked, "count", 1, 5000)
            verify(!banner.visible)
            showPage(win, 1)
            tryVerify(() => banner.visible, 5000)
            fuzzyCompare(banner.mapToItem(dp, banner.width / 2, 0).x, dp.width / 2, 0.5)
            compare(banner.mapToItem(dp, 0, 0).y, 10)
            mouseClick(part(banner, "ocrAreaButton"))
            compare(win.tool, "ocrarea")
            verify(!banner.visible)
            win.useTool("select")
            verify(banner.visible)
            win.setMode("pages")
            verify(!banner.visible)
            win.setMode("view")
            showPage(win, 0)
            tryVerify(() => !banner.visible, 5000)
        }

        // The page button reads the whole current page into the dialog; while
        // it reads, the button says so and takes no second click.
        function test_bannerReadsThePage() {
            const win = makeWindow()
            openScans(win)
            showPage(win, 1)
            const banner = bannerOf(win)
            tryVerify(() => banner.visible, 5000)
            const button = part(banner, "ocrPageButton")
            compare(button.text, "이 쪽 글자 읽기")
            mouseClick(button)
            verify(App.tools.recognizing)
            compare(button.text, "인식 중…")
            verify(!button.enabled)
            compare(toastOf(win).message, "글자를 인식하는 중입니다…")
            mouseClick(button)
            tryCompare(recognized, "count", 1, 30000)
            const dialog = dialogOf(win)
            tryVerify(() => dialog.opened)
            compare(part(dialog.contentItem, "ocrText").text, win.doc.recognition.ocrRegion(1, Qt.rect(0, 0, 0, 0)))
            compare(button.text, "이 쪽 글자 읽기")
            wait(200)
            compare(recognized.count, 1)
        }

        // Closed once, the banner stays away on every page of the document,
        // while the check goes on.
        function test_bannerClosedForTheDocument() {
            const win = makeWindow()
            open(win, harness.writeScanPdf("closed-" + (++root.files) + ".pdf",
                                           [{scan: root.firstLine}, {text: "Typed words"}, {scan: root.secondLine}]))
            const banner = bannerOf(win)
            const dp = win.docPage
            tryVerify(() => banner.visible, 5000)
            const close = part(banner, "ocrBannerClose")
            compare(close.Accessible.name, "닫기")
            mouseClick(close)
            verify(dp.imageHintClosed)
            verify(!banner.visible)
            showPage(win, 1)
            tryCompare(dp, "imagePage", false, 5000)
            showPage(win, 2)
            tryCompare(dp, "imagePage", true, 5000)
            verify(!banner.visible)
        }

        // Paging quickly checks once, 250 ms after the last change; an edit
        // of the pages checks again. The changes come in one turn of the
        // event loop, so the 250 ms cannot run out between them however
        // slowly the machine makes them.
        function test_checkWaitsForThePageToSettle() {
            const win = makeWindow()
            const checked = openWatched(win, harness.writeScanPdf("paging-" + (++root.files) + ".pdf",
                                        [{text: "One"}, {text: "Two"}, {scan: root.firstLine}, {text: "Four"}]))
            tryCompare(checked, "count", 1, 5000)
            for (const p of [1, 3, 2]) {
                win.view.goToPage(p, -1, false)
                compare(win.view.currentPage, p)
            }
            tryCompare(checked, "count", 2, 5000)
            compare(checked.signalArguments[1][0], 2)
            verify(win.docPage.imagePage)
            wait(500)
            compare(checked.count, 2)
            win.doc.pages.rotatePages([2], 90)
            tryCompare(checked, "count", 3, 5000)
            verify(win.docPage.imagePage)
        }

        // ---- Entries that start a reading

        // The area tool of the View and Tools rows, checked while it is on.
        function test_rowTools_data() {
            return [{tag: "view", mode: "view"}, {tag: "tools", mode: "tools"}]
        }

        function test_rowTools(data) {
            const win = makeWindow()
            openScans(win)
            win.mode = data.mode
            let tool = null
            tryVerify(() => (tool = findChild(findChild(win, "toolbarRow").item, "ocrAreaTool")) !== null)
            tryVerify(() => tool.parent.opacity === 1 && tool.mapToItem(null, tool.width, 0).x <= win.width)
            mouseClick(tool)
            compare(win.tool, "ocrarea")
            verify(tool.checked)
            mouseClick(tool)
            compare(win.tool, "select")
        }

        // The Tools row and the palette open the scan clean-up; the row's
        // button only for a PDF.
        function test_scanCleanUpEntries() {
            const win = makeWindow()
            openScans(win)
            tryVerify(() => win.cleanup !== null)
            const dialog = win.cleanup.scanDlg
            win.commands.find(e => e.name === "스캔 문서 보정 (기울기·배경)").run()
            tryVerify(() => dialog.opened)
            dialog.close()
            tryVerify(() => !dialog.visible)
            win.mode = "tools"
            let button = null
            tryVerify(() => (button = findChild(findChild(win, "toolbarRow").item, "scanFixButton")) !== null)
            tryVerify(() => button.parent.opacity === 1)
            compare(button.text, "스캔 보정")
            mouseClick(button)
            tryVerify(() => dialog.opened)
            dialog.close()
            tryVerify(() => !dialog.visible)
            verify(harness.reopenAsPicture(win.doc, "scan.png"))
            tryVerify(() => !win.doc.isPdf)
            verify(!button.enabled)
        }

        function test_pageMenuEntry() {
            const win = makeWindow()
            openScans(win)
            const at = win.view.pageRectToView(0, Qt.rect(200, 150, 1, 1))
            mouseClick(win.view, at.x, at.y, Qt.RightButton)
            const menu = part(win.docPage, "pageContextMenu")
            tryVerify(() => menu.opened)
            let item = null
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).text === "영역 글자 인식")
                    item = menu.itemAt(i)
            }
            verify(item && item.visible)
            compare(item.iconName, "scan-text")
            mouseClick(item)
            compare(win.tool, "ocrarea")
        }

        // Where the palette's rows stand and what they need.
        function test_paletteRows_data() {
            return [
                {tag: "area", name: "영역 글자 인식 (이미지 속 글자를 텍스트로)", icon: "scan-text",
                 after: "이미지 글자 고치기 (사진·스캔 속 글자 수정)", needs: "doc"},
                {tag: "page", name: "이 쪽 글자 읽기 (OCR)", icon: "scan-text",
                 after: "영역 글자 인식 (이미지 속 글자를 텍스트로)", needs: "doc"},
                {tag: "scan clean-up", name: "스캔 문서 보정 (기울기·배경)", icon: "scan",
                 after: "PDF/A로 변환 (보관용 사본)", needs: "pdf"},
            ]
        }

        function test_paletteRows(data) {
            const win = makeWindow()
            const names = win.commands.map(e => e.name)
            compare(names[names.indexOf(data.name) - 1], data.after)
            const found = win.commands.find(e => e.name === data.name)
            compare(found.icon, data.icon)
            compare(found.key, undefined)
            compare(found.needsDoc === true, data.needs === "doc")
            compare(found.needsPdf === true, data.needs === "pdf")
        }

        // The palette's page entry reads the current page into the dialog;
        // its area entry turns the tool on, and off again.
        function test_paletteEntries() {
            const win = makeWindow()
            openScans(win)
            showPage(win, 1)
            const area = win.commands.find(e => e.name === "영역 글자 인식 (이미지 속 글자를 텍스트로)")
            area.run()
            compare(win.tool, "ocrarea")
            area.run()
            compare(win.tool, "select")
            win.commands.find(e => e.name === "이 쪽 글자 읽기 (OCR)").run()
            compare(toastOf(win).message, "글자를 인식하는 중입니다…")
            tryCompare(recognized, "count", 1, 30000)
            const dialog = dialogOf(win)
            tryVerify(() => dialog.opened)
            verify(words(part(dialog.contentItem, "ocrText").text).indexOf(root.firstLine) >= 0)
        }

        // The toast of a reading offers to stop it; stopped, nothing opens
        // and the toast says so.
        function test_cancelFromTheToast() {
            const win = makeWindow()
            openScans(win)
            win.recognizeArea(win.doc, 1, Qt.rect(0, 0, 0, 0))
            const toast = toastOf(win)
            const stop = part(toast, "toastAction")
            compare(stop.Accessible.name, "취소")
            // At once, before the toast has faded in and the reading ended.
            stop.clicked()
            tryCompare(recognized, "count", 1, 30000)
            compare(recognized.signalArguments[0][0], "")
            tryCompare(toast, "message", "글자를 인식하지 못했습니다: 취소했습니다.")
            verify(win.ocrResultDialog === null || !win.ocrResultDialog.visible)
        }

        // A reading outlasting its toast shows the toast again, so that its
        // cancel stays at hand, unless another notice took its place.
        function test_readingToastStaysWhileReading() {
            const win = makeWindow()
            openScans(win)
            win.recognizeArea(win.doc, 1, Qt.rect(0, 0, 0, 0))
            const toast = toastOf(win)
            const keeper = part(win, "readingToastKeeper")
            verify(keeper.running)
            const hide = part(toast, "toastTimer")
            hide.stop()
            keeper.triggered()
            verify(hide.running)
            compare(toast.message, "글자를 인식하는 중입니다…")
            win.toast("다른 알림")
            keeper.triggered()
            compare(toast.message, "다른 알림")
            App.tools.cancelRecognition()
            tryCompare(recognized, "count", 1, 30000)
            tryCompare(keeper, "running", false)
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// The page's right-click menu in the real main window, on the real App:
// its shapes on the selection, on an annotation and elsewhere, the
// redaction mark, replacing and text editing, the capture entries, and the
// page entries acting on the page under the click.
Item {
    id: root

    width: 400
    height: 300

    readonly property string manyPages: harness.corpusFile("pdfjs/tracemonkey.pdf")

    Component {
        id: mainWindow

        Main {}
    }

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

    KestrelTestCase {
        name: "PageContextMenu"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
        }

        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 900
            win.height = 700
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        // A document of pages holding "Line N" at page point (72, 32).
        function openNumbered(win, count) {
            verify(App.openPath(harness.writeNumberedPdf("numbered.pdf", count, "Line ")))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            zoomTo(win, 0.5)
        }

        function zoomTo(win, zoom) {
            win.view.zoomTo(zoom, false)
            tryVerify(() => Math.abs(win.view.zoom - zoom) < 1e-9)
            waitForRendering(win.view)
        }

        // Page index page current, with the next one showing below it.
        function showPage(win, page) {
            win.view.goToPage(page, -1, false)
            tryCompare(win.view, "currentPage", page)
        }

        // A note of 20 points square at a page point, left empty.
        function addNote(win, x, y) {
            win.useTool("note")
            const at = win.view.pageRectToView(0, Qt.rect(x, y, 1, 1))
            mouseClick(win.view, at.x, at.y)
            const editor = pagePart(win.docPage, "textEditor")
            tryVerify(() => editor.visible)
            keyClick(Qt.Key_Escape)
            verify(!editor.visible)
            win.useTool("select")
            win.view.deselectAnnot()
        }

        function copyText(text) {
            clipboardText.text = text
            clipboardText.selectAll()
            clipboardText.copy()
        }

        function menuOf(win) {
            const menu = findChild(win.docPage, "pageContextMenu")
            verify(menu)
            return menu
        }

        // A right-click at a page point of the view.
        function rightClick(win, page, x, y) {
            const at = win.view.pageRectToView(page, Qt.rect(x, y, 1, 1))
            mouseClick(win.view, at.x, at.y, Qt.RightButton)
            const menu = menuOf(win)
            tryVerify(() => menu.opened)
            return menu
        }

        // The menu's visible entries in order, a separator as "-", a
        // disabled entry in brackets.
        function shown(menu) {
            const texts = []
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                if (!item.visible)
                    continue
                if (item.text === undefined)
                    texts.push("-")
                else
                    texts.push(item.enabled ? item.text : "[" + item.text + "]")
                verify(item.height > 0)
            }
            return texts
        }

        function entry(menu, text) {
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).text === text)
                    return menu.itemAt(i)
            }
            fail("no entry " + text)
        }

        function choose(menu, text) {
            const item = entry(menu, text)
            verify(item.visible && item.enabled)
            compare(item.Accessible.name, text)
            mouseClick(item)
            tryVerify(() => !menu.visible)
        }

        // Each place of the press gives its own shape; hidden entries take
        // no height, and the picture entry follows the clipboard while the
        // menu is open.
        function test_shapes() {
            const win = makeWindow()
            openNumbered(win, 2)
            harness.copyPicture()
            tryVerify(() => App.clipboardHasImage)

            let menu = rightClick(win, 0, 300, 400)
            compare(shown(menu), ["영역 글자 인식", "여기서부터 읽기", "영역 캡처", "이미지 붙여넣기", "이 쪽을 이미지로 복사", "이 쪽 텍스트 모두 선택",
                                  "메모 추가", "텍스트 편집", "-", "쪽 회전", "이 쪽에 책갈피 추가", "인쇄…"])
            copyText("words")
            tryVerify(() => !App.clipboardHasImage)
            compare(shown(menu), ["영역 글자 인식", "여기서부터 읽기", "영역 캡처", "이 쪽을 이미지로 복사", "이 쪽 텍스트 모두 선택", "메모 추가",
                                  "텍스트 편집", "-", "쪽 회전", "이 쪽에 책갈피 추가", "인쇄…"])
            menu.close()
            tryVerify(() => !menu.visible)

            win.view.selectAllOnPage(0)
            menu = rightClick(win, 0, 80, 28)
            compare(shown(menu), ["복사", "형광펜", "밑줄", "가리기 표시", "문서 전체에서 바꾸기…", "AI로 설명", "AI로 번역 (한국어)",
                                  "여기서부터 읽기", "-", "쪽 회전", "이 쪽에 책갈피 추가",
                                  "인쇄…"])
            choose(menu, "복사")
            win.view.clearSelection()

            addNote(win, 260, 320)
            menu = rightClick(win, 0, 270, 330)
            compare(shown(menu), ["주석 삭제", "-", "쪽 회전", "이 쪽에 책갈피 추가", "인쇄…"])
            compare(entry(menu, "주석 삭제").danger, true)
            choose(menu, "주석 삭제")
            compare(win.view.selectedAnnot.id, undefined)
            menu = rightClick(win, 0, 270, 330)
            verify(!menu.onAnnot)
        }

        // Page entries take the page under the press, not the current one.
        function test_pageEntriesTakeTheClickedPage() {
            const win = makeWindow()
            openNumbered(win, 8)
            zoomTo(win, 0.3)
            showPage(win, 4)
            const menu = rightClick(win, 5, 300, 100)
            compare(menu.clickedPage, 5)
            choose(menu, "이 쪽 텍스트 모두 선택")
            compare(win.view.selectedText, "Line 6")
            compare(win.view.currentPage, 4)
        }

        // The bookmark entry asks for a title for the page under the press
        // and adds the bookmark there, as qpdf reads the saved file.
        function test_addBookmarkToTheClickedPage() {
            const win = makeWindow()
            const path = harness.writeNumberedPdf("marked.pdf", 8, "Line ")
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            zoomTo(win, 0.3)
            showPage(win, 4)
            choose(rightClick(win, 5, 300, 100), "이 쪽에 책갈피 추가")
            const field = findChild(win.contentItem.parent, "inputField")
            compare(field.Accessible.name, "책갈피 추가")
            compare(field.text, "6쪽")
            compare(findChild(win.contentItem.parent, "okButton").text, "추가")
            field.text = "Six"
            field.accepted()
            tryCompare(win.doc, "undoLabel", "책갈피 추가")
            win.save()
            tryCompare(saveFinished, "count", 1, 20000)
            const outline = JSON.parse(harness.runTool("qpdf", ["--json", "--json-key=outlines", path])).outlines
            compare(outline.map(o => [o.title, o.destpageposfrom1]), [["Six", 6]])
        }

        function test_addNoteSwitchesToComments() {
            const win = makeWindow()
            openNumbered(win, 1)
            choose(rightClick(win, 0, 300, 400), "메모 추가")
            compare(win.mode, "comment")
            compare(win.tool, "note")
        }

        // "텍스트 편집" switches to edit mode with the text tool, from any
        // mode.
        function test_editTextSwitchesToEditing() {
            const win = makeWindow()
            openNumbered(win, 1)
            win.setMode("comment")
            choose(rightClick(win, 0, 300, 400), "텍스트 편집")
            compare(win.mode, "edit")
            compare(win.tool, "edittext")
        }

        // Over a selection of two lines, the replace dialog opens on the
        // first line alone, trimmed and cut to 80 UTF-16 units.
        function test_replaceTakesTheFirstLine() {
            const win = makeWindow()
            // Narrow letters, so the long line stays on the page.
            verify(App.openPath(harness.writeTextPdf("lines.pdf", ["  " + "i".repeat(100) + "\nsecond line"])))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            zoomTo(win, 1)
            win.view.selectAllOnPage(0)
            verify(win.view.selectedText.indexOf("second line") > 0)
            const box = win.view.selectionBounds
            mouseClick(win.view, box.x + 10, box.y + 2, Qt.RightButton)
            const menu = menuOf(win)
            tryVerify(() => menu.opened)
            verify(menu.onSelection)
            choose(menu, "문서 전체에서 바꾸기…")
            const dialog = win.replaceDialog
            verify(dialog)
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "findField").text, "i".repeat(80))
            dialog.close()
        }

        // A right-click on page 6 with page 5 current turns page 6 only, as
        // the saved file shows.
        function test_rotateTurnsTheClickedPage() {
            const win = makeWindow()
            const path = harness.copyFile(root.manyPages, "turned.pdf")
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            zoomTo(win, 0.3)
            showPage(win, 4)
            const menu = rightClick(win, 5, 200, 100)
            choose(menu, "쪽 회전")
            win.save()
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            const info = harness.runTool("pdfinfo", ["-f", "1", "-l", "14", path])
            const turned = info.split("\n").filter(l => /rot:\s+90$/.test(l)).map(l => Number(l.split(/\s+/)[1]))
            compare(turned, [6])
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // The selected words get one redaction mark, not yet applied; the
        // selection ends and the view's notice shows.
        function test_redactionMark() {
            const win = makeWindow()
            openNumbered(win, 2)
            win.view.selectAllOnPage(0)
            choose(rightClick(win, 0, 80, 28), "가리기 표시")
            compare(win.doc.redaction.redactionCount(), 1)
            verify(!win.view.hasSelection)
            verify(win.doc.pageText(0).includes("Line 1"))
            compare(toastOf(win).message, "가리기 표시를 추가했습니다. '가리기 적용'을 누르면 영구 삭제됩니다.")
        }

        // A picture opened as a document takes no marks and no page edits:
        // on the selection only copy is left before the page entries.
        function test_pictureDocumentOffersNoRedaction() {
            const win = makeWindow()
            openNumbered(win, 1)
            verify(harness.reopenAsPicture(win.doc, "scan.png"))
            tryVerify(() => !win.doc.isPdf)
            win.view.selectAllOnPage(0)
            const menu = rightClick(win, 0, 80, 28)
            compare(shown(menu), ["복사", "AI로 설명", "AI로 번역 (한국어)", "여기서부터 읽기", "-", "[쪽 회전]", "[이 쪽에 책갈피 추가]", "인쇄…"])
        }

        // "영역 캡처" switches the capture tool on, and off again when it
        // is on already.
        function test_captureArea() {
            const win = makeWindow()
            openNumbered(win, 1)
            choose(rightClick(win, 0, 300, 400), "영역 캡처")
            compare(win.tool, "snapshot")
            compare(win.view.tool, "snapshot")
            choose(rightClick(win, 0, 300, 400), "영역 캡처")
            compare(win.tool, "select")
        }

        // The page under the press goes to the clipboard as a picture.
        function test_copyPageAsImage() {
            const win = makeWindow()
            openNumbered(win, 2)
            copyText("words")
            tryVerify(() => !App.clipboardHasImage)
            choose(rightClick(win, 0, 300, 400), "이 쪽을 이미지로 복사")
            tryVerify(() => App.clipboardHasImage)
            compare(toastOf(win).message, "현재 쪽을 이미지로 복사했습니다")
        }
    }
}

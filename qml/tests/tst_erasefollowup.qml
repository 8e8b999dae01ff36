import QtQuick
import QtTest
import Kestrel

// The erase tool from the Edit row, and the bar over the spot it cleared in
// the real main window on the real engine: "(인)" typed into the spot is done
// only once it is written there, a seal goes in from the saved pictures or
// the signature dialog, the close button ends the follow-up without undoing
// the erase, and the bar keeps away from a selected annotation and from
// pages not shown.
Item {
    id: root

    width: 400
    height: 300

    // Where the first line of the fixture stands: "Sign here (seal)" in
    // 12-point black Helvetica, its baseline 32 points from the page's top.
    readonly property rect firstLine: Qt.rect(60, 20, 200, 16)

    Component {
        id: mainWindow

        Main {
            width: 1100
            height: 760
        }
    }

    KestrelTestCase {
        name: "EraseFollowUp"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            for (const url of App.savedPictures())
                App.forgetPicture(url)
        }

        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        function open(win, name) {
            verify(App.openPath(harness.writeTextPdf(name, ["Sign here (seal)\nKeep this line"])))
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.width > 0
                      && win.view.contentHeight > 0)
            win.view.zoomTo(1, false)
            // Laid out at that zoom and still.
            tryVerify(() => !isPolishScheduled(win.view) && !win.view.animating)
            return App.current
        }

        function named(win, name) {
            const found = findChild(win.docPage, name)
            verify(found, name)
            return found
        }

        // The window with the first line erased and the bar showing.
        function erasedWindow() {
            const win = makeWindow()
            const doc = open(win, "erase.pdf")
            win.docPage.handleArea("erase", 0, root.firstLine)
            verify(win.docPage.erased !== null)
            tryVerify(() => named(win, "eraseNext").visible)
            return {win: win, doc: doc}
        }

        // Clicks "(인) 글자 넣기" and waits for the inline box.
        function addMark(win) {
            const button = named(win, "eraseAddText")
            verify(button.visible)
            // The bar's row lays its buttons out side by side at its polish.
            tryVerify(() => named(win, "eraseAddStamp").x >= button.x + button.width)
            compare(button.text, "(인) 글자 넣기")
            mouseClick(button)
            const editor = named(win, "textEditor")
            tryVerify(() => editor.visible)
            return editor
        }

        // ---- The tool

        // The Edit row's tool switches erasing on and shows how it ends; a
        // box dragged on the page erases it and offers the follow-up.
        function test_eraseToolInTheEditRow() {
            const win = makeWindow()
            open(win, "tool.pdf")
            win.mode = "edit"
            let tool = null
            tryVerify(() => (tool = findChild(win, "eraseTool")) !== null && tool.visible)
            compare(tool.text, "영역 지우기")
            compare(tool.tip, "드래그한 곳의 글자·도장·그림을 깨끗이 지웁니다")
            const hint = findChild(win, "eraseHint")
            verify(!hint.visible)
            mouseClick(tool)
            compare(win.tool, "erase")
            compare(win.view.tool, "erase")
            verify(hint.visible)
            compare(hint.text, "지울 곳을 드래그해서 감싸 주세요 · Esc로 끝내기")

            const from = win.view.pageRectToView(0, Qt.rect(60, 20, 0, 0))
            mouseDrag(win.view, from.x, from.y, 200, 16)
            tryVerify(() => win.docPage.erased !== null)
            verify(!App.current.pageText(0).includes("Sign"))
            compare(win.tool, "erase")
            verify(named(win, "eraseNext").visible)
            win.useTool("select")
            verify(!hint.visible)
        }

        // ---- "(인) 글자 넣기"

        // The box opens in the spot holding "(인)" in the size and colour of
        // the text erased there, or at the window's text size over bare
        // paper; the step waits for the text to be written.
        function test_markOpensInTheStyleOfTheErasedText_data() {
            return [
                {tag: "over 12-point text", rect: root.firstLine, size: 12},
                {tag: "over bare paper", rect: Qt.rect(200, 300, 80, 40), size: -1},
            ]
        }

        function test_markOpensInTheStyleOfTheErasedText(data) {
            const win = makeWindow()
            open(win, "style.pdf")
            win.docPage.handleArea("erase", 0, data.rect)
            tryVerify(() => named(win, "eraseNext").visible)
            const editor = addMark(win)
            compare(win.tool, "addtext")
            compare(win.view.inputKind, "addtext")
            compare(named(win, "textEditorArea").text, "(인)")
            compare(win.view.inputFontSize, data.size > 0 ? data.size : win.textSize)
            verify(Qt.colorEqual(win.view.inputColor, "black"), win.view.inputColor)
            // Centred on the spot, whose middle the box's line crosses.
            const box = win.view.inputRect
            const spot = win.view.pageRectToView(0, data.rect)
            verify(box.y < spot.y + spot.height / 2 && box.y + box.height > spot.y + spot.height / 2, box)
            verify(win.docPage.erased !== null)
            compare(win.docPage.erased.textDone, false)
            verify(editor.visible)
        }

        // Only text written into the spot ends the follow-up: Escape, an
        // emptied box, a box moved off the spot or another text box after
        // Escape leave the offer.
        function test_markEndsTheFollowUpOnlyWhenWritten_data() {
            return [
                {tag: "Enter", how: "enter", done: true},
                {tag: "typed over", how: "type", done: true},
                {tag: "Escape", how: "escape", done: false},
                {tag: "emptied", how: "empty", done: false},
                {tag: "moved off the spot", how: "move", done: false},
                {tag: "another box after Escape", how: "other", done: false},
            ]
        }

        function test_markEndsTheFollowUpOnlyWhenWritten(data) {
            const s = erasedWindow()
            const win = s.win
            const start = s.doc.undoPosition()
            const editor = addMark(win)
            const area = named(win, "textEditorArea")
            if (data.how === "enter") {
                keyClick(Qt.Key_Return)
            } else if (data.how === "type") {
                keyClick(Qt.Key_S)
                compare(area.text, "s")
                keyClick(Qt.Key_Return)
            } else if (data.how === "escape") {
                keyClick(Qt.Key_Escape)
            } else if (data.how === "empty") {
                area.text = ""
                keyClick(Qt.Key_Return)
            } else if (data.how === "move") {
                const far = win.view.pageRectToView(0, Qt.rect(300, 600, 0, 0))
                win.view.moveInputTo(far.x, far.y)
                keyClick(Qt.Key_Return)
            } else {
                keyClick(Qt.Key_Escape)
                const at = win.view.pageRectToView(0, Qt.rect(120, 30, 0, 0))
                mouseClick(win.view, at.x, at.y)
                tryVerify(() => editor.visible)
                area.text = "Kim"
                // A box the tool opens takes several lines.
                keyClick(Qt.Key_Return, Qt.ControlModifier)
            }
            tryVerify(() => !editor.visible)
            const wrote = data.how === "enter" || data.how === "type" || data.how === "move" || data.how === "other"
            compare(s.doc.undoPosition() > start, wrote)
            // Written, the mark leaves the seal on offer.
            if (data.done) {
                verify(win.docPage.erased !== null)
                compare(win.docPage.erased.textDone, true)
                verify(named(win, "eraseNext").visible)
                verify(!named(win, "eraseAddText").visible)
                verify(named(win, "eraseAddStamp").visible)
            } else {
                verify(win.docPage.erased !== null)
                compare(win.docPage.erased.textDone, false)
                verify(named(win, "eraseNext").visible)
                verify(named(win, "eraseAddText").visible)
            }
        }

        // ---- "도장 넣기"

        // Pictures of these colours saved as the signature dialog saves
        // them, the last one newest.
        function savePictures(win, colors) {
            tryVerify(() => win.signatureDialog !== null)
            colors.forEach((c, i) => win.signatureDialog.remember(
                               App.fileUrl(harness.writePicture("saved" + i + ".png", 120, 60, c)).toString()))
        }

        function openStampMenu(win) {
            const button = named(win, "eraseAddStamp")
            compare(button.text, "도장 넣기")
            compare(button.Accessible.name, "도장 넣기")
            mouseClick(button)
            const menu = named(win, "eraseStampMenu")
            tryVerify(() => menu.opened)
            return menu
        }

        function entriesOf(menu) {
            const texts = []
            for (let i = 0; i < menu.count; ++i)
                texts.push(menu.itemAt(i).text)
            return texts
        }

        // The saved pictures come first, newest first, then the three ways
        // to make one.
        function test_stampMenuEntries_data() {
            return [
                {tag: "none saved", saved: 0, entries: []},
                {tag: "three saved", saved: 3, entries: ["저장한 서명·도장 1", "저장한 서명·도장 2", "저장한 서명·도장 3"]},
            ]
        }

        function test_stampMenuEntries(data) {
            const s = erasedWindow()
            if (data.saved > 0)
                savePictures(s.win, ["#C00000", "#00A000", "#0000C0"].slice(0, data.saved))
            const menu = openStampMenu(s.win)
            compare(entriesOf(menu), data.entries.concat(["도장 사진·스캔 불러오기…", "도장 만들기…", "서명 그리기…"]))
            menu.close()
        }

        // A saved picture goes into the spot, fitted and selected; with the
        // mark written too, the follow-up ends.
        function test_savedPictureGoesIntoTheSpot() {
            const s = erasedWindow()
            const win = s.win
            savePictures(win, ["#C00000", "#0000C0"])
            const spot = win.docPage.erased.rect
            const menu = openStampMenu(win)
            const position = s.doc.undoPosition()
            menu.itemAt(0).triggered()
            tryCompare(menu, "opened", false)
            verify(s.doc.undoPosition() !== position)
            const placed = win.view.selectedAnnot
            verify(placed.id !== undefined)
            compare(placed.contents, "도장")
            verify(placed.rect.x >= spot.x - 0.5 && placed.rect.x + placed.rect.width <= spot.x + spot.width + 0.5,
                   JSON.stringify(placed.rect))
            compare(win.docPage.erased.stampDone, true)
            win.view.deselectAnnot()
            verify(named(win, "eraseNext").visible)
            verify(!named(win, "eraseAddStamp").visible)
            win.docPage.eraseStep("textDone")
            compare(win.docPage.erased, null)
        }

        // The three ways to make one open the signature dialog on their
        // tab, aimed at the spot.
        function test_makingOneOpensItsTab_data() {
            return [
                {tag: "photo or scan", entry: 0, tab: 2},
                {tag: "seal", entry: 1, tab: 3},
                {tag: "drawn", entry: 2, tab: 0},
            ]
        }

        function test_makingOneOpensItsTab(data) {
            const s = erasedWindow()
            tryVerify(() => s.win.signatureDialog !== null)
            const spot = s.win.docPage.erased
            const menu = openStampMenu(s.win)
            menu.itemAt(data.entry).triggered()
            const dialog = s.win.signatureDialog
            tryVerify(() => dialog.visible)
            compare(dialog.tab, data.tab)
            compare(dialog.target.page, spot.page)
            compare(dialog.target.rect, spot.rect)
            dialog.close()
            compare(s.win.docPage.erased, spot)
        }

        // ---- Closing and hiding

        // The close button ends the follow-up and keeps the spot erased.
        function test_closeKeepsTheErase() {
            const s = erasedWindow()
            const position = s.doc.undoPosition()
            const close = named(s.win, "eraseNextClose")
            compare(close.Accessible.name, "닫기")
            mouseClick(close)
            compare(s.win.docPage.erased, null)
            verify(!named(s.win, "eraseNext").visible)
            compare(s.doc.undoPosition(), position)
            verify(!s.doc.pageText(0).includes("Sign"))
        }

        // A selected annotation hides the bar, which would cover its
        // handles; deselected, the bar is back with its offer.
        function test_hiddenWhileAnAnnotationIsSelected() {
            const s = erasedWindow()
            const win = s.win
            win.useTool("note")
            const at = win.view.pageRectToView(0, Qt.rect(300, 400, 1, 1))
            mouseClick(win.view, at.x, at.y)
            const editor = named(win, "textEditor")
            tryVerify(() => editor.visible)
            keyClick(Qt.Key_Escape)
            verify(win.view.selectedAnnot.id !== undefined)
            verify(!named(win, "eraseNext").visible)
            win.view.deselectAnnot()
            verify(named(win, "eraseNext").visible)
            verify(named(win, "eraseAddText").visible)
        }

        // Only the shown document's page shows its bar; coming back shows
        // it again at the same spot.
        function test_hiddenOnAnotherTab() {
            const s = erasedWindow()
            const first = s.win.docPage
            const bar = findChild(first, "eraseNext")
            open(s.win, "other.pdf")
            verify(!first.active)
            verify(!bar.visible)
            App.currentIndex = 0
            tryVerify(() => first.active)
            verify(bar.visible)
            compare(bar.vr, first.view.pageRectToView(0, root.firstLine))
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// The box words are typed in, in the real main window over the real view and
// engine: its sizes, keys, moving and sizing, the input method's pending
// syllable, the words of a failed write, the value of a text field, and the
// page's own lines and paragraphs retyped.
Item {
    id: root

    width: 400
    height: 300

    Component {
        id: mainWindow

        Main {}
    }

    // Reads the clipboard's text.
    TextEdit {
        id: clipboardReader

        visible: false
    }

    // One page with a one-line text field "name" holding "Kim", 200 by 20
    // points from (100, 122), and a multi-line field "notes", 100 by 60
    // points from (100, 282), in page points from the top.
    readonly property var formObjects: [
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R] /DA (/Helv 12 Tf 0 g)"
        + " /DR << /Font << /Helv 6 0 R >> >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [4 0 R 5 0 R] /Resources << >> >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Kim) /Rect [100 700 300 720] /P 3 0 R /F 4"
        + " /DA (/Helv 12 Tf 0 g) >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /Ff 4096 /T (notes) /V () /Rect [100 500 200 560] /P 3 0 R /F 4"
        + " /DA (/Helv 12 Tf 0 g) >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]

    // One page of 10-point Helvetica from x 72: a one-line paragraph
    // "Title words" on the baseline 32 points from the top, and a two-line
    // one, "First line of two" and "Second line of two", on 92 and 104.
    function paragraphObjects() {
        const content = "BT /F1 10 Tf 72 760 Td (Title words) Tj ET\n"
                + "BT /F1 10 Tf 72 700 Td (First line of two) Tj 0 -12 Td (Second line of two) Tj ET\n"
        return [
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
            + " /Resources << /Font << /F1 5 0 R >> >> >>",
            "<< /Length " + content.length + " >>\nstream\n" + content + "\nendstream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        ]
    }

    SignalSpy {
        id: saveFinished

        target: App
        signalName: "saveFinished"
    }

    KestrelTestCase {
        name: "InlineTextEditor"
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
            win.width = 1200
            win.height = 700
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        // A one-page document of this run, at zoom 1; its path.
        function openPage(win) {
            const path = harness.writeNumberedPdf("typed.pdf", 1, "Line ")
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            win.view.zoomTo(1, false)
            waitForRendering(win.contentItem)
            return path
        }

        function editorOf(win) {
            const editor = pagePart(win.docPage, "textEditor")
            verify(editor)
            return editor
        }

        function areaOf(win) {
            return pagePart(win.docPage, "textEditorArea")
        }

        function viewPoint(win, x, y) {
            return win.view.pageRectToView(0, Qt.rect(x, y, 1, 1))
        }

        // Opens the box of a tool with a click at a page point.
        function openWithTool(win, tool, x, y) {
            if (win.tool !== tool)
                win.useTool(tool)
            // The properties panel a styled tool shows lies over the view.
            waitForRendering(win.contentItem)
            const at = viewPoint(win, x, y)
            mouseClick(win.view, at.x, at.y)
            const editor = editorOf(win)
            tryVerify(() => editor.visible)
            compare(editor.kind, tool)
            verify(areaOf(win).activeFocus)
            return editor
        }

        function type(text) {
            for (const c of text)
                keyClick(c)
        }

        function save(win, path) {
            win.save()
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            saveFinished.clear()
        }

        // The /Contents of every text box of a saved file.
        function freeTextContents(path) {
            const objects = JSON.parse(harness.runTool("qpdf", ["--json", path])).qpdf[1]
            const found = []
            for (const key in objects) {
                const value = objects[key].value
                if (value && value["/Subtype"] === "/FreeText")
                    found.push(value["/Contents"].replace(/^u:/, ""))
            }
            return found
        }

        function clipboard() {
            clipboardReader.text = ""
            clipboardReader.paste()
            return clipboardReader.text
        }

        // Floating forms keep the size given, from 10 to 96 pixels.
        function test_floatingSizes_data() {
            return [
                {tag: "small", px: 8, shown: 10},
                {tag: "large", px: 120, shown: 96},
                {tag: "within", px: 14.7, shown: 14},
            ]
        }

        function test_floatingSizes(data) {
            const win = makeWindow()
            openPage(win)
            const editor = editorOf(win)
            editor.begin("annotcontents", "words", data.px, "red", true, false)
            verify(editor.visible)
            compare(areaOf(win).font.pixelSize, data.shown)
            compare(editor.width, 280)
            compare(areaOf(win).placeholderText, "내용")
            compare(areaOf(win).Accessible.name, "내용")
            compare(areaOf(win).selectedText, "words")
            editor.cancel()
            verify(!editor.visible)
        }

        // A box of new words shows them at their size on the page at the
        // zoom, held between 6 and 160 pixels, and follows size and zoom
        // changes while it is open.
        function test_styledSizes_data() {
            return [
                {tag: "zoom 2", points: 10, zoom: 2, shown: 26},
                {tag: "zoom 20", points: 10, zoom: 20, shown: 160},
                {tag: "3 points", points: 3, zoom: 1, shown: 6},
            ]
        }

        function test_styledSizes(data) {
            const win = makeWindow()
            openPage(win)
            openWithTool(win, "addtext", 100, 300)
            win.view.inputFontSize = data.points
            win.view.zoomTo(data.zoom, false)
            compare(areaOf(win).font.pixelSize, data.shown)
            keyClick(Qt.Key_Escape)
            verify(!editorOf(win).visible)
        }

        // Enter writes one-line words, Ctrl+Enter a text box whose Return
        // made a line break, Escape drops a box, and a second commit after
        // the box closed does nothing. The saved file holds what was typed.
        function test_keysWriteAndDrop() {
            const win = makeWindow()
            const path = openPage(win)
            const editor = editorOf(win)

            win.view.beginTextAt(0, Qt.rect(100, 150, 0, 0), "", 14, "black")
            tryVerify(() => editor.visible)
            verify(!editor.multiline)
            type("kestrel")
            keyClick(Qt.Key_Return)
            verify(!editor.visible)
            const afterWords = App.current.undoPosition()
            editor.commit()
            compare(App.current.undoPosition(), afterWords)

            openWithTool(win, "freetext", 100, 220)
            verify(editor.multiline)
            type("first")
            keyClick(Qt.Key_Return)
            verify(editor.visible)
            type("second")
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            verify(!editor.visible)
            const afterBox = App.current.undoPosition()
            verify(afterBox !== afterWords)

            openWithTool(win, "freetext", 100, 320)
            type("gone")
            keyClick(Qt.Key_Escape)
            verify(!editor.visible)
            compare(App.current.undoPosition(), afterBox)
            editor.cancel()

            save(win, path)
            verify(harness.runTool("pdftotext", [path, "-"]).indexOf("kestrel") >= 0)
            compare(freeTextContents(path), ["first\nsecond"])
        }

        // The hint under a box in place names the key that writes it.
        function test_hint_data() {
            return [
                {tag: "one line", multiline: false, hint: "Enter 적용 · Esc 취소"},
                {tag: "lines", multiline: true, hint: "Ctrl+Enter 적용 · Esc 취소"},
            ]
        }

        function test_hint(data) {
            const win = makeWindow()
            openPage(win)
            const editor = openWithTool(win, "addtext", 100, 300)
            editor.multiline = data.multiline
            compare(areaOf(win).Accessible.name, "입력할 글")
            verify(findChild(editor, "textEditorHint").visible)
            compare(findChild(editor, "textEditorHint").text, data.hint)
            keyClick(Qt.Key_Escape)
        }

        // A box whose left edge lies 20 pixels left of the view scrolls the
        // view left by 28, to leave an 8-pixel margin.
        function test_keepInViewScrollsLeft() {
            const win = makeWindow()
            openPage(win)
            const view = win.view
            view.zoomTo(3, false)
            view.contentX = 600
            const origin = viewPoint(win, 0, 0)
            const pageX = (-17 - origin.x) / (view.zoom * 96 / 72)
            view.beginTextAt(0, Qt.rect(pageX, 300, 0, 0), "", 12, "black")
            const editor = editorOf(win)
            verify(editor.visible)
            verify(Math.abs(editor.x + 20) < 0.01, String(editor.x))
            tryVerify(() => Math.abs(view.contentX - 572) < 0.01, 1000, String(view.contentX))
            keyClick(Qt.Key_Escape)
        }

        // A drag in view points, which stay put while the box moves.
        function dragOnView(win, item, dx, dy) {
            const from = item.mapToItem(win.view, item.width / 2, item.height / 2)
            mousePress(win.view, from.x, from.y)
            for (let step = 1; step <= 4; ++step)
                mouseMove(win.view, from.x + dx * step / 4, from.y + dy * step / 4)
            mouseRelease(win.view, from.x + dx, from.y + dy)
        }

        // The grip moves the words by the drag and the corner sizes a text
        // box; the typing stays in the box.
        function test_moveAndResize() {
            const win = makeWindow()
            openPage(win)
            const editor = openWithTool(win, "freetext", 100, 300)
            // Copies: a rectangle read from a property follows the property.
            const before = Qt.rect(editor.r.x, editor.r.y, editor.r.width, editor.r.height)
            const grip = findChild(editor, "textEditorMove")
            verify(grip.visible)
            dragOnView(win, grip, 40, 30)
            verify(Math.abs(editor.r.x - before.x - 40) < 0.5 && Math.abs(editor.r.y - before.y - 30) < 0.5,
                   String(editor.r))
            verify(areaOf(win).activeFocus)
            const moved = Qt.rect(editor.r.x, editor.r.y, editor.r.width, editor.r.height)
            const corner = findChild(editor, "textEditorResize")
            verify(corner.visible)
            dragOnView(win, corner, 50, 40)
            verify(Math.abs(editor.r.width - moved.width - 50) < 0.5 && Math.abs(editor.r.height - moved.height - 40) < 0.5,
                   String(editor.r))
            verify(areaOf(win).activeFocus)
            keyClick(Qt.Key_Escape)
        }

        // The words show in the family the engine writes the key with.
        function test_fontKeys_data() {
            return [
                {tag: "helvetica", key: "helvetica", family: "Liberation Sans"},
                {tag: "batang", key: "batang", family: "NanumMyeongjo"},
                {tag: "auto", key: "auto", family: Theme.fontFamily},
                {tag: "pretendard", key: "pretendard", family: Theme.fontFamily},
                {tag: "installed family", key: "DejaVu Serif", family: Theme.fontFamily},
            ]
        }

        function test_fontKeys(data) {
            const win = makeWindow()
            openPage(win)
            openWithTool(win, "addtext", 100, 300)
            win.view.inputFont = data.key
            compare(areaOf(win).font.family, data.family)
            keyClick(Qt.Key_Escape)
        }

        // A syllable the input method still composes is part of the words,
        // whether Ctrl+Enter or a click elsewhere writes the box.
        function test_pendingSyllableIsWritten_data() {
            return [
                {tag: "ctrl+enter", click: false},
                {tag: "click elsewhere", click: true},
            ]
        }

        function test_pendingSyllableIsWritten(data) {
            const win = makeWindow()
            const path = openPage(win)
            const editor = openWithTool(win, "freetext", 100, 300)
            type("ab")
            harness.sendPreedit(areaOf(win), "한")
            compare(areaOf(win).preeditText, "한")
            if (data.click) {
                // The press writes the box; the release opens the next one.
                const at = viewPoint(win, 400, 150)
                mouseClick(win.view, at.x, at.y)
                tryVerify(() => editor.visible && areaOf(win).text === "")
                keyClick(Qt.Key_Escape)
            } else {
                keyClick(Qt.Key_Return, Qt.ControlModifier)
            }
            verify(!editor.visible)
            save(win, path)
            compare(freeTextContents(path), ["ab한"])
        }

        // "취소" takes no focus: pressing it leaves the words unwritten in
        // the box, and releasing it drops them.
        function test_cancelButtonDropsTheWords() {
            const win = makeWindow()
            openPage(win)
            const editor = openWithTool(win, "note", 200, 300)
            const note = win.view.selectedAnnot
            type("drop")
            const cancel = findChild(editor, "textEditorCancel")
            mousePress(cancel)
            verify(editor.visible)
            verify(areaOf(win).activeFocus)
            mouseRelease(cancel)
            verify(!editor.visible)
            compare(App.current.annots.annotInfo(0, note.id).contents, "")
        }

        // The quick bar's contents box writes through the selected
        // annotation; when that is gone, the words go to the clipboard.
        function test_externalContents_data() {
            return [
                {tag: "written", remove: false},
                {tag: "annotation gone", remove: true},
            ]
        }

        function test_externalContents(data) {
            const win = makeWindow()
            openPage(win)
            const editor = openWithTool(win, "note", 200, 300)
            keyClick(Qt.Key_Escape)
            const id = win.view.selectedAnnot.id
            verify(id !== undefined)
            clipboardReader.text = "before"
            clipboardReader.selectAll()
            clipboardReader.copy()
            if (data.remove)
                verify(App.current.annots.deleteAnnot(0, id))
            editor.begin("annotcontents-external", "old", 14, Theme.text, true, false)
            verify(editor.visible)
            type("fresh")
            mouseClick(findChild(editor, "textEditorOk"))
            verify(!editor.visible)
            if (data.remove) {
                compare(clipboard(), "fresh")
                verify(findChild(win.contentItem.parent, "toast").message.startsWith("쓰지 못한 글을 클립보드에 복사했습니다"))
            } else {
                compare(App.current.annots.annotInfo(0, id).contents, "fresh")
                compare(clipboard(), "before")
            }
        }

        // A note's card opened near the right edge of the view that the
        // properties panel leaves open stays inside it, its buttons within
        // reach.
        function test_cardStaysInView() {
            const win = makeWindow()
            openPage(win)
            win.useTool("note")
            waitForRendering(win.contentItem)
            const open = win.view.width - win.view.coveredRight
            verify(win.view.coveredRight > 0)
            const nearRight = (open - 40 - viewPoint(win, 0, 0).x) * 72 / 96
            const editor = openWithTool(win, "note", nearRight, 200)
            verify(editor.x + editor.width <= open - 8, String(editor.x))
            const ok = findChild(editor, "textEditorOk")
            const right = ok.mapToItem(win.view, ok.width, 0).x
            verify(right <= open, String(right))
            type("seen")
            mouseClick(ok)
            verify(!editor.visible)
            compare(win.view.selectedAnnot.contents, "seen")
        }

        // A note gone before its words are written: the words go to the
        // clipboard and a toast says so.
        function test_failedWriteKeepsTheWords() {
            const win = makeWindow()
            openPage(win)
            const editor = openWithTool(win, "note", 200, 300)
            const note = win.view.selectedAnnot
            verify(App.current.annots.deleteAnnot(0, note.id))
            areaOf(win).forceActiveFocus()
            type("keep")
            mouseClick(findChild(editor, "textEditorOk"))
            verify(!editor.visible)
            compare(clipboard(), "keep")
            const toast = findChild(win.contentItem.parent, "toast")
            verify(toast.message.startsWith("쓰지 못한 글을 클립보드에 복사했습니다: "), toast.message)
        }
    
        // ---- The page's own lines and paragraphs

        // The paragraphs' page at zoom 1; its path.
        function openParagraphs(win) {
            const path = harness.writeObjectsPdf("paragraphs.pdf", root.paragraphObjects())
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            win.view.zoomTo(1, false)
            win.useTool("edittext")
            waitForRendering(win.contentItem)
            return path
        }

        // A click of the tool at a page point; the box, open or not.
        function clickText(win, x, y) {
            const at = viewPoint(win, x, y)
            mouseClick(win.view, at.x, at.y)
            return editorOf(win)
        }

        // A line opens one-line and hugs it, a paragraph of several lines
        // wraps at its width; both in place in the editing family, the
        // words selected. No text says so.
        function test_editKinds_data() {
            return [
                {tag: "one-line paragraph", x: 90, y: 29, kind: "edittext", multiline: false, text: "Title words",
                 hint: "Enter 적용 · Esc 취소", wrap: TextEdit.NoWrap},
                {tag: "two-line paragraph", x: 90, y: 100, kind: "editblock", multiline: true,
                 text: "First line of two Second line of two", hint: "Ctrl+Enter 적용 · Esc 취소", wrap: TextEdit.Wrap},
                {tag: "no text", x: 300, y: 300, kind: ""},
            ]
        }

        function test_editKinds(data) {
            const win = makeWindow()
            openParagraphs(win)
            const editor = clickText(win, data.x, data.y)
            if (data.kind === "") {
                verify(!editor.visible)
                compare(findChild(win.contentItem.parent, "toast").message,
                        "이 위치에는 편집할 텍스트가 없습니다. 스캔 문서라면 먼저 OCR을 실행하세요.")
                return
            }
            tryVerify(() => editor.visible)
            const area = areaOf(win)
            compare(editor.kind, data.kind)
            compare(editor.multiline, data.multiline)
            verify(editor.inPlace && editor.styled)
            compare(area.text.replace(/\s+/g, " "), data.text)
            compare(area.selectedText, area.text)
            verify(area.activeFocus)
            compare(area.wrapMode, data.wrap)
            compare(area.font.family, editor.familyFor("malgun"))
            compare(findChild(editor, "textEditorHint").text, data.hint)
            verify(!findChild(editor, "textEditorMove").visible)
            compare(editor.x, editor.r.x - 3)
            compare(editor.y, editor.r.y - 3)
            compare(editor.width, data.kind === "editblock" ? editor.r.width + 10
                                                            : Math.max(editor.fitWidth, editor.r.width + 6))
            compare(editor.height, Math.max(area.implicitHeight, editor.r.height) + 6)
            keyClick(Qt.Key_Escape)
            verify(!editor.visible)
            compare(App.current.undoPosition(), 0)
        }

        // A line shows at its size on the page at the zoom, drawn at the
        // whole pixel below, held at 160 pixels.
        function test_editSizes_data() {
            return [
                {tag: "zoom 2", zoom: 2, shown: 26},
                {tag: "zoom 20", zoom: 20, shown: 160},
            ]
        }

        function test_editSizes(data) {
            const win = makeWindow()
            openParagraphs(win)
            const editor = clickText(win, 90, 29)
            tryVerify(() => editor.visible)
            compare(win.view.inputFontSize, 10)
            win.view.zoomTo(data.zoom, false)
            compare(areaOf(win).font.pixelSize, data.shown)
            keyClick(Qt.Key_Escape)
        }

        // Enter writes a line; in a paragraph Return breaks the line and
        // Ctrl+Enter writes it. The saved file holds the new words only.
        function test_editWrites() {
            const win = makeWindow()
            const path = openParagraphs(win)
            const editor = clickText(win, 90, 29)
            tryVerify(() => editor.visible && editor.kind === "edittext")
            type("Fresh heading")
            keyClick(Qt.Key_Return)
            verify(!editor.visible)
            compare(App.current.undoLabel, "텍스트 편집")

            clickText(win, 90, 100)
            tryVerify(() => editor.visible && editor.kind === "editblock")
            type("Alpha beta")
            keyClick(Qt.Key_Return)
            verify(editor.visible)
            type("gamma")
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            verify(!editor.visible)
            compare(App.current.undoLabel, "문단 편집")

            save(win, path)
            const text = harness.runTool("pdftotext", [path, "-"])
            verify(text.indexOf("Fresh heading") >= 0, text)
            verify(text.indexOf("Alpha beta") >= 0 && text.indexOf("gamma") >= 0, text)
            verify(text.indexOf("Title") < 0 && text.indexOf("line of two") < 0, text)
        }

        // Words and style left as they were write nothing: no step.
        function test_editUnchanged_data() {
            return [
                {tag: "line", x: 90, y: 29, keys: [Qt.Key_Return]},
                {tag: "paragraph", x: 90, y: 100, keys: [Qt.Key_Return, Qt.ControlModifier]},
            ]
        }

        function test_editUnchanged(data) {
            const win = makeWindow()
            openParagraphs(win)
            const editor = clickText(win, data.x, data.y)
            tryVerify(() => editor.visible)
            keyClick(data.keys[0], data.keys.length > 1 ? data.keys[1] : Qt.NoModifier)
            verify(!editor.visible)
            compare(App.current.undoPosition(), 0)
            verify(!App.current.modified)
        }

        // Letters the line's font lacks are written in another, and the
        // notice that says so is no failure: the words stay off the
        // clipboard.
        function test_editNoticeIsNoFailure() {
            const win = makeWindow()
            const path = openParagraphs(win)
            clipboardReader.text = "before"
            clipboardReader.selectAll()
            clipboardReader.copy()
            const editor = clickText(win, 90, 29)
            tryVerify(() => editor.visible)
            // Key clicks carry Latin letters only.
            areaOf(win).text = "가나다"
            keyClick(Qt.Key_Return)
            verify(!editor.visible)
            compare(App.current.undoLabel, "텍스트 편집")
            const toast = findChild(win.contentItem.parent, "toast")
            verify(toast.message.indexOf("비슷한 글꼴") >= 0, toast.message)
            compare(clipboard(), "before")
            save(win, path)
            verify(harness.runTool("pdftotext", [path, "-"]).indexOf("가나다") >= 0)
        }

        // Added words an undo took: reopened over the page's own words, the
        // rewrite fails, its words go to the clipboard, and the next click
        // opens new words rather than that stale record.
        function test_staleAddedTextKeepsTheWords() {
            const win = makeWindow()
            openParagraphs(win)
            const editor = editorOf(win)
            win.view.beginTextAt(0, Qt.rect(72, 20, 0, 0), "", 20, "black")
            tryVerify(() => editor.visible)
            type("ZZZZ")
            keyClick(Qt.Key_Return)
            verify(!editor.visible)
            App.current.undo()
            verify(App.current.pageText(0).indexOf("ZZZZ") < 0)

            win.useTool("addtext")
            waitForRendering(win.contentItem)
            clickText(win, 80, 29)
            tryVerify(() => editor.visible)
            verify(win.view.inputReplaces)
            compare(areaOf(win).text, "ZZZZ")
            type("new")
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            verify(!editor.visible)
            compare(clipboard(), "new")
            const toast = findChild(win.contentItem.parent, "toast")
            compare(toast.message, "쓰지 못한 글을 클립보드에 복사했습니다: 글자를 고치지 못했습니다: 고칠 글자를 찾지 못했습니다.")
            verify(App.current.pageText(0).indexOf("new") < 0)

            clickText(win, 80, 29)
            tryVerify(() => editor.visible)
            verify(!win.view.inputReplaces)
            compare(areaOf(win).text, "")
            keyClick(Qt.Key_Escape)
        }

        // ---- A text field's value

        // The form at one page point to the pixel.
        function openForm(win) {
            const path = harness.writeObjectsPdf("fields.pdf", root.formObjects)
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            win.view.zoomTo(0.75, false)
            waitForRendering(win.contentItem)
            return path
        }

        // A click on a field with the select tool opens its box.
        function clickField(win, x, y) {
            const at = viewPoint(win, x, y)
            mouseClick(win.view, at.x, at.y)
            const editor = editorOf(win)
            tryVerify(() => editor.visible)
            compare(editor.kind, "widget")
            verify(areaOf(win).activeFocus)
            return editor
        }

        function fieldValues(path) {
            const json = JSON.parse(harness.runTool("qpdf", ["--json=2", "--json-key=acroform", path]))
            const values = {}
            for (const field of json.acroform.fields)
                values[field.fullname] = field.value
            return values
        }

        // In place, unwrapped, in the interface's font, at least 160 pixels
        // or the field and 60 wide; one-line fields take Enter, multi-line
        // ones a line break first and Ctrl+Enter.
        function test_fieldValue_data() {
            return [
                {tag: "one line", x: 150, y: 130, multiline: false, width: 260, height: 20, field: "name",
                 keys: [Qt.Key_Return], value: "u:Lee", hint: "Enter 적용 · Esc 취소"},
                {tag: "lines", x: 150, y: 300, multiline: true, width: 160, height: 60, field: "notes",
                 keys: [Qt.Key_Return, "second", [Qt.Key_Return, Qt.ControlModifier]], value: "u:Lee\nsecond",
                 hint: "Ctrl+Enter 적용 · Esc 취소"},
            ]
        }

        function test_fieldValue(data) {
            const win = makeWindow()
            const path = openForm(win)
            const editor = clickField(win, data.x, data.y)
            const area = areaOf(win)
            compare(editor.multiline, data.multiline)
            verify(editor.inPlace)
            compare(editor.width, data.width)
            compare(editor.height, Math.max(area.implicitHeight, data.height) + 6)
            compare(editor.x, editor.r.x - 3)
            compare(area.wrapMode, TextEdit.NoWrap)
            compare(area.font.family, Theme.fontFamily)
            verify(!findChild(editor, "textEditorMove").visible)
            verify(!findChild(editor, "textEditorResize").visible)
            compare(findChild(editor, "textEditorHint").text, data.hint)
            type("Lee")
            for (const key of data.keys) {
                if (typeof key === "string")
                    type(key)
                else if (Array.isArray(key))
                    keyClick(key[0], key[1])
                else
                    keyClick(key)
                if (key !== data.keys[data.keys.length - 1])
                    verify(editor.visible)
            }
            verify(!editor.visible)
            save(win, path)
            compare(fieldValues(path)[data.field], data.value)
        }

        // The box grows with long words rather than wrap them.
        function test_fieldBoxGrows() {
            const win = makeWindow()
            openForm(win)
            const editor = clickField(win, 150, 130)
            type("a much longer value than the field it is typed into, and longer still")
            verify(editor.width > 260)
            compare(editor.width, areaOf(win).contentWidth + 30)
            compare(areaOf(win).lineCount, 1)
            keyClick(Qt.Key_Escape)
        }

        // Anything else taking the keys writes the value; the size stays
        // whatever the view's input size or zoom says.
        function test_fieldFocusLossWrites() {
            const win = makeWindow()
            const path = openForm(win)
            const editor = clickField(win, 150, 130)
            const px = areaOf(win).font.pixelSize
            win.view.zoomTo(1, false)
            editor.restyle()
            compare(areaOf(win).font.pixelSize, px)
            type("Park")
            const elsewhere = viewPoint(win, 400, 250)
            mouseClick(win.view, elsewhere.x, elsewhere.y)
            verify(!editor.visible)
            save(win, path)
            compare(fieldValues(path).name, "u:Park")
        }
    }
}

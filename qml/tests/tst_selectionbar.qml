import QtQuick
import QtTest
import Kestrel

// The bar over selected text in the real main window on the real engine:
// where it stands and when it shows, its marks checked in the saved file,
// copy, replace, find and the web translator's address (caught by the
// harness).
Item {
    id: root

    width: 400
    height: 300

    // The default translator and the query every address ends in.
    readonly property string translator: "https://papago.naver.com/"
    readonly property string query: "?sk=auto&tk=ko&st="
    readonly property string emoji: "\uD83D\uDE00"

    Component {
        id: mainWindow

        Main {
            width: 1100
            height: 760
        }
    }

    // Reads the clipboard.
    TextEdit {
        id: clipboardReader

        visible: false
    }

    SignalSpy {
        id: saveFinished

        target: App
        signalName: "saveFinished"
    }

    KestrelTestCase {
        name: "SelectionBar"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            harness.takeHandedUrls()
            harness.removeSetting("webTranslator")
            saveFinished.clear()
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
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.width > 0
                      && win.view.contentHeight > 0)
            win.view.zoomTo(1, false)
            // Laid out at that zoom and still.
            tryVerify(() => !isPolishScheduled(win.view) && !win.view.animating)
        }

        function barOf(win) {
            const bar = pagePart(win.docPage, "selectionBar")
            verify(bar)
            return bar
        }

        function button(win, name) {
            const found = findChild(barOf(win), name)
            verify(found, name)
            return found
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function clipboard() {
            clipboardReader.text = ""
            clipboardReader.paste()
            return clipboardReader.text
        }

        // One page holding one line of 0.3-point Helvetica whose "E" reads
        // as an emoji (two UTF-16 units), so long lines fit on the page.
        function linePdf(name, text) {
            const cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                + "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                + "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                + "1 begincodespacerange <00> <FF> endcodespacerange\n"
                + "2 beginbfrange <20> <44> <0020> <46> <7E> <0046> endbfrange\n"
                + "1 beginbfchar <45> <D83DDE00> endbfchar\n"
                + "endcmap CMapName currentdict /CMap defineresource pop end end"
            const content = "BT /F1 0.3 Tf 20 700 Td (" + text + ") Tj ET"
            return harness.writeObjectsPdf(name, [
                "<< /Type /Catalog /Pages 2 0 R >>",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                    + "/Resources << /Font << /F1 5 0 R >> >> >>",
                "<< /Length " + content.length + " >>\nstream\n" + content + "\nendstream",
                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>",
                "<< /Length " + cmap.length + " >>\nstream\n" + cmap + "\nendstream"])
        }

        // pdftotext's boxes of the words of the first page (page points from
        // the top left), by word.
        function wordBoxes(path) {
            const html = harness.runTool("pdftotext", ["-bbox", "-f", "1", "-l", "1", path, "-"])
            const boxes = {}
            const pattern = /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g
            let match
            while ((match = pattern.exec(html)) !== null)
                boxes[match[5]] = Qt.rect(Number(match[1]), Number(match[2]), Number(match[3]) - Number(match[1]),
                                          Number(match[4]) - Number(match[2]))
            return boxes
        }

        // Two quick clicks on a word of the first page select it.
        function selectWord(win, box) {
            const at = win.view.pageRectToView(0, box)
            mouseClick(win.view, at.x + at.width / 2, at.y + at.height / 2)
            mouseClick(win.view, at.x + at.width / 2, at.y + at.height / 2)
            tryVerify(() => win.view.hasSelection)
        }

        // A drag from the left edge of one view rectangle to the right edge
        // of another.
        function dragSelect(win, a, b) {
            mousePress(win.view, a.x + 0.5, a.y + a.height / 2)
            mouseMove(win.view, (a.x + b.x) / 2, (a.y + b.y) / 2)
            mouseMove(win.view, b.x + b.width - 0.5, b.y + b.height / 2)
            mouseRelease(win.view, b.x + b.width - 0.5, b.y + b.height / 2)
            tryVerify(() => win.view.hasSelection)
        }

        // Scrolls the view to put the selection's box with its top at y,
        // exactly (compare() would let a rounding error pass).
        function putTopAt(win, y) {
            const view = win.view
            view.contentY += view.selectionBounds.y - y
            verify(view.selectionBounds.y === y, view.selectionBounds.y)
        }

        // The text the address hands over as st, decoded; the address must be
        // the translator's followed by the fixed query.
        function sentText(url, address) {
            verify(url.startsWith(address + root.query), url)
            return decodeURIComponent(url.slice(address.length + root.query.length))
        }

        // ---- What the bar holds

        // Copy, the three marks, the redaction mark, replace, find, translate and AI,
        // each named, with a separator only between groups; the swatch
        // follows the colour.
        function test_controlsInOrder() {
            const win = makeWindow()
            open(win, harness.writeTextPdf("controls.pdf", ["alpha beta gamma"]))
            win.view.selectAllOnPage(0)
            const bar = barOf(win)
            tryVerify(() => bar.visible)
            const row = findChild(bar, "selRow")
            const names = []
            for (let i = 0; i < row.children.length; ++i) {
                const item = row.children[i]
                names.push(item.iconName !== undefined ? item.Accessible.name : "|")
            }
            compare(names, ["복사", "|", "형광펜", "밑줄", "취소선", "|", "가리기 표시", "이 글자를 문서 전체에서 바꾸기",
                            "이 문서에서 찾기", "웹에서 번역", "|", "AI에게 묻기 (설명·번역·요약)"])
            compare(bar.width, row.implicitWidth + 12)
            compare(bar.height, 40)

            const swatch = findChild(bar, "selSwatch")
            compare(swatch.color, win.highlightColor)
            win.highlightColor = "#34C759"
            compare(swatch.color, Qt.color("#34C759"))
            const highlight = button(win, "selHighlight")
            compare(swatch.y + swatch.height, highlight.height - 5)
            compare(swatch.x + swatch.width / 2, highlight.width / 2)
        }

        // A press in the bar's margin, between its buttons, stays with the
        // bar: the selection under it survives.
        function test_pressBetweenButtonsKeepsTheSelection() {
            const win = makeWindow()
            open(win, harness.writeTextPdf("margin.pdf", ["alpha beta gamma"]))
            win.view.selectAllOnPage(0)
            const bar = barOf(win)
            tryVerify(() => bar.visible)
            const at = bar.mapToItem(win.view, 3, bar.height / 2)
            verify(win.view.pageAtViewPoint(at.x, at.y) >= 0)
            mouseClick(bar, 3, bar.height / 2)
            verify(win.view.hasSelection)
            verify(bar.visible)
        }

        // ---- Where it stands and when it shows

        // Above the box from a top of 57 on, below it up to 56; hidden with
        // the top at -20 or at the page's height.
        function test_verticalPlace_data() {
            return [
                {tag: "top 56, below", top: 56, shown: true, below: true},
                {tag: "top 57, above", top: 57, shown: true, below: false},
                {tag: "top -19, below", top: -19, shown: true, below: true},
                {tag: "top -20, hidden", top: -20, shown: false},
                {tag: "one above the bottom, above", fromBottom: 1, shown: true, below: false},
                {tag: "at the bottom, hidden", fromBottom: 0, shown: false},
            ]
        }

        function test_verticalPlace(data) {
            const win = makeWindow()
            open(win, harness.writeNumberedPdf("place.pdf", 5, "Line "))
            const view = win.view
            // One point to the pixel: the box's edges land exactly where
            // they are put.
            view.zoomTo(0.75, false)
            view.selectAllOnPage(2)
            putTopAt(win, data.fromBottom !== undefined ? win.docPage.height - data.fromBottom : data.top)
            const bar = barOf(win)
            compare(bar.visible, data.shown)
            verify(view.hasSelection)
            if (!data.shown)
                return
            const r = view.selectionBounds
            compare(bar.y, data.below ? r.y + r.height + 10 : r.y - 50)
        }

        // Centred over the box, kept 8 pixels from the left and 16 from the
        // right edge.
        function test_horizontalPlace_data() {
            return [
                {tag: "far left", centre: 10, x: (w, W, c) => 8},
                {tag: "middle", centre: 500, x: (w, W, c) => c - w / 2},
                {tag: "far right", centre: -10, x: (w, W, c) => W - w - 16},
            ]
        }

        function test_horizontalPlace(data) {
            const win = makeWindow()
            open(win, harness.writeNumberedPdf("across.pdf", 3, "Line "))
            const view = win.view
            // Wide enough for the word to be scrolled to either edge.
            view.zoomTo(8, false)
            view.selectAllOnPage(1)
            view.contentY += view.selectionBounds.y - 200
            const W = win.docPage.width
            const centre = data.centre < 0 ? W + data.centre : data.centre
            const r0 = view.selectionBounds
            view.contentX += r0.x + r0.width / 2 - centre
            const r = view.selectionBounds
            fuzzyCompare(r.x + r.width / 2, centre, 1e-6)
            const bar = barOf(win)
            verify(bar.visible)
            fuzzyCompare(bar.x, data.x(bar.width, W, r.x + r.width / 2), 1e-6)
        }

        // Another tool or the page organiser hides the bar and keeps the
        // selection; back in "select" it fades in again.
        function test_hiddenOutsideTheSelectTool_data() {
            return [
                {tag: "highlighter", tool: "highlight"},
                {tag: "hand", tool: "hand"},
                {tag: "pen", tool: "ink"},
                {tag: "page organiser", mode: "pages"},
            ]
        }

        function test_hiddenOutsideTheSelectTool(data) {
            const win = makeWindow()
            open(win, harness.writeTextPdf("tools.pdf", ["alpha beta gamma"]))
            win.view.selectAllOnPage(0)
            const bar = barOf(win)
            tryCompare(bar, "opacity", 1)
            if (data.mode)
                win.setMode(data.mode)
            else
                win.tool = data.tool
            verify(!bar.visible)
            verify(win.view.hasSelection)
            tryCompare(bar, "opacity", 0)
            if (data.mode)
                win.setMode("view")
            else
                win.tool = "select"
            verify(bar.visible)
            verify(bar.opacity < 1)
            tryCompare(bar, "opacity", 1)
        }

        // ---- Marks

        // Each mark lands over the word selected in the window's colour for
        // its kind (the one the highlighter's swatch shows), the selection
        // ends and the bar hides; the saved file holds the markup.
        function test_marks_data() {
            return [
                {tag: "highlight", button: "selHighlight", subtype: "/Highlight", color: "highlightColor"},
                {tag: "underline", button: "selUnderline", subtype: "/Underline", color: "underlineColor"},
                {tag: "strike-through", button: "selStrikeout", subtype: "/StrikeOut", color: "strikeColor"},
            ]
        }

        function test_marks(data) {
            const path = harness.writeTextPdf("marks.pdf", ["alpha beta gamma"])
            const words = wordBoxes(path)
            const win = makeWindow()
            open(win, path)
            selectWord(win, words.beta)
            compare(win.view.selectedText, "beta")
            const bar = barOf(win)
            tryVerify(() => bar.visible)
            win[data.color] = "#16A34A"
            mouseClick(button(win, data.button))
            verify(!win.view.hasSelection)
            verify(!bar.visible)

            const target = harness.freshPath("marked.pdf")
            verify(App.saveCurrentAs(App.fileUrl(target)))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            const objects = JSON.parse(harness.runTool("qpdf", ["--json", target])).qpdf[1]
            const marks = []
            for (const key in objects) {
                const value = objects[key].value
                if (value && value["/Type"] === "/Annot")
                    marks.push(value)
            }
            compare(marks.length, 1)
            compare(marks[0]["/Subtype"], data.subtype)
            const rgb = marks[0]["/C"]
            compare(rgb.length, 3)
            fuzzyCompare(rgb[0], 0x16 / 255, 0.005)
            fuzzyCompare(rgb[1], 0xA3 / 255, 0.005)
            fuzzyCompare(rgb[2], 0x4A / 255, 0.005)
            const q = marks[0]["/QuadPoints"]
            compare(q.length, 8)
            const xs = [q[0], q[2], q[4], q[6]]
            // QuadPoints are in page space with y upwards on a 792-point page.
            const ys = [q[1], q[3], q[5], q[7]].map(y => 792 - y)
            const beta = words.beta
            const slack = 1.5
            verify(Math.min(...xs) <= beta.x + slack && Math.max(...xs) >= beta.x + beta.width - slack, xs)
            verify(Math.min(...ys) <= beta.y + slack && Math.max(...ys) >= beta.y + beta.height - slack, ys)
            // Neither neighbour is marked.
            verify(Math.min(...xs) >= words.alpha.x + words.alpha.width - slack, xs)
            verify(Math.max(...xs) <= words.gamma.x + slack, xs)
        }

        // The redaction button marks the selected word for redaction (not
        // applied: the text stays), ends the selection, hides the bar and
        // shows the view's notice.
        function test_redactionMark() {
            const path = harness.writeTextPdf("redact.pdf", ["alpha beta gamma"])
            const words = wordBoxes(path)
            const win = makeWindow()
            open(win, path)
            selectWord(win, words.beta)
            const bar = barOf(win)
            tryVerify(() => bar.visible)
            mouseClick(button(win, "selRedact"))
            compare(App.current.redaction.redactionCount(), 1)
            verify(!win.view.hasSelection)
            verify(!bar.visible)
            verify(App.current.pageText(0).includes("beta"))
            compare(toastOf(win).message, "가리기 표시를 추가했습니다. '가리기 적용'을 누르면 영구 삭제됩니다.")
        }

        // A picture opened as a document takes no marks, no redaction mark
        // and no replacing; copy, find and translate stay.
        function test_pictureDocumentDisablesTheMarks() {
            const win = makeWindow()
            open(win, harness.writeTextPdf("picture.pdf", ["alpha beta gamma"]))
            verify(harness.reopenAsPicture(App.current, "scan.png"))
            tryVerify(() => !App.current.isPdf)
            win.view.selectAllOnPage(0)
            const bar = barOf(win)
            tryVerify(() => bar.visible)
            for (const name of ["selHighlight", "selUnderline", "selStrikeout", "selRedact", "selReplace"])
                verify(!button(win, name).enabled, name)
            for (const name of ["selCopy", "selFind", "selTranslate"])
                verify(button(win, name).enabled, name)
            mouseClick(button(win, "selHighlight"))
            verify(win.view.hasSelection)
            verify(!App.current.canUndo)
        }

        // ---- Copy, replace, find, translate

        // The replace dialog opens on the selection's first line (narrow
        // letters, so it stays on the page), trimmed and cut to 80 units, an
        // emoji never cut in half; the selection and the bar stay.
        function test_replace_data() {
            return [
                {tag: "two lines", pages: ["i".repeat(100) + "\nsecond line"], find: "i".repeat(80)},
                {tag: "emoji at 80", line: "y".repeat(79) + "E" + "y".repeat(20), find: "y".repeat(79)},
            ]
        }

        function test_replace(data) {
            const win = makeWindow()
            open(win, data.pages ? harness.writeTextPdf("replace.pdf", data.pages) : linePdf("replace-line.pdf", data.line))
            win.view.selectAllOnPage(0)
            const bar = barOf(win)
            tryVerify(() => bar.visible)
            mouseClick(button(win, "selReplace"))
            const dialog = win.replaceDialog
            verify(dialog)
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "findField").text, data.find)
            verify(win.view.hasSelection)
            dialog.close()
            tryCompare(dialog, "visible", false)
            verify(bar.visible)
        }

        // The text goes to the clipboard and the toast says so; the
        // selection and the bar stay. With no text to copy (a selection the
        // engine reads nothing in) the clipboard keeps what it held and no
        // toast claims otherwise.
        function test_copy_data() {
            return [
                {tag: "a word", word: "gamma", clipboard: "gamma", toast: "복사했습니다"},
                {tag: "no text", clipboard: "before", toast: ""},
            ]
        }

        function test_copy(data) {
            const path = harness.writeTextPdf("copy.pdf", ["alpha beta gamma"])
            const win = makeWindow()
            open(win, path)
            clipboardReader.text = "before"
            clipboardReader.selectAll()
            clipboardReader.copy()
            const bar = barOf(win)
            if (data.word) {
                selectWord(win, wordBoxes(path)[data.word])
                mouseClick(button(win, "selCopy"))
                verify(win.view.hasSelection)
                verify(bar.visible)
            } else {
                bar.copy()
            }
            compare(clipboard(), data.clipboard)
            compare(toastOf(win).message, data.toast)
        }

        // The trimmed selection, cut to 80 units, is the search's query, a
        // line break kept and an emoji never cut in half; the search panel
        // opens. A drag ending in the next page's top margin gives a text
        // ending in the page break, which the query leaves out also where
        // the search would keep it (a regular expression).
        function test_find_data() {
            return [
                {tag: "two lines", pages: ["alpha beta gamma\nsecond line here"], to: [0, "second"],
                 selected: "alpha beta gamma\nsecond", query: "alpha beta gamma\nsecond"},
                {tag: "into the next page", pages: ["alpha beta gamma", "next page"], to: [1, Qt.rect(300, 4, 0, 0)],
                 selected: "alpha beta gamma\n", regex: true, query: "alpha beta gamma"},
                {tag: "100 characters", line: "x".repeat(100), query: "x".repeat(80)},
                {tag: "emoji at 80", line: "y".repeat(79) + "E" + "y".repeat(20), query: "y".repeat(79)},
            ]
        }

        function test_find(data) {
            const win = makeWindow()
            if (data.pages) {
                const path = harness.writeTextPdf("find.pdf", data.pages)
                const words = wordBoxes(path)
                open(win, path)
                // Small enough for the second page to show below the first.
                win.view.zoomTo(0.375, false)
                const end = typeof data.to[1] === "string" ? words[data.to[1]] : data.to[1]
                dragSelect(win, win.view.pageRectToView(0, words.alpha), win.view.pageRectToView(data.to[0], end))
                compare(win.view.selectedText, data.selected)
            } else {
                open(win, linePdf("find-line.pdf", data.line))
                win.view.selectAllOnPage(0)
            }
            win.leftPanelOpen = false
            win.leftPanel = "thumbs"
            App.current.search.regex = data.regex === true
            mouseClick(button(win, "selFind"))
            verify(win.leftPanelOpen)
            compare(win.leftPanel, "search")
            compare(App.current.search.query, data.query)
            verify(barOf(win).visible)
        }

        // The address is the setting's (or the default) with the first 2000
        // units of the untrimmed text, the characters the query uses
        // escaped (unit 2000 is a space, which stays); an emoji across unit
        // 2000 stays out whole, and nothing throws.
        function test_translate_data() {
            const pattern = "k&v=1% x+y "
            return [
                {tag: "2500 units, default address", line: ("ab" + pattern.repeat(228)).slice(0, 2500), units: 2000},
                {tag: "emoji across 2000", line: "z".repeat(1999) + "E" + "z".repeat(50), units: 1999,
                 stored: "https://translate.example/t", address: "https://translate.example/t"},
                {tag: "address stored empty", line: "short", units: 5, stored: ""},
            ]
        }

        function test_translate(data) {
            const win = makeWindow()
            if (data.stored !== undefined)
                App.setSetting("webTranslator", data.stored)
            open(win, linePdf("translate.pdf", data.line))
            win.view.selectAllOnPage(0)
            const text = win.view.selectedText
            verify(text.length >= data.units, text.length)
            mouseClick(button(win, "selTranslate"))
            const urls = harness.takeHandedUrls()
            compare(urls.length, 1)
            const sent = sentText(urls[0], data.address ? data.address : root.translator)
            compare(sent.length, data.units)
            compare(sent, text.slice(0, data.units))
            // One st item: nothing of the text ends it early.
            compare(urls[0].split("&").length, 3)
            verify(barOf(win).visible)
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// Retyping words drawn in a page picture, in the real main window on the
// real engine and Tesseract: what the dialog opens with, re-opening an
// applied edit (cancel, apply, undo, and an undo made meanwhile), the keys
// of its field, the preview on the page (size, drag, weight strokes,
// eyedropper), the style controls' texts and limits, and the window's ways
// to the tool. The scans are grey JPEG pictures of a few lines made in the
// test.
Item {
    id: root

    width: 400
    height: 300

    readonly property string firstLine: "Kestrel reads scanned pages"
    readonly property string secondLine: "Quick brown foxes jump high"
    // Around the first line of the scan (16 points, baseline 56 from the top).
    readonly property rect firstBox: Qt.rect(30, 36, 360, 28)
    property int files: 0

    Component {
        id: mainWindow

        Main {
            width: 1100
            height: 760
        }
    }

    KestrelTestCase {
        name: "ImageTextDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            tryVerify(() => !App.tools.recognizing, 90000)
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        // A scan of two lines in a file of its own, shown at zoom 1.
        function openScan(win) {
            verify(App.openPath(harness.writeScanPdf("scan-" + (++root.files) + ".pdf",
                                                     [{scan: root.firstLine + "\n" + root.secondLine}])))
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.width > 0
                      && win.view.contentHeight > 0)
            win.view.zoomTo(1, false)
            // Laid out at that zoom and still.
            tryVerify(() => !isPolishScheduled(win.view) && !win.view.animating)
            return App.current
        }

        function dialogOf(win) {
            tryVerify(() => win.imageTextDialog !== null)
            return win.imageTextDialog
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // What a reading of the first line gives, with changes.
        function reading(changes) {
            return Object.assign({text: "Old words", rect: root.firstBox, lineHeight: 0, color: "#101010",
                                  background: "#ffffff", fontSize: 16}, changes || {})
        }

        function openOn(win, doc, record) {
            const dialog = dialogOf(win)
            win.editImageText(doc, 0, record)
            tryVerify(() => dialog.opened)
            return dialog
        }

        // Types the words into the dialog's field and applies them.
        function applyWords(win, dialog, words) {
            dialog.field.text = words
            dialog.apply()
            tryVerify(() => !dialog.visible)
            compare(toastOf(win).message, "고쳤습니다. 고친 글자를 다시 클릭하면 옮기거나 또 고칠 수 있습니다")
        }

        function editAt(doc, rect) {
            return doc.imageText.imageEditAt(0, rect || root.firstBox)
        }

        // ---- What an opening sets

        function test_openingValues_data() {
            return [
                {tag: "size to the half point", record: {fontSize: 11.3}, size: 11.5, weight: 40},
                {tag: "halves upwards", record: {fontSize: 11.25}, size: 11.5, weight: 40},
                {tag: "earlier edit keeps its size", record: {fontSize: 11.3, editId: "000000000000"}, size: 11.3,
                 weight: 40},
                {tag: "bold flag alone", record: {weight: true}, size: 16, weight: 70},
                {tag: "measured weight wins", record: {weight: true, weightValue: 55}, size: 16, weight: 55},
                {tag: "offset alone stays folded", record: {editId: "000000000000", dx: 3, dy: -2}, size: 16,
                 weight: 40, more: false},
                {tag: "softness unfolds", record: {editId: "000000000000", blur: 0.01}, size: 16, weight: 40,
                 more: true},
            ]
        }

        function test_openingValues(data) {
            const win = makeWindow()
            const doc = openScan(win)
            const dialog = openOn(win, doc, reading(data.record))
            compare(dialog.fontSize, data.size)
            compare(dialog.baseSize, data.size)
            compare(dialog.weight, data.weight)
            compare(dialog.more, data.more === true)
            compare(dialog.liveText, "Old words")
            compare(dialog.field.selectedText, "Old words")
            verify(dialog.previewVisible)
            // A missing earlier edit leaves nothing to put back.
            compare(dialog.reopenId, "")
            dialog.close()
        }

        // A measured stroke gives the weight that draws it in the font
        // chosen, and follows a change of font until the weight is moved by
        // hand; an earlier edit keeps its own weight.
        function test_weightFollowsTheFont() {
            const win = makeWindow()
            const doc = openScan(win)
            const stroke = 0.13
            const dialog = openOn(win, doc, reading({stroke: stroke, strokePixels: 48}))
            const keys = dialog.fontBox.keys
            compare(dialog.fontKey, "malgun")
            compare(dialog.weight, ImageTextFonts.weightForStroke("malgun", stroke, "Old words", 48))
            dialog.fontBox.currentIndex = keys.indexOf("batang")
            compare(dialog.weight, ImageTextFonts.weightForStroke("batang", stroke, "Old words", 48))
            findChild(dialog.contentItem, "weightSlider").moved(20)
            compare(dialog.weight, 20)
            dialog.fontBox.currentIndex = keys.indexOf("times")
            compare(dialog.weight, 20)
            dialog.close()
            dialog.fontBox.currentIndex = 0
            const again = openOn(win, doc, reading({stroke: stroke, editId: "000000000000", weightValue: 55}))
            compare(again.weight, 55)
            again.fontBox.currentIndex = keys.indexOf("batang")
            compare(again.weight, 55)
            again.close()
            again.fontBox.currentIndex = 0
        }

        function test_lineHeightNow_data() {
            return [
                {tag: "found distance scales", lineHeight: 16, size: 18, expected: 24},
                {tag: "none found", lineHeight: 0, size: 18, expected: 24.3},
            ]
        }

        function test_lineHeightNow(data) {
            const win = makeWindow()
            const dialog = openOn(win, openScan(win), reading({lineHeight: data.lineHeight, fontSize: 12}))
            dialog.fontSize = data.size
            fuzzyCompare(dialog.lineHeightNow(), data.expected, 1e-9)
            dialog.close()
        }

        // ---- Re-opening an applied edit

        function test_reopenAndCancel() {
            const win = makeWindow()
            const doc = openScan(win)
            applyWords(win, openOn(win, doc, reading()), "New words")
            const earlier = editAt(doc)
            verify(earlier.editId !== undefined)
            const position = doc.undoPosition()
            const dialog = openOn(win, doc, earlier)
            compare(dialog.reopenId, earlier.editId)
            compare(Object.keys(editAt(doc)).length, 0)
            compare(dialog.liveText, "New words")
            dialog.close()
            tryVerify(() => dialog.reopenId === "")
            compare(editAt(doc).editId, earlier.editId)
            compare(doc.undoPosition(), position)
        }

        function test_reopenApplyUndo() {
            const win = makeWindow()
            const doc = openScan(win)
            applyWords(win, openOn(win, doc, reading()), "First words")
            const first = editAt(doc)
            applyWords(win, openOn(win, doc, first), "Second words")
            compare(editAt(doc).text, "Second words")
            doc.undo()
            compare(editAt(doc).editId, first.editId)
            compare(editAt(doc).text, "First words")
            doc.undo()
            compare(Object.keys(editAt(doc)).length, 0)
            verify(!doc.canUndo)
        }

        // An undo made while the dialog is open leaves another removal as the
        // last step, under the same label: applying undoes nothing, so the
        // edit that removal took off stays off.
        function test_undoMeanwhileUndoesNothingMore() {
            const win = makeWindow()
            const doc = openScan(win)
            const secondBox = Qt.rect(30, 60, 360, 28)
            applyWords(win, openOn(win, doc, reading()), "Upper")
            applyWords(win, openOn(win, doc, reading({rect: secondBox})), "Lower")
            const upper = editAt(doc)
            const lower = editAt(doc, secondBox)
            verify(doc.imageText.removeImageEdit(0, upper.editId))
            const dialog = openOn(win, doc, lower)
            compare(dialog.reopenId, lower.editId)
            doc.undo()
            const position = doc.undoPosition()
            dialog.field.text = "Lower again"
            dialog.apply()
            tryVerify(() => !dialog.visible)
            compare(Object.keys(editAt(doc)).length, 0)
            compare(doc.undoPosition(), position + 1)
            compare(editAt(doc, secondBox).text, "Lower again")
        }

        // A document that cannot take the edit closes the dialog all the
        // same and says why, with nothing to undo.
        function test_failedApplyTellsWhy() {
            const win = makeWindow()
            verify(App.openPath(harness.writePicture("picture-" + (++root.files) + ".png", 400, 240, "white")))
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.contentHeight > 0)
            const doc = App.current
            verify(!doc.isPdf)
            const dialog = openOn(win, doc, reading())
            dialog.field.text = "New words"
            dialog.apply()
            tryVerify(() => !dialog.visible)
            compare(toastOf(win).message, "PDF로 바꾼 뒤에 고칠 수 있습니다.")
            compare(toastOf(win).actionText, "")
            verify(!doc.canUndo)
        }

        // ---- Keys of the field

        function test_keys() {
            const win = makeWindow()
            const doc = openScan(win)
            const dialog = openOn(win, doc, reading())
            keyClick(Qt.Key_Left, Qt.AltModifier | Qt.ShiftModifier)
            compare(dialog.dx, -2)
            keyClick(Qt.Key_Down, Qt.AltModifier)
            compare(dialog.dy, 0.5)
            dialog.field.text = "a"
            dialog.field.cursorPosition = 1
            keyClick(Qt.Key_Return)
            compare(dialog.field.text, "a\n")
            verify(dialog.visible)
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            tryVerify(() => !dialog.visible)
            compare(editAt(doc).text, "a\n")
            compare(editAt(doc).dx, -2)
        }

        function test_composingSyllableIsWritten() {
            const win = makeWindow()
            const doc = openScan(win)
            const dialog = openOn(win, doc, reading())
            dialog.field.text = "ab"
            dialog.field.cursorPosition = 2
            harness.sendPreedit(dialog.field, "한")
            compare(dialog.liveText, "ab한")
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            tryVerify(() => !dialog.visible)
            compare(editAt(doc).text, "ab한")
        }

        // The edit belongs to its document: another tab or its closing
        // ends it, with no script error on the way (failOnWarning).
        function test_tabSwitchOrCloseEndsTheEdit_data() {
            return [{tag: "tab switch", close: false}, {tag: "document closed", close: true}]
        }

        function test_tabSwitchOrCloseEndsTheEdit(data) {
            const win = makeWindow()
            openScan(win)
            const doc = openScan(win)
            const dialog = openOn(win, doc, reading())
            if (data.close)
                App.closeDocument(App.indexOfDocument(doc), true)
            else
                App.currentIndex = 0
            tryVerify(() => !dialog.visible)
            verify(dialog.overlay.parent === null)
            wait(100)
        }

        // ---- The preview on the page

        function test_previewSize() {
            const win = makeWindow()
            const doc = openScan(win)
            win.view.zoomTo(2, false)
            const dialog = openOn(win, doc, reading({fontSize: 12}))
            const text = findChild(dialog.overlay, "previewText")
            compare(text.font.pixelSize, 32)
            fuzzyCompare(dialog.overlay.fit, 1, 1e-9)
            compare(text.text, "Old words")
            dialog.close()
        }

        function test_dragMovesWords_data() {
            return [
                {tag: "free", shift: false, by: [10, 3], dx: 5, dy: 1.5},
                {tag: "shift, sideways", shift: true, by: [10, 3], dx: 5, dy: 0},
                {tag: "shift, equal", shift: true, by: [6, 6], dx: 0, dy: 3},
            ]
        }

        function test_dragMovesWords(data) {
            const win = makeWindow()
            const doc = openScan(win)
            win.view.zoomTo(1.5, false)
            const dialog = openOn(win, doc, reading())
            const overlay = dialog.overlay
            fuzzyCompare(overlay.k, 2, 1e-9)
            // The frame moves with the words: the pointer is sent in the
            // layer's own coordinates, which stay.
            const inside = findChild(overlay, "dragArea").mapToItem(overlay, 4, 4)
            const start = Qt.point(Math.round(inside.x), Math.round(inside.y))
            const modifiers = data.shift ? Qt.ShiftModifier : Qt.NoModifier
            mousePress(overlay, start.x, start.y, Qt.LeftButton, modifiers)
            harness.moveWithKeys(overlay, start.x + data.by[0] / 2, start.y + data.by[1] / 2, Qt.LeftButton, modifiers)
            harness.moveWithKeys(overlay, start.x + data.by[0], start.y + data.by[1], Qt.LeftButton, modifiers)
            mouseRelease(overlay, start.x + data.by[0], start.y + data.by[1], Qt.LeftButton, modifiers)
            compare(dialog.dx, data.dx)
            compare(dialog.dy, data.dy)
            dialog.close()
        }

        function test_weightStrokes_data() {
            return [
                {tag: "malgun 0", key: 0, weight: 0, stroke: 0.576, paper: true},
                {tag: "batang 0", key: 1, weight: 0, stroke: 0.768, paper: true},
                {tag: "malgun 40", key: 0, weight: 40, stroke: 0},
                {tag: "malgun 50", key: 0, weight: 50, stroke: 0.12, paper: false},
                {tag: "malgun 70", key: 0, weight: 70, stroke: 0},
                {tag: "batang 100", key: 1, weight: 100, stroke: 1.2, paper: false},
                {tag: "malgun 100", key: 0, weight: 100, stroke: 0.84, paper: false},
            ]
        }

        function test_weightStrokes(data) {
            const win = makeWindow()
            const doc = openScan(win)
            const dialog = openOn(win, doc, reading({fontSize: 12, color: "#203040", background: "#fff8e0"}))
            verify(ImageTextFonts.lightFace)
            dialog.fontBox.currentIndex = data.key
            dialog.weight = data.weight
            const strokes = findChild(dialog.overlay, "previewWeight")
            const k = dialog.overlay.k
            fuzzyCompare(strokes.strokeWidth / k, data.stroke, 1e-9)
            compare(strokes.visible, data.stroke > 0)
            if (data.stroke > 0)
                verify(Qt.colorEqual(strokes.color, data.paper ? "#fff8e0" : "#203040"))
            dialog.close()
        }

        function test_softenedWordsAreBlurred() {
            const win = makeWindow()
            const doc = openScan(win)
            const dialog = openOn(win, doc, reading({fontSize: 12}))
            const blurred = findChild(dialog.overlay, "previewBlur")
            dialog.blur = 0.05
            verify(!blurred.visible)
            verify(findChild(dialog.overlay, "previewText").visible)
            dialog.blur = 0.06
            verify(blurred.visible)
            verify(!findChild(dialog.overlay, "previewText").visible)
            verify(!findChild(dialog.overlay, "previewWeight").visible)
            fuzzyCompare(blurred.sigma, 0.06 * dialog.overlay.k, 1e-9)
            dialog.close()
        }

        // A page colour picked for the cover ends the blend cover; a click
        // off the pages ends picking and changes nothing.
        function test_paperPickEndsBlend() {
            const win = makeWindow()
            const doc = openScan(win)
            const dialog = openOn(win, doc, reading({background: "#ff0000"}))
            dialog.setBlend(true)
            dialog.picking = "paper"
            const dropper = findChild(dialog.overlay, "dropper")
            verify(dropper.visible)
            verify(!findChild(dialog.overlay, "previewGroup").visible)
            const off = win.view.pageRectToView(0, Qt.rect(0, 0, 0, 0))
            mouseClick(dropper, Math.max(2, off.x - 8), 4)
            compare(dialog.picking, "")
            verify(dialog.blendFill)
            dialog.picking = "paper"
            // Left of the words, clear of the dialog below them and of the
            // banners over the page's top.
            const on = win.view.pageRectToView(0, Qt.rect(10, 200, 0, 0))
            const p = win.view.mapToItem(dialog.parent, on.x, on.y)
            verify(p.x < dialog.x || p.x > dialog.x + dialog.width || p.y < dialog.y || p.y > dialog.y + dialog.height,
                   JSON.stringify([dialog.x, dialog.y, dialog.width, dialog.height, p]))
            mouseClick(dropper, on.x, on.y)
            compare(dialog.picking, "")
            verify(!dialog.blendFill)
            verify(dialog.paper.r > 0.9 && dialog.paper.g > 0.9 && dialog.paper.b > 0.9, dialog.paper)
            dialog.picking = "ink"
            keyClick(Qt.Key_Escape)
            compare(dialog.picking, "")
            verify(dialog.visible)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !dialog.visible)
        }

        // ---- The style controls

        function test_sizeField_data() {
            return [
                {tag: "3 refused", typed: "3", size: 12},
                {tag: "401 refused", typed: "401", size: 12},
                {tag: "a second decimal is not typed", typed: "12.25", size: 12.2},
                {tag: "12.5 taken", typed: "12.5", size: 12.5},
            ]
        }

        function test_sizeField(data) {
            const win = makeWindow()
            const dialog = openOn(win, openScan(win), reading({fontSize: 12}))
            const field = findChild(dialog.contentItem, "sizeField")
            compare(field.text, "12")
            field.forceActiveFocus()
            field.selectAll()
            for (const c of data.typed)
                keyClick(c)
            keyClick(Qt.Key_Return)
            compare(dialog.fontSize, data.size)
            dialog.close()
        }

        function test_sizeButtonsStopAtTheLimits() {
            const win = makeWindow()
            const dialog = openOn(win, openScan(win), reading({fontSize: 4}))
            const smaller = findChild(dialog.contentItem, "sizeDown")
            const larger = findChild(dialog.contentItem, "sizeUp")
            smaller.clicked()
            compare(dialog.fontSize, 4)
            dialog.fontSize = 420
            larger.clicked()
            compare(dialog.fontSize, 400)
            smaller.clicked()
            compare(dialog.fontSize, 399.5)
            dialog.close()
        }

        function test_weightNames_data() {
            return [
                {tag: "15", w: 15, name: "아주 가늘게"}, {tag: "16", w: 16, name: "가늘게"},
                {tag: "32", w: 32, name: "가늘게"}, {tag: "33", w: 33, name: "보통"},
                {tag: "52", w: 52, name: "보통"}, {tag: "53", w: 53, name: "굵게"},
                {tag: "80", w: 80, name: "굵게"}, {tag: "81", w: 81, name: "아주 굵게"},
            ]
        }

        function test_weightNames(data) {
            const win = makeWindow()
            const dialog = dialogOf(win)
            compare(dialog.weightName(data.w), data.name)
        }

        // Spacing and softness are kept in points and shown against the size.
        function test_relativeTexts() {
            const win = makeWindow()
            const dialog = openOn(win, openScan(win), reading({fontSize: 12}))
            dialog.more = true
            const spacing = findChild(dialog.contentItem, "spacingSlider")
            const softness = findChild(dialog.contentItem, "softnessSlider")
            compare([spacing.valueText, findChild(dialog.contentItem, "widthSlider").valueText,
                     findChild(dialog.contentItem, "strengthSlider").valueText, softness.valueText],
                    ["0%", "100%", "100%", "없음"])
            spacing.moved(0.1)
            fuzzyCompare(dialog.letterSpacing, 1.2, 1e-9)
            compare(spacing.valueText, "10%")
            dialog.fontSize = 24
            fuzzyCompare(dialog.letterSpacing, 1.2, 1e-9)
            compare(spacing.valueText, "5%")
            const note = findChild(dialog.contentItem, "softnessNote")
            dialog.blur = 0.05
            compare(softness.valueText, "없음")
            verify(!note.visible)
            dialog.blur = 0.06
            compare(softness.valueText, "0.1pt")
            verify(note.visible)
            dialog.close()
        }

        function test_colourResets() {
            const win = makeWindow()
            const dialog = openOn(win, openScan(win), reading({color: "#336699"}))
            const reset = findChild(dialog.contentItem, "inkReset")
            verify(!reset.enabled)
            dialog.ink = "#000000"
            verify(reset.enabled)
            dialog.ink = "#336699"
            verify(!reset.enabled)
            dialog.more = true
            const position = findChild(dialog.contentItem, "positionReset")
            dialog.nudge(0.5, 0)
            verify(position.enabled)
            dialog.nudge(-0.5, 0)
            verify(!position.enabled)
            dialog.setBlend(true)
            verify(!findChild(dialog.contentItem, "paperSwatch").enabled)
            dialog.close()
        }

        // ---- The window's ways in

        // A box dragged with the tool is read, then opens in the dialog.
        function test_readingOpensTheDialog() {
            const win = makeWindow()
            const doc = openScan(win)
            win.tool = "imgtext"
            verify(findChild(win.docPage, "imageTextBanner").visible)
            const from = win.view.pageRectToView(0, root.firstBox)
            mouseDrag(win.view, from.x, from.y, from.width, from.height)
            compare(toastOf(win).message, "글자를 읽는 중입니다…")
            const dialog = dialogOf(win)
            // Reading the box under the sanitizers on a loaded machine has
            // taken over 30 s.
            tryVerify(() => dialog.visible, 90000)
            compare(dialog.liveText.replace(/\s+/g, " ").trim(), root.firstLine)
            verify(dialog.fontSize >= 12 && dialog.fontSize <= 20, dialog.fontSize)
            compare(win.tool, "imgtext")
            // A second box while the edit is open is refused.
            win.docPage.handleArea("imgtext", 0, root.firstBox)
            compare(toastOf(win).message, "먼저 지금 고치는 글자를 적용하거나 취소하세요")
            dialog.close()
            tryVerify(() => !dialog.visible)
            win.docPage.handleArea("imgtext", 0, Qt.rect(200, 200, 2, 2))
            compare(toastOf(win).message, "고칠 글자를 드래그해서 감싸 주세요")
        }

        function test_earlierEditReopens_data() {
            return [{tag: "double click with select", tool: "select"}, {tag: "click with edittext", tool: "edittext"},
                    {tag: "click with imgtext", tool: "imgtext"}]
        }

        function test_earlierEditReopens(data) {
            const win = makeWindow()
            const doc = openScan(win)
            applyWords(win, openOn(win, doc, reading()), "Changed")
            const dialog = dialogOf(win)
            win.tool = data.tool
            const at = win.view.pageRectToView(0, Qt.rect(root.firstBox.x + 20, root.firstBox.y + 14, 0, 0))
            if (data.tool === "select") {
                mouseMove(win.view, at.x, at.y)
                tryVerify(() => win.view.imageEditHintPage === 0)
                verify(findChild(win.docPage, "imageEditHint").visible)
                mouseDoubleClickSequence(win.view, at.x, at.y)
            } else {
                mouseClick(win.view, at.x, at.y)
            }
            tryVerify(() => dialog.visible)
            compare(dialog.liveText, "Changed")
            verify(dialog.reopenId !== "")
            verify(!findChild(win.docPage, "imageEditHint").visible)
            dialog.close()
            tryVerify(() => dialog.reopenId === "")
            compare(editAt(doc).text, "Changed")
        }

        function test_openersReachTheTool_data() {
            return [{tag: "edit row"}, {tag: "palette"}, {tag: "picture banner"}, {tag: "page menu"}]
        }

        function test_openersReachTheTool(data) {
            const win = makeWindow()
            openScan(win)
            if (data.tag === "edit row") {
                win.mode = "edit"
                const tool = findChild(win.contentItem, "imageTextTool")
                tryVerify(() => tool.visible)
                mouseClick(tool)
            } else if (data.tag === "palette") {
                const names = win.commands.map(e => e.name)
                const name = "이미지 글자 고치기 (사진·스캔 속 글자 수정)"
                compare(names[names.indexOf(name) - 1], "AI 설정 (Claude·ChatGPT·Gemini·로컬)")
                win.commands.find(e => e.name === name).run()
            } else if (data.tag === "picture banner") {
                const button = findChild(win.docPage, "imageTextButton")
                tryVerify(() => button.visible, 5000)
                mouseClick(button)
            } else {
                tryVerify(() => win.docPage.imagePage, 5000)
                const menu = findChild(win.docPage, "pageContextMenu")
                const at = win.view.pageRectToView(0, Qt.rect(200, 200, 0, 0))
                mouseClick(win.view, at.x, at.y, Qt.RightButton)
                tryVerify(() => menu.opened)
                const items = []
                for (let i = 0; i < menu.count; ++i)
                    items.push(menu.itemAt(i))
                const found = items.find(item => item.text === "이미지 글자 고치기")
                verify(found && found.visible)
                found.triggered()
            }
            compare(win.tool, "imgtext")
            if (data.tag !== "edit row")
                compare(toastOf(win).message, "고칠 글자를 드래그해서 감싸 주세요")
            const done = findChild(win.docPage, "doneBtn")
            tryVerify(() => done.visible)
            mouseClick(done)
            compare(win.tool, "select")
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// The bar beside a selected annotation, in the real main window over the
// real view and engine: what it offers for each kind, where it stands, and
// what its buttons change, read back from the saved file with qpdf.
Item {
    id: root

    width: 400
    height: 300

    // An 8 x 4 red picture.
    readonly property string picture: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAgAAAAECAIAAAA8r+mnAAAAEUl"
                                      + "EQVR42mM4ISeHFTFQTwIAbv4ggT2otR8AAAAASUVORK5CYII="

    Component {
        id: mainWindow

        Main {}
    }

    SignalSpy {
        id: saveFinished

        target: App
        signalName: "saveFinished"
    }

    KestrelTestCase {
        name: "AnnotationBar"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
        }

        // A shown window on a three-page document of this run, at the zoom
        // where a page point is a view pixel.
        function openWindow(width, path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = width || 1200
            win.height = 760
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            verify(App.openPath(path || harness.writeNumberedPdf("bar.pdf", 3, "Page ")))
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.contentHeight > 0)
            win.view.zoomTo(0.75, false)
            waitForRendering(win.contentItem)
            return win
        }

        function barOf(win) {
            const bar = pagePart(win.docPage, "annotationBar")
            verify(bar)
            return bar
        }

        function part(win, name) {
            const found = findChild(barOf(win), name)
            verify(found, name)
            return found
        }

        function editorOf(win) {
            return pagePart(win.docPage, "textEditor")
        }

        // The bar's shown controls from left to right, by object name.
        function shownParts(win) {
            const row = part(win, "annotLabel").parent
            const items = []
            for (let i = 0; i < row.children.length; ++i) {
                const child = row.children[i]
                if (child.visible && child.objectName !== "")
                    items.push(child)
            }
            items.sort((a, b) => a.x - b.x)
            return items.map(item => item.objectName)
        }

        function swatches(win) {
            const row = part(win, "annotLabel").parent
            const found = []
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].objectName === "annotSwatch")
                    found.push(row.children[i])
            }
            return found.sort((a, b) => a.x - b.x)
        }

        function type(text) {
            for (const c of text)
                keyClick(c)
        }

        // Colours the same to 8 bits a channel: the file keeps four digits
        // a channel, so what is read back is a hair off.
        function sameColor(a, b) {
            return String(a).toLowerCase() === String(b).toLowerCase()
        }

        function clickPage(win, x, y) {
            const at = win.view.pageRectToView(0, Qt.rect(x, y, 1, 1))
            mouseClick(win.view, at.x, at.y)
        }

        // Each way of putting an annotation down leaves it selected with the
        // select tool on and the bar laid out.
        // On the second page, so the view can carry it anywhere up or down.
        function placeStamp(win) {
            verify(win.view.placeImageIn(root.picture, "", 1, Qt.rect(200, 300, 120, 60)))
            return settled(win, "stamp")
        }

        function placeHighlight(win) {
            win.view.selectAllOnPage(0)
            // Read now: marking drops the selection.
            const words = win.view.selectionBounds
            verify(words.width > 0)
            const x = words.x + words.width / 2
            const y = words.y + words.height / 2
            win.view.markSelection("highlight")
            mouseClick(win.view, x, y)
            return settled(win, "highlight")
        }

        // A note or a text box made with its tool at a page point, holding
        // the words typed into the box the tool opens.
        function placeTyped(win, tool, x, y, words) {
            win.useTool(tool)
            waitForRendering(win.contentItem)
            clickPage(win, x, y)
            const editor = editorOf(win)
            // The first click waits for the page's text on a busy machine.
            tryVerify(() => editor.visible, 10000)
            compare(editor.kind, tool)
            type(words)
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            tryVerify(() => !editor.visible)
            return settled(win, tool === "note" ? "note" : "freetext")
        }

        function place(win, kind) {
            switch (kind) {
            case "stamp":
                return placeStamp(win)
            case "highlight":
                return placeHighlight(win)
            default:
                return placeTyped(win, kind, 200, 300, "first")
            }
        }

        function settled(win, kind) {
            if (win.tool !== "select")
                win.useTool("select")
            tryVerify(() => win.view.selectedAnnot.type === kind, 10000, "selected: " + win.view.selectedAnnot.type)
            const bar = barOf(win)
            tryVerify(() => bar.visible)
            waitForRendering(win.contentItem)
            return win.view.selectedAnnot
        }

        function saveCopy(name) {
            const target = harness.freshPath(name)
            saveFinished.clear()
            verify(App.saveCurrentAs(App.fileUrl(target)))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            return target
        }

        // The annotation dictionaries of a subtype that the saved file's
        // pages hold (an incremental save keeps dropped ones as objects).
        function savedAnnots(path, subtype) {
            const objects = JSON.parse(harness.runTool("qpdf", ["--json=2", "--json-key=qpdf", path])).qpdf[1]
            const resolved = value => typeof value === "string" && value.endsWith(" R")
                                      ? objects["obj:" + value].value : value
            const found = []
            for (const key in objects) {
                const page = objects[key].value
                if (!page || page["/Type"] !== "/Page" || !page["/Annots"])
                    continue
                for (const ref of resolved(page["/Annots"])) {
                    const annot = resolved(ref)
                    if (annot["/Subtype"] === subtype)
                        found.push(annot)
                }
            }
            return found
        }

        // Moves the view so that the selected annotation's top stands at
        // view y, within slack.
        function scrollAnnotTo(win, y, slack) {
            const view = win.view
            view.contentY = view.contentY + view.selectedAnnotBounds.y - y
            tryVerify(() => Math.abs(view.selectedAnnotBounds.y - y) <= (slack || 0), 3000,
                      "at " + view.selectedAnnotBounds.y)
        }

        // ---- What each kind gets

        function test_partsForEachKind_data() {
            const turns = ["annotLabel", "annotTurnLeft", "annotTurnRight", "annotDivider", "annotDelete"]
            const swatchRow = count => ["annotLabel", ...Array(count).fill("annotSwatch"), "annotDivider"]
            return [
                {tag: "image stamp", kind: "stamp", parts: turns, colors: []},
                {tag: "highlight", kind: "highlight", parts: [...swatchRow(4), "annotDelete"],
                 colors: Theme.highlightColors.slice(0, 4)},
                {tag: "note", kind: "note", parts: [...swatchRow(5), "annotEdit", "annotDelete"],
                 colors: Theme.inkColors.slice(0, 5)},
                {tag: "text box", kind: "freetext", parts: [...swatchRow(5), "annotEdit", "annotDelete"],
                 colors: Theme.inkColors.slice(0, 5)},
            ]
        }

        // Label, turn buttons or swatches, the divider, the edit button for
        // notes and text boxes, delete; each control named for the screen
        // reader, each swatch by its own colour's name.
        function test_partsForEachKind(data) {
            const win = openWindow()
            const annot = place(win, data.kind)
            compare(shownParts(win), data.parts)
            const label = part(win, "annotLabel")
            verify(annot.label !== "")
            compare(label.text, annot.label)
            compare(label.textFormat, Text.PlainText)
            const shown = swatches(win)
            compare(shown.map(s => s.modelData), data.colors)
            const names = shown.map(s => s.Accessible.name)
            for (const name of names)
                verify(name !== "" && !name.startsWith("#"), name)
            compare(new Set(names).size, names.length)
            for (const name of ["annotTurnLeft", "annotTurnRight", "annotEdit", "annotDelete"]) {
                const button = part(win, name)
                if (button.visible)
                    verify(button.Accessible.name !== "", name)
            }
        }

        // A swatch grows while the pointer rests on it, also after its click.
        function test_swatchGrowsWhenHovered() {
            const win = openWindow()
            placeTyped(win, "note", 200, 300, "first")
            const swatch = swatches(win)[1]
            const dot = swatch.contentItem.children[0]
            compare(dot.width, 16)
            mouseMove(swatch, swatch.width / 2, swatch.height / 2)
            tryCompare(dot, "width", 18)
            compare(dot.height, 18)
            // The edit replaces the view's map, not the swatch under the
            // pointer: it stays grown.
            mouseClick(swatch)
            tryVerify(() => sameColor(win.view.selectedAnnot.color, Theme.inkColors[1]))
            compare(swatches(win)[1], swatch)
            compare(dot.width, 18)
        }

        // ---- Where it stands

        function test_besideATurnablePicture_data() {
            return [
                {tag: "below, room to spare", bottomGap: 300, below: true},
                {tag: "below, a pixel to spare", bottomGap: 55, below: true},
                {tag: "above, a pixel short", bottomGap: 53, below: false},
                {tag: "above, past the page", bottomGap: -20, below: false},
            ]
        }

        // Below the picture, clear of its turn handle above, while the whole
        // bar ends inside the page; otherwise 48 pixels over the picture.
        function test_besideATurnablePicture(data) {
            const win = openWindow()
            placeStamp(win)
            const bar = barOf(win)
            // The bar's edge is a pixel away: float rounding can't cross it.
            scrollAnnotTo(win, win.docPage.height - data.bottomGap - win.view.selectedAnnotBounds.height, 0.01)
            const r = win.view.selectedAnnotBounds
            compare(bar.y, data.below ? r.y + r.height + 14 : r.y - 88)
            compare(bar.x, r.x + r.width / 2 - bar.width / 2)
        }

        function test_besideOtherAnnotations_data() {
            return [
                {tag: "top at 56: below", top: 56, below: true},
                {tag: "top at 57: above", top: 57, below: false},
                {tag: "top out of sight above: below", top: -200, below: true},
            ]
        }

        // Above the annotation when its top lies more than 56 pixels below
        // the page's top, else under it; it follows the scrolled page.
        function test_besideOtherAnnotations(data) {
            const win = openWindow()
            placeTyped(win, "note", 200, 300, "first")
            scrollAnnotTo(win, data.top)
            const r = win.view.selectedAnnotBounds
            const bar = barOf(win)
            verify(bar.visible)
            compare(bar.y, data.below ? r.y + r.height + 12 : r.y - 52)
        }

        function test_keptInsideThePage_data() {
            return [
                {tag: "near the left edge", windowWidth: 1200, noteX: 100, annotX: 20, keptLeft: true},
                {tag: "near the right edge", windowWidth: 1200, noteX: 450, annotX: -30, keptLeft: false},
                {tag: "page narrower than the bar", windowWidth: 780, noteX: 100, narrow: true, keptLeft: true},
            ]
        }

        // At least 8 pixels from the page's left edge and 16 from the right
        // edge of what the properties panel leaves open; the left limit wins
        // where the page has room for neither.
        function test_keptInsideThePage(data) {
            const win = openWindow(data.windowWidth)
            if (data.narrow) {
                win.leftPanelOpen = true
                waitForRendering(win.contentItem)
            }
            placeTyped(win, "note", data.noteX, 300, "first")
            const bar = barOf(win)
            const page = win.docPage
            const view = win.view
            verify(view.coveredRight > 0)
            const open = page.width - view.coveredRight
            if (data.narrow) {
                tryVerify(() => open < bar.width + 24, 3000, "open " + open + ", bar " + bar.width)
            } else {
                // Wider than the view, so the page can be carried sideways.
                view.zoomTo(2.5, false)
                waitForRendering(win.contentItem)
                const wanted = data.annotX >= 0 ? data.annotX : open + data.annotX
                view.contentX = view.contentX + view.selectedAnnotBounds.x - wanted
                tryVerify(() => Math.abs(view.selectedAnnotBounds.x - wanted) < 1e-9)
            }
            tryCompare(bar, "x", data.keptLeft ? 8 : open - bar.width - 16)
        }

        function test_emptyBoundsShowNoBar_data() {
            return [
                {tag: "zero width", width: 0, shown: false},
                {tag: "forty points", width: 40, shown: true},
            ]
        }

        // An annotation whose rectangle has no width, picked from the
        // comment list (a click on the page finds nothing without a width),
        // is selected without a bar.
        function test_emptyBoundsShowNoBar(data) {
            const objects = [
                "<< /Type /Catalog /Pages 2 0 R >>",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R] >>",
                "<< /Type /Annot /Subtype /Square /Rect [200 400 " + (200 + data.width) + " 460] /C [1 0 0] >>"
            ]
            const win = openWindow(1200, harness.writeObjectsPdf("flat-" + data.width + ".pdf", objects))
            win.leftPanel = "comments"
            win.leftPanelOpen = true
            let list = null
            tryVerify(() => (list = findChild(win, "commentList")) !== null && list.count === 1, 5000)
            // The row's card is made when the list lays out, after its count.
            let card = null
            tryVerify(() => (card = list.itemAtIndex(0)) !== null && card.height > 0, 5000)
            waitForRendering(win.contentItem)
            mouseClick(card, 20, 12)
            tryCompare(win.view.selectedAnnot, "type", "square")
            waitForRendering(win.contentItem)
            compare(win.view.selectedAnnotBounds.width > 0, data.shown)
            compare(barOf(win).visible, data.shown)
        }

        // ---- What the buttons do

        function test_turn_data() {
            return [
                {tag: "left", button: "annotTurnLeft", angle: -15},
                {tag: "right", button: "annotTurnRight", angle: 15},
            ]
        }

        // A turn by 15 degrees each way, in the view's map and in the
        // document's; twice adds up.
        function test_turn(data) {
            const win = openWindow()
            const annot = placeStamp(win)
            compare(annot.rotation, 0)
            mouseClick(part(win, data.button))
            tryCompare(win.view.selectedAnnot, "rotation", data.angle)
            compare(App.current.annots.annotInfo(annot.page, annot.id).rotation, data.angle)
            verify(barOf(win).visible)
            mouseClick(part(win, data.button))
            tryCompare(win.view.selectedAnnot, "rotation", 2 * data.angle)
            compare(App.current.annots.annotInfo(annot.page, annot.id).rotation, 2 * data.angle)
        }

        function test_swatchColors_data() {
            return [
                {tag: "highlight", kind: "highlight", subtype: "/Highlight", swatch: 2, color: [0.435, 0.827, 1]},
                {tag: "note", kind: "note", subtype: "/Text", swatch: 1, color: [0.239, 0.353, 0.996]},
            ]
        }

        // A swatch writes its colour as the annotation's /C, one undoable
        // step, and the bar stays.
        function test_swatchColors(data) {
            const win = openWindow()
            place(win, data.kind)
            const steps = App.current.undoPosition()
            const swatch = swatches(win)[data.swatch]
            const color = swatch.modelData
            mouseClick(swatch)
            tryVerify(() => sameColor(win.view.selectedAnnot.color, color))
            compare(App.current.undoPosition(), steps + 1)
            verify(barOf(win).visible)
            const saved = savedAnnots(saveCopy("colour.pdf"), data.subtype)
            compare(saved.length, 1)
            const c = saved[0]["/C"]
            compare(c.length, 3)
            for (let k = 0; k < 3; ++k)
                fuzzyCompare(c[k], data.color[k], 0.003)
        }

        // A text box's swatch colours its words.
        function test_swatchColorsTextBoxWords() {
            const win = openWindow()
            placeTyped(win, "freetext", 200, 300, "first")
            mouseClick(swatches(win)[2])
            tryVerify(() => sameColor(win.view.selectedAnnot.color, Theme.inkColors[2]))
            const saved = savedAnnots(saveCopy("words.pdf"), "/FreeText")
            compare(saved.length, 1)
            const da = saved[0]["/DA"].replace(/^u:/, "")
            const rgb = da.match(/([0-9.]+) ([0-9.]+) ([0-9.]+) rg/)
            verify(rgb, da)
            fuzzyCompare(Number(rgb[1]), 0.863, 0.003)
            fuzzyCompare(Number(rgb[2]), 0.149, 0.003)
            fuzzyCompare(Number(rgb[3]), 0.149, 0.003)
        }

        function test_editContents_data() {
            return [
                {tag: "note", tool: "note", subtype: "/Text"},
                {tag: "text box", tool: "freetext", subtype: "/FreeText"},
            ]
        }

        // The pencil opens the text box under the bar on the annotation's
        // words; the bar hides meanwhile, and the words written come back in
        // the saved file.
        function test_editContents(data) {
            const win = openWindow()
            placeTyped(win, data.tool, 200, 300, "first")
            const bar = barOf(win)
            const barX = bar.x
            const barBottom = bar.y + bar.height
            mouseClick(part(win, "annotEdit"))
            const editor = editorOf(win)
            tryVerify(() => editor.visible)
            compare(editor.kind, "annotcontents-external")
            compare(editor.x, barX)
            compare(editor.y, barBottom + 6)
            compare(editor.fontPx, 14)
            const area = pagePart(win.docPage, "textEditorArea")
            compare(area.text, "first")
            verify(area.activeFocus)
            verify(!bar.visible)
            // Where the bar stood, while hidden.
            compare(bar.x, barX)
            type("second")
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            tryVerify(() => !editor.visible)
            tryVerify(() => bar.visible)
            compare(win.view.selectedAnnot.contents, "second")
            const saved = savedAnnots(saveCopy("edited.pdf"), data.subtype)
            compare(saved.length, 1)
            compare(saved[0]["/Contents"].replace(/^u:/, ""), "second")
        }

        function test_delete_data() {
            return [
                {tag: "image stamp", kind: "stamp", subtype: "/Stamp"},
                {tag: "highlight", kind: "highlight", subtype: "/Highlight"},
                {tag: "note", kind: "note", subtype: "/Text"},
            ]
        }

        // Delete takes the annotation away with the bar, as one undoable
        // step; the saved file's pages hold none.
        function test_delete(data) {
            const win = openWindow()
            const annot = place(win, data.kind)
            const steps = App.current.undoPosition()
            mouseClick(part(win, "annotDelete"))
            tryVerify(() => !barOf(win).visible)
            compare(win.view.selectedAnnot.id, undefined)
            compare(App.current.annots.annotInfo(annot.page, annot.id), {})
            compare(App.current.undoPosition(), steps + 1)
            compare(savedAnnots(saveCopy("after.pdf"), data.subtype).length, 0)
        }

        // ---- When it hides

        // While any text box is open the bar hides, and it comes back when
        // the box closes on a still selected annotation.
        function test_hiddenWhileTextBoxOpen() {
            const win = openWindow()
            win.useTool("note")
            waitForRendering(win.contentItem)
            clickPage(win, 200, 300)
            const editor = editorOf(win)
            tryVerify(() => editor.visible)
            compare(editor.kind, "note")
            const bar = barOf(win)
            compare(win.view.selectedAnnot.type, "note")
            verify(win.view.selectedAnnotBounds.width > 0)
            verify(!bar.visible)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !editor.visible)
            compare(win.view.selectedAnnot.type, "note")
            tryVerify(() => bar.visible)
        }

        // The pages mode hides the view, and the bar with it; back in the
        // view mode it shows again.
        function test_hiddenInPagesMode() {
            const win = openWindow()
            placeStamp(win)
            const bar = barOf(win)
            win.setMode("pages")
            tryVerify(() => !win.view.visible)
            // Still selected, yet not shown.
            compare(win.view.selectedAnnot.type, "stamp")
            verify(!bar.visible)
            win.setMode("view")
            tryVerify(() => bar.visible)
        }
    }
}

import QtQuick
import QtTest
import Kestrel
import "fixtures/stampedText.js" as Stamped

// The watermark dialog in the real window on the real App and engine: what
// it stamps, read back from a saved copy with poppler's and qpdf's tools;
// its preview and value labels; the button that blank text turns off; the
// values kept over Cancel; the document it took at the opening, for the
// edit and for the toast's undo; the toast of a failure; its closing with
// the tab.
Item {
    id: root

    width: 400
    height: 300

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
        name: "WatermarkDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
        }

        // A shown window on the files, the last one current, and its
        // watermark dialog.
        function openWindow(paths) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1200
            win.visible = true
            for (const path of paths)
                verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => win.watermarkDialog !== null)
            return win
        }

        function piece(win, name) {
            const found = findChild(win.watermarkDialog.contentItem, name)
                          || findChild(win.watermarkDialog, name)
            verify(found, name)
            return found
        }

        function openDialog(win) {
            win.watermarkDialog.open()
            tryCompare(win.watermarkDialog, "opened", true)
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // The stamp runs on a worker: its end is the toast that follows the
        // one of its progress.
        function stamped(win) {
            tryVerify(() => toastOf(win) !== null && toastOf(win).message !== ""
                      && !toastOf(win).message.endsWith("%"), 20000)
        }

        // The current document saved to a fresh file, through the App.
        function saveCopy(name) {
            const target = harness.freshPath(name)
            saveFinished.clear()
            verify(App.saveCurrentAs(App.fileUrl(target)))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            return target
        }

        // The /ca values of every ExtGState in the file.
        function fillOpacities(path) {
            const objects = JSON.parse(harness.runTool("qpdf", ["--json=2", "--json-key=qpdf", path])).qpdf[1]
            const found = []
            const walk = value => {
                if (value === null || typeof value !== "object")
                    return
                if (!Array.isArray(value) && typeof value["/ca"] === "number")
                    found.push(value["/ca"])
                for (const key in value)
                    walk(value[key])
            }
            for (const key in objects)
                walk(objects[key])
            return found
        }

        // Three pages of 612 x 792 points with a line of text each, the
        // file name given.
        function threePages(name) {
            return harness.writeNumberedPdf(name, 3, "Body ")
        }

        // The default text at 72 points and 45 degrees lands on every page
        // with its centre on the page's centre, at the opacity chosen, and
        // the toast offers to take it back.
        function test_stampsEveryPageCentred() {
            const win = openWindow([threePages("centred.pdf")])
            openDialog(win)
            compare(piece(win, "wmText").text, "대외비")
            compare(piece(win, "wmSize").value, 72)
            compare(piece(win, "wmAngle").value, 45)
            compare(piece(win, "wmOpacity").value, 0.18)
            mouseClick(piece(win, "wmApply"))
            tryCompare(win.watermarkDialog, "visible", false)
            stamped(win)
            compare(toastOf(win).message, "워터마크를 넣었습니다")
            compare(toastOf(win).actionText, "되돌리기")
            compare(App.current.undoLabel, "워터마크")
            const saved = saveCopy("centred-out.pdf")
            const pages = Stamped.linesOf(harness, saved)
            compare(pages.length, 3)
            for (let i = 0; i < 3; ++i) {
                const marks = pages[i].lines.filter(l => l.text === "대외비")
                compare(marks.length, 1, "page " + (i + 1) + ": " + JSON.stringify(pages[i].lines))
                const l = marks[0]
                verify(Math.abs((l.x0 + l.x1) / 2 - pages[i].width / 2) <= 7.2, JSON.stringify(l))
                verify(Math.abs((l.y0 + l.y1) / 2 - pages[i].height / 2) <= 7.2, JSON.stringify(l))
                // Turned: as tall as it is wide, not one line high.
                verify(l.y1 - l.y0 > 100, JSON.stringify(l))
            }
            const opacities = fillOpacities(saved)
            verify(opacities.some(ca => Math.abs(ca - 0.18) < 1e-4), JSON.stringify(opacities))
        }

        // The preview's letters are the size times 0.28, cut to a whole
        // pixel; the label shows the size to the nearest point.
        function test_previewAndLabel_data() {
            return [
                {tag: "72", size: 72, pixels: 20, label: "72 pt"},
                {tag: "30", size: 30, pixels: 8, label: "30 pt"},
                {tag: "24", size: 24, pixels: 6, label: "24 pt"},
                {tag: "160", size: 160, pixels: 44, label: "160 pt"},
                {tag: "72.6", size: 72.6, pixels: 20, label: "73 pt"},
                {tag: "72.5", size: 72.5, pixels: 20, label: "73 pt"}
            ]
        }

        function test_previewAndLabel(data) {
            const win = openWindow([threePages("preview.pdf")])
            openDialog(win)
            piece(win, "wmSize").value = data.size
            compare(piece(win, "wmPreview").font.pixelSize, data.pixels)
            compare(piece(win, "wmSizeValue").text, data.label)
        }

        // Blank text turns the button off; spaces around a word stay in
        // what is stamped (the word moves off the centre by half the
        // leading spaces' width), and a fractional size reaches the engine
        // as it is.
        function test_textAsTyped() {
            const win = openWindow([threePages("typed.pdf")])
            openDialog(win)
            const field = piece(win, "wmText")
            const button = piece(win, "wmApply")
            field.text = "   "
            verify(!button.enabled)
            field.text = " \t"
            verify(!button.enabled)
            field.text = "      X"
            verify(button.enabled)
            piece(win, "wmAngle").value = 0
            piece(win, "wmSize").value = 72.6
            mouseClick(button)
            tryCompare(win.watermarkDialog, "visible", false)
            stamped(win)
            const saved = saveCopy("typed-out.pdf")
            const page = Stamped.linesOf(harness, saved)[0]
            const line = page.lines.find(l => l.text.trim() === "X")
            verify(line, JSON.stringify(page.lines))
            const x = line.chars.find(c => c.c === "X")
            verify((x.x0 + x.x1) / 2 - page.width / 2 > 36, JSON.stringify(line))
            const content = harness.runTool("sh", ["-c", "qpdf --qdf --object-streams=disable \"$1\" - | grep -a ' Tm'",
                                                   "sh", saved])
            verify(/^72\.6 0 0 -72\.6 /m.test(content), content)
        }

        // Dragging the angle slider stops only at multiples of 5.
        function test_angleSteps() {
            const win = openWindow([threePages("angle.pdf")])
            openDialog(win)
            const slider = piece(win, "wmAngle")
            for (const fraction of [0.13, 0.37, 0.61, 0.98]) {
                mouseClick(slider, slider.leftPadding + slider.availableWidth * fraction, slider.height / 2)
                verify(slider.value % 5 === 0, String(slider.value))
                compare(piece(win, "wmAngleValue").text, slider.value + "°")
            }
            slider.value = 45
            slider.increase()
            compare(slider.value, 50)
        }

        // The grey swatch takes the ring and recolours the preview.
        function test_greySwatch() {
            const win = openWindow([threePages("grey.pdf")])
            openDialog(win)
            const row = piece(win, "wmSwatches")
            const swatches = []
            for (let i = 0; i < row.children.length; ++i)
                if (row.children[i].c !== undefined)
                    swatches.push(row.children[i])
            compare(swatches.length, 5)
            const grey = swatches.find(s => Qt.colorEqual(s.c, "#6B7280"))
            verify(grey)
            verify(!grey.selected)
            mouseClick(grey)
            verify(Qt.colorEqual(win.watermarkDialog.color, "#6B7280"))
            compare(swatches.filter(s => s.selected), [grey])
            verify(Qt.colorEqual(piece(win, "wmPreview").color, "#6B7280"))
            win.watermarkDialog.color = "#DC2626"
        }

        // Cancel leaves the document as it was; the next opening shows the
        // values changed before it.
        function test_cancelKeepsValues() {
            const win = openWindow([threePages("cancel.pdf")])
            const doc = App.current
            openDialog(win)
            piece(win, "wmText").text = "초안"
            piece(win, "wmSize").value = 100
            piece(win, "wmOpacity").value = 0.5
            piece(win, "wmAngle").value = 30
            mouseClick(piece(win, "wmCancel"))
            tryCompare(win.watermarkDialog, "visible", false)
            verify(!doc.canUndo)
            verify(!doc.modified)
            openDialog(win)
            compare(piece(win, "wmText").text, "초안")
            compare(piece(win, "wmSize").value, 100)
            compare(piece(win, "wmOpacity").value, 0.5)
            compare(piece(win, "wmAngle").value, 30)
            compare(piece(win, "wmOpacityValue").text, "50%")
        }

        // Opened on one tab, applied after another became current: the
        // first document is stamped and the toast's undo takes it back
        // there in one step, the other untouched throughout.
        function test_staysWithItsDocument() {
            const first = threePages("first.pdf")
            const second = threePages("second.pdf")
            const win = openWindow([first, second])
            App.currentIndex = 0
            const doc = App.current
            compare(doc.filePath, first)
            openDialog(win)
            App.currentIndex = 1
            const other = App.current
            verify(other !== doc)
            mouseClick(piece(win, "wmApply"))
            tryCompare(win.watermarkDialog, "visible", false)
            stamped(win)
            verify(doc.canUndo)
            verify(!other.canUndo)
            compare(toastOf(win).actionText, "되돌리기")
            toastOf(win).action()
            verify(!doc.canUndo)
            verify(!other.canUndo)
            App.currentIndex = 0
            for (const page of Stamped.linesOf(harness, saveCopy("first-undone.pdf")))
                verify(!page.lines.some(l => l.text === "대외비"), JSON.stringify(page.lines))
        }

        // An engine that refuses the write (a page's XObject resources are
        // a number) leaves the document as it was, and the toast says why.
        function test_failureToastsTheReason() {
            const page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject 4 >> >>"
            const bad = harness.writeObjectsPdf("refused.pdf", ["<< /Type /Catalog /Pages 2 0 R >>",
                                                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page])
            const win = openWindow([bad])
            const doc = App.current
            openDialog(win)
            mouseClick(piece(win, "wmApply"))
            tryCompare(win.watermarkDialog, "visible", false)
            stamped(win)
            verify(!doc.canUndo)
            verify(doc.lastError() !== "")
            compare(toastOf(win).message, doc.lastError())
            compare(toastOf(win).actionText, "")
        }

        // Closing the document's tab closes the open dialog.
        function test_closesWithItsTab() {
            const win = openWindow([threePages("closing.pdf")])
            openDialog(win)
            App.closeDocument(0, true)
            tryCompare(win.watermarkDialog, "visible", false)
            compare(win.watermarkDialog.holdsDocument, false)
        }
    }
}

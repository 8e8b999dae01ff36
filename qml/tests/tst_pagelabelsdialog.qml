import QtQuick
import QtTest
import Kestrel

// The page-labels dialog in the real window on the real engine: the rows it
// reads from a file, the labels it previews, what Apply and "모두 지우기"
// write (read back with mutool from a saved copy), and a file with more
// ranges than the dialog edits row by row.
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
        name: "PageLabelsDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            App.language = "ko"
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
        }

        // ---- Fixtures

        // count empty pages labelled by the number tree's entries, e.g.
        // "0 << /S /r >> 4 << /S /D >>"; none without entries.
        function labelledPdf(name, count, nums) {
            return harness.writePagesPdf(name, count, nums ? "/PageLabels << /Nums [" + nums + "] >>" : "")
        }

        // ---- Helpers

        function openWindow(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1400
            win.height = 900
            win.visible = true
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.contentHeight > 0)
            tryVerify(() => win.pageLabelsDialog !== null)
            return win
        }

        function openDialog(win) {
            const dialog = win.pageLabelsDialog
            dialog.openFor()
            tryCompare(dialog, "opened", true)
            tryCompare(dialog, "loaded", true, 20000)
            return dialog
        }

        function part(dialog, name) {
            const found = findChild(dialog, name)
            verify(found, name)
            return found
        }

        // The controls of a row, its delegate made on the spot.
        function rowControl(dialog, index, name) {
            const list = part(dialog, "labelRangeList")
            list.positionViewAtIndex(index, ListView.Contain)
            const item = list.itemAtIndex(index)
            verify(item, "row " + index)
            return part(item, name)
        }

        function preview(dialog) {
            return part(dialog, "labelPreview").text
        }

        function rows(dialog) {
            const shown = []
            for (let i = 0; i < dialog.ranges.count; ++i) {
                const row = dialog.ranges.get(i)
                shown.push([row.start, row.style, row.first, row.prefix])
            }
            return shown
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function chooseStyle(dialog, index, style) {
            const box = rowControl(dialog, index, "labelStyle")
            const entry = dialog.styles.findIndex(s => s.s === style)
            box.currentIndex = entry
            box.activated(entry)
        }

        function setStart(dialog, index, start) {
            const box = rowControl(dialog, index, "labelStart")
            box.value = start
            box.valueModified()
        }

        // The current document saved to a fresh file; mutool's view of its
        // page labels.
        function savedLabels(name) {
            const path = harness.freshPath(name)
            saveFinished.clear()
            verify(App.saveCurrentAs(App.fileUrl(path), {}))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            return harness.runTool("mutool", ["show", path, "trailer/Root/PageLabels"])
        }

        function sequence(from, to) {
            const list = []
            for (let n = from; n <= to; ++n)
                list.push(String(n))
            return list.join(", ")
        }

        // ---- Loading and the preview

        function test_preview_data() {
            return [
                {tag: "roman front matter, then decimal", pages: 20, nums: "0 << /S /r >> 4 << /S /D >>",
                 rows: [[1, "r", 1, ""], [5, "D", 1, ""]],
                 text: "i, ii, iii, iv, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, … 16"},
                {tag: "14 pages, no ellipsis", pages: 14, nums: "", rows: [[1, "D", 1, ""]], text: sequence(1, 14)},
                {tag: "15 pages, the last after the ellipsis", pages: 15, nums: "", rows: [[1, "D", 1, ""]],
                 text: sequence(1, 14) + ", … 15"},
                {tag: "letters with a prefix from page 3", pages: 5, nums: "2 << /S /A /P (App-) >>",
                 rows: [[3, "A", 1, "App-"]], text: "1, 2, App-A, App-B, App-C"},
                {tag: "prefix only", pages: 3, nums: "0 << /P (Cover) >>", rows: [[1, "", 1, "Cover"]],
                 text: "Cover, Cover, Cover"},
                {tag: "a first number", pages: 3, nums: "0 << /S /R /St 1994 >>", rows: [[1, "R", 1994, ""]],
                 text: "MCMXCIV, MCMXCV, MCMXCVI"},
                // Past the 32-bit range by the third page, as the engine counts.
                {tag: "a first number near the 32-bit end", pages: 3, nums: "0 << /S /D /St 2147483646 >>",
                 rows: [[1, "D", 2147483646, ""]], text: "2147483646, 2147483647, 2147483648"},
                // A prefix is shown as written, not read as markup.
                {tag: "markup in a prefix", pages: 1, nums: "0 << /S /D /P (<b>x</b>) >>",
                 rows: [[1, "D", 1, "<b>x</b>"]], text: "<b>x</b>1"}
            ]
        }

        function test_preview(data) {
            const win = openWindow(labelledPdf("labels.pdf", data.pages, data.nums))
            const dialog = openDialog(win)
            compare(rows(dialog), data.rows)
            compare(preview(dialog), data.text)
            compare(part(dialog, "labelPreview").textFormat, Text.PlainText)
            compare(part(dialog, "labelsRemoveAll").enabled, data.nums !== "")
            verify(part(dialog, "labelsApply").enabled)
        }

        // A fresh document: one default row that cannot be deleted; a second
        // row can, and deleting it makes the first undeletable again.
        function test_default_row_and_delete() {
            const win = openWindow(labelledPdf("plain.pdf", 8, ""))
            const dialog = openDialog(win)
            compare(rows(dialog), [[1, "D", 1, ""]])
            verify(!part(dialog, "labelsRemoveAll").enabled)
            verify(!rowControl(dialog, 0, "labelRemove").enabled)
            mouseClick(part(dialog, "labelAddRange"))
            compare(rows(dialog), [[1, "D", 1, ""], [2, "D", 1, ""]])
            verify(rowControl(dialog, 0, "labelRemove").enabled)
            mouseClick(rowControl(dialog, 0, "labelRemove"))
            compare(rows(dialog), [[2, "D", 1, ""]])
            verify(!rowControl(dialog, 0, "labelRemove").enabled)
            compare(preview(dialog), "1, 1, 2, 3, 4, 5, 6, 7")
        }

        // ---- Adding a range

        function test_add_range_data() {
            return [
                {tag: "moved past a row at the page in view", pages: 20, nums: "0 << /S /D >> 4 << /S /r >>",
                 page: 4, added: 6, duplicate: false},
                {tag: "on the last page, held by a row", pages: 20, nums: "0 << /S /D >> 19 << /S /r >>",
                 page: 19, added: 20, duplicate: true},
                {tag: "a free page in view", pages: 20, nums: "0 << /S /D >>", page: 9, added: 10, duplicate: false}
            ]
        }

        function test_add_range(data) {
            const win = openWindow(labelledPdf("add.pdf", data.pages, data.nums))
            win.view.goToPage(data.page, -1, false)
            tryCompare(win.view, "currentPage", data.page)
            const dialog = openDialog(win)
            mouseClick(part(dialog, "labelAddRange"))
            compare(dialog.ranges.get(dialog.ranges.count - 1).start, data.added)
            compare(part(dialog, "labelsApply").enabled, !data.duplicate)
            compare(preview(dialog) === "시작 쪽이 같은 구간이 있습니다.", data.duplicate)
            compare(part(dialog, "labelPreview").color, data.duplicate ? Theme.danger : Theme.textSecondary)
        }

        // ---- Applying and removing

        // Rows entered with the controls are stored, read back by mutool
        // from a saved copy, undone from the toast, and removed again.
        function test_apply_save_and_remove() {
            const win = openWindow(labelledPdf("apply.pdf", 20, ""))
            const doc = App.current
            win.view.goToPage(4, -1, false)
            tryCompare(win.view, "currentPage", 4)
            let dialog = openDialog(win)
            chooseStyle(dialog, 0, "r")
            mouseClick(part(dialog, "labelAddRange"))
            compare(rows(dialog), [[1, "r", 1, ""], [5, "D", 1, ""]])
            mouseClick(part(dialog, "labelsApply"))
            tryCompare(dialog, "visible", false)
            compare(toastOf(win).message, "쪽 번호 체계를 바꿨습니다")
            compare([doc.labels.pageLabel(0), doc.labels.pageLabel(3), doc.labels.pageLabel(4),
                     doc.labels.pageLabel(19)], ["i", "iv", "1", "16"])

            // The toast's undo takes the labels off the document it was given.
            mouseClick(findChild(toastOf(win), "toastAction"))
            verify(!doc.labels.hasPageLabels)
            doc.redo()
            verify(doc.labels.hasPageLabels)

            const shown = savedLabels("applied.pdf")
            verify(/\/Nums\s*\[\s*0\s*<<\s*\/S\s*\/r\s*>>\s*4\s*<<\s*\/S\s*\/D\s*>>\s*\]/.test(shown), shown)

            dialog = openDialog(win)
            compare(rows(dialog), [[1, "r", 1, ""], [5, "D", 1, ""]])
            verify(part(dialog, "labelsRemoveAll").enabled)
            mouseClick(part(dialog, "labelsRemoveAll"))
            tryCompare(dialog, "visible", false)
            compare(toastOf(win).message, "쪽 번호 체계를 지웠습니다")
            verify(!doc.labels.hasPageLabels)
            compare(doc.labels.pageLabelRanges(), [])
            verify(!/\/Nums/.test(savedLabels("removed.pdf")))
        }

        // Rows out of order are stored sorted; the dialog keeps their order.
        function test_out_of_order_rows() {
            const win = openWindow(labelledPdf("order.pdf", 12, ""))
            const doc = App.current
            const dialog = openDialog(win)
            setStart(dialog, 0, 9)
            chooseStyle(dialog, 0, "R")
            win.view.goToPage(2, -1, false)
            tryCompare(win.view, "currentPage", 2)
            mouseClick(part(dialog, "labelAddRange"))
            chooseStyle(dialog, 1, "a")
            const prefix = rowControl(dialog, 1, "labelPrefix")
            prefix.forceActiveFocus()
            keyClick(Qt.Key_X)
            keyClick(Qt.Key_Minus)
            compare(rows(dialog), [[9, "R", 1, ""], [3, "a", 1, "x-"]])
            compare(preview(dialog), "1, 2, x-a, x-b, x-c, x-d, x-e, x-f, I, II, III, IV")
            mouseClick(part(dialog, "labelsApply"))
            tryCompare(dialog, "visible", false)
            compare(rows(dialog), [[9, "R", 1, ""], [3, "a", 1, "x-"]])
            const stored = doc.labels.pageLabelRanges().map(r => [r.start, r.style, r.first, r.prefix])
            compare(stored.slice(-2), [[2, "a", 1, "x-"], [8, "R", 1, ""]])
            compare([doc.labels.pageLabel(2), doc.labels.pageLabel(8)], ["x-a", "I"])
        }

        // Cancelled edits are gone at the next opening.
        function test_cancel_and_reopen() {
            const win = openWindow(labelledPdf("cancel.pdf", 6, "0 << /S /r >> 2 << /S /D /P (B-) >>"))
            const doc = App.current
            let dialog = openDialog(win)
            setStart(dialog, 1, 4)
            mouseClick(part(dialog, "labelAddRange"))
            mouseClick(part(dialog, "labelsCancel"))
            tryCompare(dialog, "visible", false)
            compare(doc.labels.pageLabel(2), "B-1")
            dialog = openDialog(win)
            compare(rows(dialog), [[1, "r", 1, ""], [3, "D", 1, "B-"]])
        }

        // ---- Many ranges

        function test_many_ranges_data() {
            return [
                {tag: "500, edited row by row", count: 500, tooMany: false},
                {tag: "501, too many", count: 501, tooMany: true},
                {tag: "100000, too many", count: 100000, tooMany: true}
            ]
        }

        // One range a page, each numbered from its page.
        function test_many_ranges(data) {
            const entries = []
            for (let i = 0; i < data.count; ++i)
                entries.push(i + " << /S /D /St " + (i + 1) + " >>")
            const win = openWindow(labelledPdf("many.pdf", data.count, entries.join(" ")))
            const doc = App.current
            compare(doc.labels.pageLabelRanges().length, data.count)
            // The ranges are read on a worker: the dialog opens before they come,
            // and nothing can be applied until then.
            win.pageLabelsDialog.openFor()
            verify(!win.pageLabelsDialog.loaded)
            verify(!part(win.pageLabelsDialog, "labelsApply").enabled)
            const dialog = openDialog(win)
            const message = part(dialog, "labelsTooMany")
            compare(message.visible, data.tooMany)
            compare(message.text, "구간이 너무 많아 여기서 고칠 수 없습니다. 모두 지운 뒤 다시 정하세요.")
            compare(part(dialog, "labelsApply").enabled, !data.tooMany)
            compare(part(dialog, "labelAddRange").visible, !data.tooMany)
            verify(part(dialog, "labelsRemoveAll").enabled)
            const list = part(dialog, "labelRangeList")
            compare(dialog.ranges.count, data.tooMany ? 0 : data.count)
            // Only the rows in sight have controls.
            verify(list.contentItem.children.length < 20, list.contentItem.children.length)
            if (!data.tooMany) {
                compare(preview(dialog), sequence(1, 14) + ", … 500")
                verify(!part(dialog, "labelAddRange").enabled)
                return
            }
            mouseClick(part(dialog, "labelsRemoveAll"))
            tryCompare(dialog, "visible", false)
            verify(!doc.labels.hasPageLabels)
        }

        // ---- The dialog's document

        // Apply reaches the document the dialog opened on, and the dialog
        // closes with that document's tab.
        function test_closes_with_its_tab() {
            const win = openWindow(labelledPdf("first.pdf", 4, ""))
            const first = App.current
            verify(App.openPath(labelledPdf("second.pdf", 4, "")))
            tryVerify(() => App.current !== first)
            const second = App.current
            App.currentIndex = App.indexOfDocument(first)
            tryCompare(App, "current", first)
            let dialog = openDialog(win)
            chooseStyle(dialog, 0, "r")
            // Another tab became current meanwhile.
            App.currentIndex = App.indexOfDocument(second)
            tryCompare(App, "current", second)
            mouseClick(part(dialog, "labelsApply"))
            tryCompare(dialog, "visible", false)
            compare([first.labels.pageLabel(1), second.labels.pageLabel(1)], ["ii", "2"])
            verify(!second.labels.hasPageLabels)

            // A plain open() reads the rows of the document it takes now.
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.document, second)
            compare(rows(dialog), [[1, "D", 1, ""]])
            dialog.close()
            tryCompare(dialog, "visible", false)

            App.currentIndex = App.indexOfDocument(first)
            tryCompare(App, "current", first)
            dialog = openDialog(win)
            App.closeDocument(App.indexOfDocument(first), true)
            tryCompare(dialog, "visible", false)
            compare(App.count, 1)
        }
    }
}

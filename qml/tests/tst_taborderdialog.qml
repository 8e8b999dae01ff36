import QtQuick
import QtTest
import Kestrel

// The tab order dialog in the real window over the real engine: the rows'
// arrows and the page outlines that follow them before the order is
// applied, page changes dropping unapplied moves, the order by position as
// one undo step, and the dialog kept to the document it was opened for.
Item {
    id: root

    width: 400
    height: 300

    // Three pages (300 x 400). Page 1 holds "a" (top right), "b" (bottom
    // left) and "c" (top left, in a's row), in that order; page 2 "solo";
    // page 3 no field.
    readonly property var formObjects: [
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R 7 0 R 8 0 R 9 0 R] "
            + "/DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 10 0 R >> >> >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [6 0 R 7 0 R 8 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [9 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /Rect [160 340 260 360] /DA (/Helv 10 Tf 0 g) /P 3 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (b) /Rect [20 100 120 120] /DA (/Helv 10 Tf 0 g) /P 3 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (c) /Rect [20 342 120 358] /DA (/Helv 10 Tf 0 g) /P 3 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (solo) /Rect [20 300 120 320] /DA (/Helv 10 Tf 0 g) /P 4 0 R "
            + "/F 4 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    ]

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "TabOrderDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function writeForm(name) {
            return harness.writeObjectsPdf(name, root.formObjects)
        }

        // The window on a fresh form, its dialog open on the page.
        function openDialog(page) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1100
            win.height = 800
            win.visible = true
            verify(App.openPath(writeForm("order.pdf")))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => win.tabOrderDialog !== null)
            win.tabOrderDialog.openFor(page)
            tryCompare(win.tabOrderDialog, "opened", true)
            return win
        }

        function part(win, name) {
            const item = findChild(win.tabOrderDialog.contentItem, name)
            verify(item, name)
            return item
        }

        function rowButton(win, row, name) {
            return findChild(part(win, "tabOrderRow" + row), name)
        }

        function shownNames(win) {
            return win.tabOrderDialog.fields.map(field => field.name)
        }

        function storedNames(doc, page) {
            return doc.forms.pageFields(page).map(field => field.name)
        }

        function overlayNames(win) {
            const byId = {}
            for (const field of win.doc.forms.pageFields(win.formOverlay.page))
                byId[field.id] = field.name
            return win.formOverlay.items.map(item => byId[item.id])
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // The first row cannot go up nor the last down, by button or call;
        // the page outlines carry the list's numbers.
        function test_openedOnAPage() {
            const win = openDialog(0)
            const dialog = win.tabOrderDialog
            compare(shownNames(win), ["a", "b", "c"])
            compare(dialog.subtitle, "1쪽 · Tab 키를 누르면 이 순서로 칸을 옮겨 다닙니다")
            compare(part(win, "tabOrderPage").text, "1쪽 / 3")
            compare([part(win, "tabOrderPrevious").enabled, part(win, "tabOrderNext").enabled], [false, true])
            compare([0, 1, 2].map(row => rowButton(win, row, "tabOrderUp").enabled), [false, true, true])
            compare([0, 1, 2].map(row => rowButton(win, row, "tabOrderDown").enabled), [true, true, false])
            dialog.move(0, -1)
            dialog.move(2, 1)
            compare(shownNames(win), ["a", "b", "c"])
            verify(!dialog.dirty)
            verify(!part(win, "tabOrderApply").enabled)
            compare(win.formOverlay.page, 0)
            compare(win.formOverlay.numbers, true)
            compare(overlayNames(win), ["a", "b", "c"])
        }

        // A move renumbers the page at once and keeps the moved row current;
        // moving back leaves the order to apply; applying stores it as one
        // undo step the toast takes back.
        function test_moveAndApply() {
            const win = openDialog(0)
            const dialog = win.tabOrderDialog
            const list = part(win, "tabOrderList")
            mouseClick(rowButton(win, 0, "tabOrderDown"))
            compare(shownNames(win), ["b", "a", "c"])
            compare(overlayNames(win), ["b", "a", "c"])
            compare(list.currentIndex, 1)
            verify(part(win, "tabOrderApply").enabled)
            mouseClick(rowButton(win, 1, "tabOrderUp"))
            compare(shownNames(win), ["a", "b", "c"])
            compare(list.currentIndex, 0)
            verify(dialog.dirty)
            verify(part(win, "tabOrderApply").enabled)
            compare(storedNames(win.doc, 0), ["a", "b", "c"])

            mouseClick(rowButton(win, 2, "tabOrderUp"))
            mouseClick(rowButton(win, 1, "tabOrderUp"))
            compare(shownNames(win), ["c", "a", "b"])
            mouseClick(part(win, "tabOrderApply"))
            compare(storedNames(win.doc, 0), ["c", "a", "b"])
            verify(!dialog.dirty)
            compare(win.doc.undoPosition(), 1)
            const toast = toastOf(win)
            compare(toast.message, "탭 순서를 바꿨습니다")
            toast.action()
            compare(storedNames(win.doc, 0), ["a", "b", "c"])
        }

        // Either arrow drops unapplied moves; the view follows the page; the
        // last page has no next one and a page without fields says so.
        function test_pageChange() {
            const win = openDialog(0)
            const dialog = win.tabOrderDialog
            dialog.move(0, 1)
            mouseClick(part(win, "tabOrderNext"))
            compare(dialog.pageNo, 1)
            compare(shownNames(win), ["solo"])
            verify(!dialog.dirty)
            verify(!part(win, "tabOrderByPosition").enabled)
            compare(win.formOverlay.page, 1)
            tryCompare(win.view, "currentPage", 1)
            mouseClick(part(win, "tabOrderPrevious"))
            compare(shownNames(win), ["a", "b", "c"])
            verify(!dialog.dirty)
            dialog.openFor(2)
            compare(dialog.fields, [])
            verify(part(win, "tabOrderEmpty").visible)
            verify(!part(win, "tabOrderList").visible)
            verify(!part(win, "tabOrderNext").enabled)
            verify(!part(win, "tabOrderByPosition").enabled)
            verify(!part(win, "tabOrderApply").enabled)
            compare(win.doc.undoPosition(), 0)
        }

        // Reading order is stored at once, unapplied moves dropped, and one
        // undo takes it back.
        function test_byPosition() {
            const win = openDialog(0)
            const dialog = win.tabOrderDialog
            dialog.move(1, 1)
            mouseClick(part(win, "tabOrderByPosition"))
            compare(storedNames(win.doc, 0), ["c", "a", "b"])
            compare(shownNames(win), ["c", "a", "b"])
            verify(!dialog.dirty)
            compare(win.doc.undoPosition(), 1)
            const toast = toastOf(win)
            compare(toast.message, "위에서 아래, 왼쪽에서 오른쪽 순서로 정렬했습니다")
            toast.action()
            compare(storedNames(win.doc, 0), ["a", "b", "c"])
        }

        function test_closing_data() {
            return [
                {tag: "its button", how: "button"},
                {tag: "Escape", how: "escape"},
                {tag: "another document opened", how: "open"},
                {tag: "a switch to another tab", how: "switch"},
                {tag: "its document closed", how: "close"}
            ]
        }

        // However it closes, the outlines go; a document that stops being
        // the current one takes the dialog and its moves with it, so no
        // order is applied to it or to another one.
        function test_closing(data) {
            const win = openDialog(0)
            const dialog = win.tabOrderDialog
            const doc = win.doc
            if (data.how === "switch") {
                verify(App.openPath(writeForm("other.pdf")))
                App.currentIndex = 0
                tryVerify(() => win.view !== null && win.view.contentHeight > 0)
                dialog.openFor(0)
                tryCompare(dialog, "opened", true)
            }
            dialog.move(0, 1)
            verify(win.formOverlay !== null)
            switch (data.how) {
            case "button": mouseClick(part(win, "tabOrderClose")); break
            case "escape": keyClick(Qt.Key_Escape); break
            case "open": verify(App.openPath(writeForm("other.pdf"))); break
            case "switch": App.currentIndex = 1; break
            case "close": App.closeDocument(0, true); break
            }
            compare(win.formOverlay, null)
            tryCompare(dialog, "visible", false)
            if (data.how !== "close") {
                compare(storedNames(doc, 0), ["a", "b", "c"])
                compare(doc.undoPosition(), 0)
            }
            for (let i = 0; i < App.count; ++i)
                compare(App.documentAt(i).undoPosition(), 0)
        }

        // Reopening outlines the view's page again, with the stored order.
        function test_reopenOnTheViewsPage() {
            const win = openDialog(0)
            const dialog = win.tabOrderDialog
            dialog.move(0, 1)
            dialog.close()
            compare(win.formOverlay, null)
            win.view.goToPage(1, -1, false)
            tryCompare(win.view, "currentPage", 1)
            dialog.openFor(win.view.currentPage)
            compare(win.formOverlay.page, 1)
            compare(shownNames(win), ["solo"])
            verify(!dialog.dirty)
        }

        // Another dialog taking the outlines over closes this one.
        function test_outlinesTakenOver() {
            const win = openDialog(0)
            tryVerify(() => win.formDetectDialog !== null)
            win.formDetectDialog.openFor(0)
            tryCompare(win.tabOrderDialog, "visible", false)
            compare(win.formOverlay.numbers, false)
            win.formDetectDialog.close()
            compare(win.formOverlay, null)
        }
    }
}

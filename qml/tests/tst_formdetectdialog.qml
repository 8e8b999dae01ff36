import QtQuick
import QtTest
import Kestrel

// The detection dialog in the real window over the real engine: proposals
// from a page's blanks with distinct names, ticks and the select-all
// button, edited names cleaned as the document makes them, creation as one
// undo step followed by a fresh detection that closes the dialog once
// nothing is left, and the dialog kept to the document it was opened for.
Item {
    id: root

    width: 400
    height: 300

    // Page 1: three blanks, two of them after the same label; page 2 only
    // words; page 3 one blank.
    readonly property var pages: ["Name ________________\nCity ________________\n\nCity ________________",
                                  "plain words only", "Phone ________________"]

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "FormDetectDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function writeBlanks(name) {
            return harness.writeTextPdf(name, root.pages)
        }

        // The window on a fresh file of blanks, its dialog open on the page.
        function openDialog(page) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1100
            win.height = 800
            win.visible = true
            verify(App.openPath(writeBlanks("blanks.pdf")))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => win.formDetectDialog !== null)
            win.formDetectDialog.openFor(page)
            tryCompare(win.formDetectDialog, "opened", true)
            return win
        }

        function part(win, name) {
            const item = findChild(win.formDetectDialog.contentItem, name)
            verify(item, name)
            return item
        }

        function rowPart(win, row, name) {
            const item = findChild(part(win, "detectRow" + row), name)
            verify(item, name + " of row " + row)
            return item
        }

        function names(win) {
            return win.formDetectDialog.items.map(item => item.name)
        }

        function ticks(win) {
            return win.formDetectDialog.items.map((item, row) => rowPart(win, row, "detectCheck").checked)
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function fieldNames(doc) {
            return doc.forms.pageFields(0).map(field => field.name).sort()
        }

        // Proposals with distinct names, all ticked and outlined, no numbers.
        function test_opened() {
            const win = openDialog(0)
            const dialog = win.formDetectDialog
            compare(names(win), ["Name", "City", "City_2"])
            compare(dialog.items.map(item => item.kind), ["text", "text", "text"])
            compare(ticks(win), [true, true, true])
            compare(dialog.subtitle, "1쪽에서 찾은 입력 칸입니다. 만들 칸만 체크하고 이름을 고친 뒤 '만들기'를 누르세요.")
            compare(part(win, "detectPage").text, "1쪽 / 3")
            verify(!part(win, "detectPrevious").enabled)
            compare(part(win, "detectSelectAll").text, "모두 해제")
            compare(part(win, "detectCreate").text, "3개 만들기")
            verify(!part(win, "detectEmpty").visible)
            compare(win.formOverlay.page, 0)
            compare(win.formOverlay.numbers, false)
            compare(win.formOverlay.items.map(item => item.selected), [true, true, true])
        }

        // Unticking every row disables creation at 0; the select button
        // ticks all again, then clears all.
        function test_ticks() {
            const win = openDialog(0)
            const dialog = win.formDetectDialog
            for (let row = 0; row < 3; ++row)
                mouseClick(rowPart(win, row, "detectCheck"))
            compare(ticks(win), [false, false, false])
            compare(win.formOverlay.items.map(item => item.selected), [false, false, false])
            const create = part(win, "detectCreate")
            const select = part(win, "detectSelectAll")
            compare(create.text, "0개 만들기")
            verify(!create.enabled)
            compare(select.text, "모두 선택")
            mouseClick(rowPart(win, 1, "detectCheck"))
            compare(create.text, "1개 만들기")
            compare(select.text, "모두 선택")
            mouseClick(select)
            compare(ticks(win), [true, true, true])
            compare(select.text, "모두 해제")
            compare(create.text, "3개 만들기")
            mouseClick(select)
            compare(ticks(win), [false, false, false])
            compare(win.formOverlay.items.map(item => item.selected), [false, false, false])
        }

        function test_editedName_data() {
            return [
                {tag: "with a period", typed: "주소.시", name: "주소_시"},
                {tag: "blanks around", typed: "  Full  name ", name: "Full name"},
                {tag: "unchanged", typed: "Name", name: "Name", same: true},
                {tag: "cleared", typed: "", name: ""}
            ]
        }

        // Enter stores the name cleaned, and the field shows it; the same
        // name changes nothing; Enter creates nothing.
        function test_editedName(data) {
            const win = openDialog(0)
            const dialog = win.formDetectDialog
            const before = dialog.items
            const field = rowPart(win, 0, "detectName")
            mouseClick(field)
            field.text = data.typed
            keyClick(Qt.Key_Return)
            compare(field.text, data.name)
            compare(names(win), [data.name, "City", "City_2"])
            compare(win.formOverlay.items[0].name, data.name)
            compare(dialog.items === before, !!data.same)
            compare(win.doc.undoPosition(), 0)
        }

        // A name is taken when the keyboard leaves its field too, and the
        // name that field shows next is the stored one.
        function test_nameTakenOnFocusLeaving() {
            const win = openDialog(0)
            const first = rowPart(win, 0, "detectName")
            mouseClick(first)
            first.text = "a.b"
            mouseClick(rowPart(win, 1, "detectName"))
            compare(names(win), ["a_b", "City", "City_2"])
            compare(first.text, "a_b")
        }

        // Creating some brings the others back ticked with fresh names; the
        // toast's Undo takes one creation back whole; the creation that
        // leaves nothing closes the dialog and its outlines.
        function test_createInSteps() {
            const win = openDialog(0)
            const dialog = win.formDetectDialog
            const doc = win.doc
            mouseClick(rowPart(win, 1, "detectCheck"))
            const cleared = rowPart(win, 0, "detectName")
            mouseClick(cleared)
            cleared.text = ""
            keyClick(Qt.Key_Return)
            mouseClick(part(win, "detectCreate"))
            const toast = toastOf(win)
            compare(toast.message, "입력 칸 2개를 만들었습니다")
            compare(doc.undoPosition(), 1)
            const made = fieldNames(doc)
            compare(made.length, 2)
            verify(made.indexOf("City_2") >= 0)
            verify(made.every(name => name !== ""))
            compare(names(win), ["City"])
            compare(ticks(win), [true])
            verify(dialog.opened)

            toast.action()
            compare(fieldNames(doc), [])

            // The list still holds what was left; making it brings the
            // undone blanks back as proposals.
            mouseClick(part(win, "detectCreate"))
            compare(toastOf(win).message, "입력 칸 1개를 만들었습니다")
            compare(fieldNames(doc), ["City"])
            compare(names(win), ["Name", "City_2"])
            mouseClick(part(win, "detectCreate"))
            compare(toastOf(win).message, "입력 칸 2개를 만들었습니다")
            compare(fieldNames(doc), ["City", "City_2", "Name"])
            tryCompare(dialog, "visible", false)
            compare(win.formOverlay, null)
        }

        function test_nothingProposed_data() {
            return [
                {tag: "a page of words", page: 1},
                {tag: "blanks under fields", page: 2, fieldsFirst: true}
            ]
        }

        // The note shows, the select button hides, creation is off at 0.
        function test_nothingProposed(data) {
            const win = openDialog(data.page)
            const dialog = win.formDetectDialog
            if (data.fieldsFirst) {
                compare(dialog.items.length, 1)
                verify(win.doc.forms.createDetectedFields(data.page, dialog.items) === 1)
                dialog.openFor(data.page)
            }
            compare(dialog.items, [])
            verify(part(win, "detectEmpty").visible)
            verify(!part(win, "detectSelectAll").visible)
            compare(part(win, "detectCreate").text, "0개 만들기")
            verify(!part(win, "detectCreate").enabled)
        }

        // Either arrow detects the new page afresh, dropping edits made on
        // the one left, and the view follows.
        function test_pageChange() {
            const win = openDialog(0)
            const dialog = win.formDetectDialog
            dialog.setItem(0, "name", "edited")
            dialog.setItem(1, "selected", false)
            mouseClick(part(win, "detectNext"))
            compare(dialog.pageNo, 1)
            compare(dialog.items, [])
            tryCompare(win.view, "currentPage", 1)
            mouseClick(part(win, "detectNext"))
            compare(names(win), ["Phone"])
            verify(!part(win, "detectNext").enabled)
            compare(win.formOverlay.page, 2)
            mouseClick(part(win, "detectPrevious"))
            mouseClick(part(win, "detectPrevious"))
            compare(names(win), ["Name", "City", "City_2"])
            compare(ticks(win), [true, true, true])
            compare(rowPart(win, 0, "detectName").text, "Name")
        }

        function test_closing_data() {
            return [
                {tag: "its button", how: "button"},
                {tag: "Escape", how: "escape"},
                {tag: "another document opened", how: "open"},
                {tag: "its document closed", how: "close"}
            ]
        }

        // However it closes the outlines go, and nothing is made in the
        // document it was opened for or in another.
        function test_closing(data) {
            const win = openDialog(0)
            const dialog = win.formDetectDialog
            const doc = win.doc
            switch (data.how) {
            case "button": mouseClick(part(win, "detectClose")); break
            case "escape": keyClick(Qt.Key_Escape); break
            case "open": verify(App.openPath(writeBlanks("other.pdf"))); break
            case "close": App.closeDocument(0, true); break
            }
            compare(win.formOverlay, null)
            tryCompare(dialog, "visible", false)
            if (data.how !== "close")
                compare(fieldNames(doc), [])
            for (let i = 0; i < App.count; ++i)
                compare(App.documentAt(i).undoPosition(), 0)
        }
    }
}

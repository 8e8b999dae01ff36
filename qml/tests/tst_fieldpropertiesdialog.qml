import QtQuick
import QtTest
import Kestrel

// The field properties dialog in the real window over the real engine: the
// rows each kind of field shows, Apply writing only what was changed (a
// 13-point field keeps its size after a tooltip edit), the back end's
// refusals keeping the dialog open, and duplication onto the pages a typed
// list names, every range cut to the document.
Item {
    id: root

    width: 400
    height: 300

    // Six pages (300 x 400). Page 1 holds a check box "agree", a signature
    // "sig", the text field "person.name" (12 pt), a combo box "choice" and
    // a list box "listbox"; page 3 the 13-point text field "size13".
    readonly property var formObjects: [
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [9 0 R 10 0 R 11 0 R 12 0 R 14 0 R 15 0 R] "
            + "/DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 16 0 R >> >> >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R] /Count 6 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [10 0 R 11 0 R 13 0 R 14 0 R 15 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [9 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (size13) /TU (old tip) /Rect [40 300 200 330] "
            + "/DA (/Helv 13 Tf 0 g) /P 5 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Off /AS /Off /Rect [40 340 56 356] /P 3 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Sig /T (sig) /Rect [40 250 200 290] /P 3 0 R /F 4 >>",
        "<< /T (person) /Kids [13 0 R] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Parent 12 0 R /Rect [40 200 200 230] "
            + "/DA (/Helv 12 Tf 0 g) /P 3 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (choice) /Opt [(One) (Two)] /Rect [40 150 200 170] "
            + "/DA (/Helv 10 Tf 0 g) /P 3 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Ch /T (listbox) /Opt [(A) (B)] /Rect [40 100 200 140] "
            + "/DA (/Helv 10 Tf 0 g) /P 3 0 R /F 4 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    ]
    readonly property var styleRows: ["fieldDefault", "fieldFontSize", "fieldAlign", "fieldMultiline",
                                      "fieldMaxLength", "fieldComb", "fieldOptions"]
    readonly property var textRows: styleRows.slice(0, 6)

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "FieldPropertiesDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        // The window on a fresh copy of the form (or of the file given),
        // with its dialog built.
        function openWindow(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1100
            win.height = 800
            win.visible = true
            verify(App.openPath(path || harness.writeObjectsPdf("form.pdf", root.formObjects)))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => win.fieldPropertiesDialog !== null)
            return win
        }

        function idOf(win, page, fullName) {
            const found = win.doc.forms.pageFields(page).filter(field => field.name === fullName)
            compare(found.length, 1, fullName)
            return found[0].id
        }

        // The dialog opened on the named field, with its opening's state.
        function openOn(win, page, fullName) {
            const dialog = win.fieldPropertiesDialog
            dialog.openFor(page, idOf(win, page, fullName))
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function part(win, name) {
            const item = findChild(win.fieldPropertiesDialog.contentItem, name)
            verify(item, name)
            return item
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function propsOf(win, page, fullName) {
            return win.doc.forms.fieldProperties(page, idOf(win, page, fullName))
        }

        function type(text) {
            for (const c of text)
                keyClick(c)
        }

        function test_rowsByKind_data() {
            return [
                {tag: "text", page: 0, field: "person.name", name: "name", shown: root.textRows,
                 subtitle: "텍스트 칸 · person.name · 1쪽"},
                {tag: "check box", page: 0, field: "agree", name: "agree", shown: [],
                 subtitle: "체크박스 · agree · 1쪽"},
                {tag: "combo box", page: 0, field: "choice", name: "choice",
                 shown: ["fieldDefault", "fieldFontSize", "fieldAlign", "fieldOptions"],
                 subtitle: "목록 상자 · choice · 1쪽", options: "One\nTwo"},
                {tag: "list box", page: 0, field: "listbox", name: "listbox",
                 shown: ["fieldDefault", "fieldFontSize", "fieldAlign", "fieldOptions"],
                 subtitle: "목록 · listbox · 1쪽", options: "A\nB"},
                {tag: "signature", page: 0, field: "sig", name: "sig", shown: [], subtitle: "서명 칸 · sig · 1쪽"},
                {tag: "on page 3", page: 2, field: "size13", name: "size13", shown: root.textRows,
                 subtitle: "텍스트 칸 · size13 · 3쪽"}
            ]
        }

        // Each kind shows only its own rows; a field under a parent shows
        // its last name part, the subtitle its whole name and page.
        function test_rowsByKind(data) {
            const win = openWindow()
            const dialog = openOn(win, data.page, data.field)
            compare(root.styleRows.filter(name => part(win, name).visible), data.shown)
            compare(part(win, "fieldNameField").text, data.name)
            compare(dialog.subtitle, data.subtitle)
            if (data.options)
                compare(part(win, "fieldOptions").text, data.options)
        }

        function test_fontSizeShown_data() {
            return [
                {tag: "a size of the list", page: 0, field: "person.name", shown: "12 pt", entries: 10},
                {tag: "a size the list lacks", page: 2, field: "size13", shown: "13 pt", entries: 11}
            ]
        }

        // The field's own size is the one shown, among the others in order.
        function test_fontSizeShown(data) {
            const win = openWindow()
            openOn(win, data.page, data.field)
            const box = part(win, "fieldFontSize")
            compare(box.displayText, data.shown)
            compare(box.count, data.entries)
            compare(box.model.slice(0, 3), ["자동", "8 pt", "9 pt"])
            if (data.entries === 11)
                compare(box.model.slice(5, 8), ["12 pt", "13 pt", "14 pt"])
        }

        // A tooltip edit of a 13-point field writes the tooltip alone: the
        // size stays, the toast's Undo takes the tooltip back.
        function test_tooltipEditKeepsSize() {
            const win = openWindow()
            const dialog = openOn(win, 2, "size13")
            part(win, "fieldTooltip").text = "new tip"
            compare(dialog.changes(), {tooltip: "new tip"})
            mouseClick(part(win, "fieldApply"))
            tryCompare(dialog, "visible", false)
            const props = propsOf(win, 2, "size13")
            compare(props.tooltip, "new tip")
            compare(props.fontSize, 13)
            const toast = toastOf(win)
            compare(toast.message, "필드 속성을 바꿨습니다")
            compare(toast.actionText, "되돌리기")
            toast.action()
            compare(propsOf(win, 2, "size13").tooltip, "old tip")
        }

        // An unchanged dialog writes nothing: no undo step, no change mark.
        function test_unchangedApplyWritesNothing() {
            const win = openWindow()
            const dialog = openOn(win, 0, "person.name")
            part(win, "fieldTooltip").text = "typed and"
            part(win, "fieldTooltip").text = ""
            compare(dialog.changes(), {})
            mouseClick(part(win, "fieldApply"))
            tryCompare(dialog, "visible", false)
            compare(win.doc.undoPosition(), 0)
            compare(win.doc.modified, false)
        }

        // A check box sends only what it shows, and only what was changed.
        function test_checkBoxSendsItsRows() {
            const win = openWindow()
            const dialog = openOn(win, 0, "agree")
            compare(dialog.changes(), {})
            mouseClick(part(win, "fieldRequired"))
            part(win, "fieldTooltip").text = "tick to agree"
            compare(dialog.changes(), {required: true, tooltip: "tick to agree"})
            mouseClick(part(win, "fieldReadOnly"))
            mouseClick(part(win, "fieldRequired"))
            compare(dialog.changes(), {readOnly: true, tooltip: "tick to agree"})
            mouseClick(part(win, "fieldApply"))
            tryCompare(dialog, "visible", false)
            const props = propsOf(win, 0, "agree")
            compare([props.readOnly, props.required, props.tooltip], [true, false, "tick to agree"])
        }

        // Comb needs a maximum length, and comb turns multi-line off; a comb
        // left without its length is refused, the dialog stays with the
        // user's entries and the field is as it was.
        function test_combNeedsLength() {
            const win = openWindow()
            const dialog = openOn(win, 0, "person.name")
            const maxLength = part(win, "fieldMaxLength")
            const comb = part(win, "fieldComb")
            const multiline = part(win, "fieldMultiline")
            verify(!comb.enabled)
            mouseClick(maxLength)
            type("5x")
            compare(maxLength.text, "5")
            verify(comb.enabled)
            verify(multiline.enabled)
            mouseClick(comb)
            verify(comb.checked)
            verify(!multiline.enabled)
            mouseClick(maxLength)
            maxLength.selectAll()
            keyClick(Qt.Key_Backspace)
            verify(comb.checked)
            verify(!comb.enabled)
            compare(dialog.changes(), {comb: true, maxLength: 0})
            mouseClick(part(win, "fieldApply"))
            compare(toastOf(win).message, "칸 나누기(comb)에는 최대 글자 수가 필요합니다.")
            verify(dialog.opened)
            verify(comb.checked)
            const props = propsOf(win, 0, "person.name")
            compare([props.comb, props.maxLength], [false, 0])
            compare(win.doc.undoPosition(), 0)
        }

        // With its length the comb field is written, multi-line dropped.
        function test_combWithLength() {
            const win = openWindow()
            const dialog = openOn(win, 0, "person.name")
            mouseClick(part(win, "fieldMultiline"))
            mouseClick(part(win, "fieldMaxLength"))
            type("8")
            mouseClick(part(win, "fieldComb"))
            compare(dialog.changes(), {multiline: true, maxLength: 8, comb: true})
            mouseClick(part(win, "fieldApply"))
            tryCompare(dialog, "visible", false)
            const props = propsOf(win, 0, "person.name")
            compare([props.comb, props.maxLength, props.multiline], [true, 8, false])
        }

        function test_renameRefused_data() {
            return [
                {tag: "empty", name: "  ", message: "필드 이름이 비어 있거나 마침표(.)가 들어 있습니다."},
                {tag: "with a period", name: "a.b", message: "필드 이름이 비어 있거나 마침표(.)가 들어 있습니다."},
                {tag: "taken", name: "agree", field: "size13", page: 2,
                 message: "같은 이름의 필드가 이미 있습니다: agree"}
            ]
        }

        function test_renameRefused(data) {
            const win = openWindow()
            const page = data.page !== undefined ? data.page : 0
            const field = data.field || "person.name"
            const dialog = openOn(win, page, field)
            part(win, "fieldNameField").text = data.name
            mouseClick(part(win, "fieldApply"))
            compare(toastOf(win).message, data.message)
            verify(dialog.opened)
            compare(part(win, "fieldNameField").text, data.name)
            idOf(win, page, field)
        }

        // A rename replaces the last part only, under the same parent; the
        // same name with blanks around is no change.
        function test_renameKeepsParent() {
            const win = openWindow()
            const dialog = openOn(win, 0, "person.name")
            part(win, "fieldNameField").text = " name "
            compare(dialog.changes(), {})
            part(win, "fieldNameField").text = "given"
            mouseClick(part(win, "fieldApply"))
            tryCompare(dialog, "visible", false)
            idOf(win, 0, "person.given")
        }

        // The items box sends its lines trimmed, blank ones dropped.
        function test_optionsTrimmed() {
            const win = openWindow()
            const dialog = openOn(win, 0, "choice")
            part(win, "fieldOptions").text = "  One \n\n Three\n   \nFour  "
            compare(dialog.changes(), {options: ["One", "Three", "Four"]})
            mouseClick(part(win, "fieldApply"))
            tryCompare(dialog, "visible", false)
            compare(propsOf(win, 0, "choice").options, ["One", "Three", "Four"])
        }

        // Typed page lists against a six-page document, in one window.
        function test_parsePages() {
            const cases = [
                {tag: "a falling range and a page past the end", text: "5-2, 9", pages: [1, 2, 3, 4]},
                {tag: "all", text: "all", pages: [0, 1, 2, 3, 4, 5]},
                {tag: "ALL", text: "  ALL pages", pages: [0, 1, 2, 3, 4, 5]},
                {tag: "전체 쪽", text: "전체 쪽", pages: [0, 1, 2, 3, 4, 5]},
                {tag: "모든 쪽", text: "모든 쪽", pages: [0, 1, 2, 3, 4, 5]},
                {tag: "nothing usable", text: "0, x, 3-", pages: []},
                {tag: "blank", text: "  ", pages: []},
                {tag: "signs and spaces", text: "-2 +3 2 - 4", pages: [1, 3]},
                {tag: "repeats and order kept", text: "4,,2 4", pages: [3, 1, 3]},
                {tag: "a huge range, cut to the document", text: "1-2000000000", pages: [0, 1, 2, 3, 4, 5]},
                {tag: "a huge single page", text: "99999999999999999999", pages: []}
            ]
            const win = openWindow()
            const dialog = openOn(win, 2, "size13")
            for (const row of cases)
                compare(dialog.parsePages(row.text), row.pages, row.tag)
        }

        function test_duplicate_data() {
            return [
                {tag: "a list", text: "5-2, 9", pages: [1, 3, 4],
                 message: "3개 쪽에 같은 칸을 넣었습니다. 값은 함께 바뀝니다."},
                {tag: "all", text: "전체 쪽", pages: [0, 1, 3, 4, 5],
                 message: "5개 쪽에 같은 칸을 넣었습니다. 값은 함께 바뀝니다."},
                {tag: "nothing usable", text: "0, x, 3-", pages: [], message: "복제할 쪽 번호를 입력하세요"},
                {tag: "only its own page", text: "3", pages: [], message: "복제할 쪽 번호를 입력하세요"}
            ]
        }

        // The field's own page is left out; the copies are one undo step
        // and the dialog stays open with the list as typed.
        function test_duplicate(data) {
            const win = openWindow()
            const dialog = openOn(win, 2, "size13")
            part(win, "fieldDuplicatePages").text = data.text
            mouseClick(part(win, "fieldDuplicate"))
            const toast = toastOf(win)
            compare(toast.message, data.message)
            verify(dialog.opened)
            compare(part(win, "fieldDuplicatePages").text, data.text)
            const holding = []
            for (let p = 0; p < 6; ++p) {
                if (p !== 2 && win.doc.forms.pageFields(p).some(field => field.name === "size13"))
                    holding.push(p)
            }
            compare(holding, data.pages)
            if (data.pages.length === 0) {
                compare(win.doc.undoPosition(), 0)
                return
            }
            compare(win.doc.undoPosition(), 1)
            toast.action()
            for (const p of data.pages)
                verify(!win.doc.forms.pageFields(p).some(field => field.name === "size13"), "page " + p)
        }

        // In a one-page document "all" leaves nothing once the own page is out.
        function test_duplicateOnePage() {
            const win = openWindow(harness.copyFile(harness.corpusFile("qpdf/field-types.pdf"), "types.pdf"))
            openOn(win, 0, "text")
            part(win, "fieldDuplicatePages").text = "all"
            mouseClick(part(win, "fieldDuplicate"))
            compare(toastOf(win).message, "복제할 쪽 번호를 입력하세요")
            compare(win.doc.undoPosition(), 0)
        }

        function test_duplicateEnabled_data() {
            return [
                {tag: "blank list", field: "person.name", text: " ", enabled: false},
                {tag: "a list", field: "person.name", text: "2", enabled: true},
                {tag: "a signature", field: "sig", text: "2", enabled: false}
            ]
        }

        function test_duplicateEnabled(data) {
            const win = openWindow()
            openOn(win, 0, data.field)
            part(win, "fieldDuplicatePages").text = data.text
            compare(part(win, "fieldDuplicate").enabled, data.enabled)
        }

        // A widget that is not on the page opens nothing.
        function test_notFound() {
            const win = openWindow()
            const dialog = win.fieldPropertiesDialog
            dialog.openFor(1, idOf(win, 0, "agree"))
            compare(toastOf(win).message, "양식 칸을 찾을 수 없습니다")
            verify(!dialog.visible)
        }

        // Each opening reads the field afresh: nothing typed before stays.
        function test_reopenResets() {
            const win = openWindow()
            let dialog = openOn(win, 0, "person.name")
            part(win, "fieldTooltip").text = "left over"
            part(win, "fieldDuplicatePages").text = "2"
            mouseClick(part(win, "fieldCancel"))
            tryCompare(dialog, "visible", false)
            dialog = openOn(win, 0, "person.name")
            compare(part(win, "fieldTooltip").text, "")
            compare(part(win, "fieldDuplicatePages").text, "")
            compare(dialog.changes(), {})
        }

        // The properties tool opens the dialog on the field clicked.
        function test_openedByTheTool() {
            const win = openWindow()
            win.setMode("forms")
            win.useTool("field-props")
            win.view.zoomTo(1, false)
            win.view.goToPage(2, -1, false)
            waitForRendering(win.contentItem)
            const spot = win.view.pageRectToView(2, Qt.rect(120, 85, 1, 1))
            mouseClick(win.view, spot.x, spot.y)
            const dialog = win.fieldPropertiesDialog
            tryCompare(dialog, "opened", true)
            compare(part(win, "fieldNameField").text, "size13")
        }
    }
}

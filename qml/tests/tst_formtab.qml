import QtQuick
import QtTest
import Kestrel

// Filling in a form from the keyboard and in a list box, in the real main
// window over the real view and engine: Tab and Shift+Tab through the tab
// order from one text field's box to the next (a multi-line one too), over
// a list box and on to the next page and round, the list box's options
// opened with Space, and a press on a list box row; the saved file read by
// qpdf.
Item {
    id: root

    width: 400
    height: 300

    // Two pages. The first shows "name" (a line, from the top 122 to 142),
    // "age" (a line, 222 to 242) and "notes" (several lines, 382 to 442),
    // all from x 100, and beside them the list box "fruit" (x 350, 122 to
    // 182, 12-point rows of Apple, Banana, Cherry and Durian); its tab order
    // is name, notes, age, fruit. The second page holds "extra" where the
    // first holds "name".
    readonly property var formObjects: [
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R 7 0 R 8 0 R 9 0 R]"
        + " /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv 10 0 R >> >> >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [5 0 R 6 0 R 7 0 R 8 0 R] /Resources << >> >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [9 0 R] /Resources << >> >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [100 700 300 720] /P 3 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /Ff 4096 /T (notes) /Rect [100 400 300 460] /P 3 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (age) /Rect [100 600 200 620] /P 3 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Ch /T (fruit) /Opt [(Apple) (Banana) (Cherry) (Durian)]"
        + " /Rect [350 660 500 720] /P 3 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (extra) /Rect [100 700 300 720] /P 4 0 R /F 4 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    readonly property var fields: ({
        name: {page: 0, rect: Qt.rect(100, 122, 200, 20)},
        age: {page: 0, rect: Qt.rect(100, 222, 100, 20)},
        notes: {page: 0, rect: Qt.rect(100, 382, 200, 60)},
        fruit: {page: 0, rect: Qt.rect(350, 122, 150, 60)},
        extra: {page: 1, rect: Qt.rect(100, 122, 200, 20)},
    })
    // The engine's rows are 1.15 font sizes apart from the box's top.
    readonly property real rowPitch: 12 * 1.15

    Component {
        id: mainWindow

        Main {
            width: 1000
            height: 700
        }
    }

    SignalSpy {
        id: saveFinished

        target: App
        signalName: "saveFinished"
    }

    KestrelTestCase {
        name: "FormTab"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
        }

        // The form at zoom 0.75; its path.
        function openForm() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            const path = harness.writeObjectsPdf("tabbed.pdf", root.formObjects)
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.width > 0 && win.view.contentHeight > 0)
            win.view.zoomTo(0.75, false)
            waitForRendering(win.contentItem)
            return {win: win, path: path}
        }

        function editorOf(win) {
            const editor = pagePart(win.docPage, "textEditor")
            verify(editor)
            return editor
        }

        function areaOf(win) {
            return pagePart(win.docPage, "textEditorArea")
        }

        function fieldRect(win, name) {
            const field = root.fields[name]
            return win.view.pageRectToView(field.page, field.rect)
        }

        function clickAt(win, name, dy) {
            const r = fieldRect(win, name)
            mouseClick(win.view, r.x + 20, dy === undefined ? r.y + r.height / 2 : r.y + dy)
        }

        // The box open over the named field, taking the keys, with its value.
        function verifyEditing(win, name, text) {
            const editor = editorOf(win)
            tryVerify(() => editor.visible, 5000, "the box of " + name)
            compare(win.view.inputKind, "widget")
            const r = fieldRect(win, name)
            const open = win.view.inputRect
            fuzzyCompare(open.x, r.x, 1)
            fuzzyCompare(open.y, r.y, 1)
            fuzzyCompare(open.height, r.height, 1)
            verify(areaOf(win).activeFocus)
            compare(areaOf(win).text, text)
        }

        function type(text) {
            for (const c of text)
                keyClick(c)
        }

        function savedValues(win, path) {
            win.save()
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            const json = JSON.parse(harness.runTool("qpdf", ["--json=2", "--json-key=acroform", path]))
            const values = {}
            for (const field of json.acroform.fields)
                values[field.fullname] = field.value
            return values
        }

        // Tab writes the field and opens the next one of the tab order, not
        // the one below it; the multi-line box moves on as well; Shift+Tab
        // goes back; the list box is passed with the keys on it, the next
        // page follows, and after the last field the first comes round.
        // No tab is typed anywhere.
        function test_tabWalksTheTabOrder() {
            const form = openForm()
            const win = form.win
            clickAt(win, "name")
            verifyEditing(win, "name", "")
            type("Kim")
            keyClick(Qt.Key_Tab)
            verifyEditing(win, "notes", "")
            type("line one")
            keyClick(Qt.Key_Tab)
            verifyEditing(win, "age", "")
            type("42")
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verifyEditing(win, "notes", "line one")
            keyClick(Qt.Key_Tab)
            verifyEditing(win, "age", "42")
            keyClick(Qt.Key_Tab)
            const editor = editorOf(win)
            tryVerify(() => !editor.visible)
            compare(win.view.inputKind, "")
            verify(win.view.activeFocus)
            keyClick(Qt.Key_Tab)
            verifyEditing(win, "extra", "")
            type("more")
            keyClick(Qt.Key_Tab)
            verifyEditing(win, "name", "Kim")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !editor.visible)
            const values = savedValues(win, form.path)
            compare(values.name, "u:Kim")
            compare(values.notes, "u:line one")
            compare(values.age, "u:42")
            compare(values.extra, "u:more")
        }

        // A press on a list box row chooses it, the list of options staying
        // shut; with the keys on the list box, Space opens that list, and
        // after a choice Tab goes on from the list box.
        function test_listBoxRowsAndKeys() {
            const form = openForm()
            const win = form.win
            const menu = pagePart(win.docPage, "formChoiceMenu")
            verify(menu)
            const scale = win.view.pageRectToView(0, Qt.rect(0, 0, 1, 1)).height
            const start = App.current.undoPosition()
            clickAt(win, "fruit", 2.5 * root.rowPitch * scale)
            compare(App.current.undoPosition(), start + 1)
            verify(!menu.visible)
            compare(win.view.inputKind, "")
            compare(savedValues(win, form.path).fruit, "u:Cherry")
            saveFinished.clear()

            clickAt(win, "age")
            verifyEditing(win, "age", "")
            keyClick(Qt.Key_Tab)
            const editor = editorOf(win)
            tryVerify(() => !editor.visible)
            keyClick(Qt.Key_Space)
            tryVerify(() => menu.opened)
            compare(win.view.inputKind, "choice")
            mouseClick(menu.itemAt(1))
            tryVerify(() => !menu.visible)
            tryVerify(() => win.view.activeFocus)
            keyClick(Qt.Key_Tab)
            verifyEditing(win, "extra", "")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !editor.visible)
            compare(savedValues(win, form.path).fruit, "u:Banana")
        }
    }
}

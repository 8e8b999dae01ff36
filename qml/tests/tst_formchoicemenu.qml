import QtQuick
import QtTest
import Kestrel

// The list of a clicked combo box in the real main window over the real view
// and engine: where it opens, the current value checked, a choice written,
// and a dismissal that leaves the field as it was.
Item {
    id: root

    width: 400
    height: 300

    // One page with a combo box "pick" of three options holding "Banana",
    // its box from (100, 122) to (250, 142) in page points from the top.
    readonly property var formObjects: [
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DA (/Helv 12 Tf 0 g)"
        + " /DR << /Font << /Helv 5 0 R >> >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [4 0 R] /Resources << >> >>",
        "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (pick) /Opt [(Apple) (Banana) (Cherry)]"
        + " /V (Banana) /Rect [100 700 250 720] /P 3 0 R /F 4 /DA (/Helv 12 Tf 0 g) >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    readonly property rect comboBox: Qt.rect(100, 122, 150, 20)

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
        name: "FormChoiceMenu"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
        }

        function openForm() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            verify(App.openPath(harness.writeObjectsPdf("choice.pdf", root.formObjects)))
            tryVerify(() => win.view !== null && win.view.width > 0 && win.view.contentHeight > 0)
            win.view.zoomTo(1, false)
            waitForRendering(win.contentItem)
            return win
        }

        function menuOf(win) {
            const menu = pagePart(win.docPage, "formChoiceMenu")
            verify(menu)
            return menu
        }

        // A click on the combo box with the select tool; the list open.
        function openList(win) {
            const r = win.view.pageRectToView(0, root.comboBox)
            mouseClick(win.view, r.x + r.width / 2, r.y + r.height / 2)
            const menu = menuOf(win)
            tryVerify(() => menu.opened)
            return menu
        }

        function entries(menu) {
            const found = []
            for (let i = 0; i < menu.count; ++i)
                found.push({text: menu.itemAt(i).text, checked: menu.itemAt(i).checked})
            return found
        }

        function savedValue() {
            const target = harness.freshPath("chosen.pdf")
            verify(App.saveCurrentAs(App.fileUrl(target)))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            const json = JSON.parse(harness.runTool("qpdf", ["--json=2", "--json-key=acroform", target]))
            return json.acroform.fields[0].value
        }

        // The list opens 2 pixels under the field's bottom-left corner with
        // the field's value checked.
        function test_opensUnderTheField() {
            const win = openForm()
            const menu = openList(win)
            const r = win.view.inputRect
            const field = win.view.pageRectToView(0, root.comboBox)
            fuzzyCompare(r.y + r.height, field.y + field.height, 1)
            const at = menu.parent.mapToItem(win.view, menu.x, menu.y)
            fuzzyCompare(at.x, r.x, 1)
            fuzzyCompare(at.y, r.y + r.height + 2, 1)
            compare(entries(menu), [{text: "Apple", checked: false}, {text: "Banana", checked: true},
                                    {text: "Cherry", checked: false}])
            keyClick(Qt.Key_Escape)
            tryVerify(() => !menu.visible)
        }

        // A choice is written as one step; Escape ends the pending choice
        // and leaves the value.
        function test_chooseOrDismiss_data() {
            return [
                {tag: "choose", entry: 2, value: "u:Cherry", steps: 1},
                {tag: "escape", entry: -1, value: "u:Banana", steps: 0},
            ]
        }

        function test_chooseOrDismiss(data) {
            const win = openForm()
            const doc = App.current
            const start = doc.undoPosition()
            const menu = openList(win)
            verify(win.view.inputKind === "choice")
            if (data.entry >= 0)
                mouseClick(menu.itemAt(data.entry))
            else
                keyClick(Qt.Key_Escape)
            tryVerify(() => !menu.visible)
            compare(win.view.inputKind, "")
            compare(doc.undoPosition(), start + data.steps)
            compare(savedValue(), data.value)
        }

        // The same field clicked again shows the new value checked.
        function test_newValueCheckedNextTime() {
            const win = openForm()
            let menu = openList(win)
            mouseClick(menu.itemAt(0))
            tryVerify(() => !menu.visible)
            menu = openList(win)
            compare(entries(menu).map(e => e.checked), [true, false, false])
            keyClick(Qt.Key_Escape)
        }
    }
}

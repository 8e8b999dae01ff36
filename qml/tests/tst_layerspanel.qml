import QtQuick
import QtTest
import Kestrel

// The layers panel of the real main window on the real engine: the rows of
// corpus files and of a nested fixture, a switch that redraws the page and
// its undo that the panel follows, rows that take no click, the indent of
// nested rows, and a panel that follows tab switches.
Item {
    id: root

    width: 400
    height: 300

    readonly property string expressions: harness.corpusFile("pdfjs/visibility_expressions.pdf")
    readonly property string utf8Names: harness.corpusFile("pdf20examples/pdf20-utf8-test.pdf")
    readonly property string plain: harness.corpusFile("pdf20examples/Simple_PDF_2.0_file.pdf")

    Component {
        id: mainWindow

        Main {
            width: 1100
            height: 760
        }
    }

    KestrelTestCase {
        name: "LayersPanel"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.setSetting("leftPanelOpen", true)
        }

        // A shown, active window on path with the layers panel open.
        function windowOn(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.contentHeight > 0)
            win.leftPanel = "layers"
            win.leftPanelOpen = true
            verify(waitForRendering(win.contentItem))
            return win
        }

        function panelOf(win) {
            let panel = null
            tryVerify(() => (panel = findChild(win, "layersPanel")) !== null && panel.height > 100)
            return panel
        }

        // The list's rows in order, once it has built them.
        function rowsOf(panel) {
            const list = findChild(panel, "layersList")
            tryVerify(() => list.count === panel.items.length
                      && (list.count === 0 || list.itemAtIndex(list.count - 1) !== null))
            const rows = []
            for (let i = 0; i < list.count; ++i)
                rows.push(list.itemAtIndex(i))
            return rows
        }

        // What a row shows: its name, and for a layer its box and eye.
        function looks(row) {
            const box = findChild(row, "layerBox")
            const eye = findChild(row, "layerEye")
            return {
                name: findChild(row, "layerName").text,
                box: box.visible ? (Qt.colorEqual(box.color, Theme.accent) ? "on" : "off") : "none",
                eye: eye.visible ? eye.source.toString().indexOf("eye-off") >= 0 ? "eye-off" : "eye" : "none"
            }
        }

        // One page of four layers nested three deep (one locked), a label
        // row heading an unnamed layer and another one.
        function nestedFixture() {
            return harness.writeObjectsPdf("nested-layers.pdf", [
                "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R]"
                + " /D << /Order [4 0 R [5 0 R [6 0 R]] [(Group) 7 0 R 8 0 R]] /Locked [5 0 R] >> >> >>",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                "<< /Type /OCG /Name (Top) >>",
                "<< /Type /OCG /Name (Locked) >>",
                "<< /Type /OCG /Name (Deep) >>",
                "<< /Type /OCG /Name () >>",
                "<< /Type /OCG /Name (Member) >>",
            ])
        }

        function test_rows_data() {
            return [
                {tag: "expressions", file: root.expressions, rows: [
                    {name: "A", box: "on", eye: "eye"},
                    {name: "B", box: "on", eye: "eye"},
                    {name: "C", box: "off", eye: "eye-off"}]},
                {tag: "UTF-8 names", file: root.utf8Names, rows: [
                    {name: "Layer 1", box: "off", eye: "eye-off"},
                    {name: "گچپژ", box: "off", eye: "eye-off"}]},
                {tag: "nested, labelled", file: "nested", rows: [
                    {name: "Top", box: "on", eye: "eye"},
                    {name: "Locked", box: "on", eye: "eye"},
                    {name: "Deep", box: "on", eye: "eye"},
                    {name: "Group", box: "none", eye: "none"},
                    {name: "(이름 없음)", box: "on", eye: "eye"},
                    {name: "Member", box: "on", eye: "eye"}]},
                {tag: "no layers", file: root.plain, rows: []},
            ]
        }

        // Names are the document's, shown as written; the empty text shows
        // only without rows.
        function test_rows(data) {
            const win = windowOn(data.file === "nested" ? nestedFixture() : data.file)
            const panel = panelOf(win)
            const rows = rowsOf(panel)
            compare(rows.map(looks), data.rows)
            for (const row of rows)
                compare(findChild(row, "layerName").textFormat, Text.PlainText)
            compare(findChild(panel, "layersEmpty").visible, data.rows.length === 0)
        }

        // Dark pixels of the line "A and (not C)", which shows while C is
        // off, in a settled grab of the window.
        function darkInLine(win) {
            const v = win.view.pageRectToView(0, Qt.rect(40, 340 - 140 - 26, 260, 30))
            const r = win.view.mapToItem(win.contentItem, v.x, v.y)
            let last = grabImage(win.contentItem)
            let unchanged = 0
            tryVerify(() => {
                wait(100)
                const next = grabImage(win.contentItem)
                unchanged = next.equals(last) ? unchanged + 1 : 0
                last = next
                return unchanged >= 2
            }, 10000)
            let dark = 0
            for (let y = Math.ceil(r.y); y < r.y + v.height; y += 2) {
                for (let x = Math.ceil(r.x); x < r.x + v.width; x += 2)
                    dark += last.pixel(x, y).r < 0.5
            }
            return dark
        }

        // A click switches C on and the page drops the line that needs it
        // off; Ctrl+Z switches it back, and the panel follows both.
        function test_switchRedrawsAndUndoes() {
            const win = windowOn(root.expressions)
            const panel = panelOf(win)
            const before = darkInLine(win)
            verify(before > 20, before)
            mouseClick(rowsOf(panel)[2])
            compare(rowsOf(panel).map(row => looks(row).box), ["on", "on", "on"])
            compare(looks(rowsOf(panel)[2]).eye, "eye")
            tryVerify(() => darkInLine(win) === 0)
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(rowsOf(panel).map(row => looks(row).box), ["on", "on", "off"])
            compare(App.current.layers.layers()[2].selected, false)
            tryVerify(() => darkInLine(win) === before)
        }

        // A locked layer is dimmed but shows its state; neither it nor a
        // label row takes a click. Depth 2 starts 28 px right of depth 0.
        function test_inertRowsAndIndent() {
            const win = windowOn(nestedFixture())
            const doc = App.current
            const panel = panelOf(win)
            const rows = rowsOf(panel)
            const layers = doc.layers.layers()
            compare(layers.map(l => l.depth).slice(0, 3), [0, 1, 2])
            for (const i of [1, 3]) {
                verify(!rows[i].enabled, layers[i].text)
                mouseClick(rows[i])
                compare(doc.layers.layers(), layers)
                verify(!doc.canUndo)
            }
            verify(Qt.colorEqual(findChild(rows[1], "layerName").color, Theme.textTertiary))
            verify(Qt.colorEqual(findChild(rows[0], "layerName").color, Theme.text))
            compare(findChild(rows[3], "layerName").font.bold, true)
            compare(findChild(rows[0], "layerName").font.bold, false)
            const x0 = findChild(rows[0], "layerBox").mapToItem(panel, 0, 0).x
            const x2 = findChild(rows[2], "layerBox").mapToItem(panel, 0, 0).x
            compare(x2 - x0, 28)
        }

        // One panel across tabs, showing the current document's layers or
        // the empty text.
        function test_followsTabs() {
            const win = windowOn(root.expressions)
            const panel = panelOf(win)
            compare(rowsOf(panel).length, 3)
            verify(App.openPath(root.plain))
            compare(findChild(win, "layersPanel"), panel)
            compare(rowsOf(panel).length, 0)
            verify(findChild(panel, "layersEmpty").visible)
            App.currentIndex = 0
            compare(rowsOf(panel).map(row => looks(row).name), ["A", "B", "C"])
            verify(!findChild(panel, "layersEmpty").visible)
        }
    }
}

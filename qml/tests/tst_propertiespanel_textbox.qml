import QtQuick
import QtTest
import Kestrel

// The properties panel's text-box section in the real main window over the
// real view and engine: the font list, the formatting controls writing the
// selected box's style (read back from the document and the saved /DS),
// what each control shows of a stored style, and the text-box tool's font.
Item {
    id: root

    width: 400
    height: 300

    // One page (300 x 400) with plain text boxes (4, 7), boxes styled at
    // 120% and 180% line height (5, 6), a square (8) and a box with a
    // border colour but no width (9).
    readonly property var boxObjects: [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R] >>",
        "<< /Type /Annot /Subtype /FreeText /Rect [40 300 200 340] /DA (/Helv 16 Tf 0 0 1 rg) /Contents (hello) >>",
        "<< /Type /Annot /Subtype /FreeText /Rect [40 240 200 280] /DA (/Helv 12 Tf 0 g) /Contents (a) "
            + "/DS (font-size:12pt; line-height:120%) >>",
        "<< /Type /Annot /Subtype /FreeText /Rect [40 180 200 220] /DA (/Helv 12 Tf 0 g) /Contents (b) "
            + "/DS (font-size:12pt; line-height:180%) >>",
        "<< /Type /Annot /Subtype /FreeText /Rect [40 120 200 160] /DA (/Helv 12 Tf 0 g) /Contents (c) >>",
        "<< /Type /Annot /Subtype /Square /Rect [220 40 280 100] /C [1 0 0] >>",
        "<< /Type /Annot /Subtype /FreeText /Rect [40 60 200 100] /DA (/Helv 12 Tf 0 g) /Contents (d) /C [1 0 0] "
            + "/BS << /W 0 >> >>"
    ]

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
        name: "PropertiesPanelTextBox"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
        }

        function openWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1200
            win.height = 760
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            const path = harness.writeObjectsPdf("boxes.pdf", root.boxObjects)
            verify(path !== "")
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            win.view.zoomTo(1, false)
            waitForRendering(win.contentItem)
            return {win: win, path: path}
        }

        function panelOf(win) {
            const panel = findChild(win, "propertiesPanel")
            verify(panel)
            return panel
        }

        function control(win, name) {
            const item = findChild(panelOf(win), name)
            verify(item, name)
            return item
        }

        function select(win, id) {
            win.view.selectAnnot(0, id, false)
            tryVerify(() => panelOf(win).hasAnnot)
            waitForRendering(win.contentItem)
        }

        // The saved text box's /DS, as qpdf reads the file.
        function savedStyle(win, path, contents) {
            saveFinished.clear()
            win.save()
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            const objects = JSON.parse(harness.runTool("qpdf", ["--json", path])).qpdf[1]
            for (const key in objects) {
                const value = objects[key].value
                if (value && value["/Subtype"] === "/FreeText" && String(value["/Contents"]).endsWith(contents))
                    return String(value["/DS"] || "")
            }
            return ""
        }

        function test_fontChoices() {
            const win = openWindow().win
            select(win, 4)
            const box = control(win, "freeTextFontBox")
            const keys = box.model.map(entry => entry.key)
            compare(keys.slice(0, 8), ["auto", "pretendard", "malgun", "batang", "gulim", "helvetica", "times",
                                       "courier"])
            compare(box.model.slice(5, 8).map(entry => entry.label), ["Helvetica", "Times", "Courier"])
            compare(box.model[0].label, "자동 (한글은 Pretendard)")
            const families = Qt.fontFamilies().filter(family => !family.startsWith("@"))
            verify(families.length > 0)
            compare(keys.slice(8), families)
            verify(box.model.every(entry => !entry.label.startsWith("@")))
            // The keys in the interface font, each family in its own.
            compare(box.itemFonts.slice(0, 8).join(""), "")
            compare(box.itemFonts[8], families[0])
            // A box without a stored family shows the automatic key.
            compare(box.currentIndex, 0)
        }

        function test_toggles_data() {
            return [
                {tag: "bold", toggle: "boldToggle", property: "bold", ds: "font-weight:bold"},
                {tag: "italic", toggle: "italicToggle", property: "italic", ds: "font-style:italic"},
                {tag: "underline", toggle: "underlineToggle", property: "underline", ds: "text-decoration:underline"},
            ]
        }

        // A toggle writes its style as one edit and shows it on; a second
        // click takes it off again; the saved box carries it only when on.
        function test_toggles(data) {
            const opened = openWindow()
            const win = opened.win
            select(win, 4)
            const toggle = control(win, data.toggle)
            verify(!toggle.on)
            const before = win.doc.undoPosition()
            mouseClick(toggle)
            compare(win.doc.undoPosition(), before + 1)
            compare(win.doc.annots.annotInfo(0, 4)[data.property], true)
            verify(toggle.on)
            mouseClick(toggle)
            compare(win.doc.undoPosition(), before + 2)
            compare(win.doc.annots.annotInfo(0, 4)[data.property], false)
            verify(!toggle.on)
            verify(savedStyle(win, opened.path, "hello").indexOf(data.ds) < 0)
            mouseClick(toggle)
            verify(toggle.on)
            verify(savedStyle(win, opened.path, "hello").indexOf(data.ds) >= 0)
        }

        // The alignments write 0 to 2 and mark only their own toggle; the
        // saved style says so.
        function test_align() {
            const opened = openWindow()
            const win = opened.win
            select(win, 4)
            const names = ["alignToggle0", "alignToggle1", "alignToggle2"]
            const marked = () => names.filter(name => control(win, name).on)
            compare(marked(), ["alignToggle0"])
            for (const align of [2, 1, 0]) {
                const before = win.doc.undoPosition()
                mouseClick(control(win, names[align]))
                compare(win.doc.undoPosition(), before + 1)
                compare(win.doc.annots.annotInfo(0, 4).align, align)
                compare(marked(), [names[align]])
            }
            mouseClick(control(win, "alignToggle2"))
            verify(savedStyle(win, opened.path, "hello").indexOf("text-align:right") >= 0)
        }

        function test_spacingShown_data() {
            return [
                {tag: "120% shows 1.15", id: 5, shown: "1.15"},
                {tag: "180% shows 2", id: 6, shown: "2"},
                {tag: "none stored shows 1.35", id: 4, shown: "1.35"},
            ]
        }

        function test_spacingShown(data) {
            const win = openWindow().win
            select(win, data.id)
            compare(control(win, "lineSpacingBox").displayText, data.shown)
        }

        // A spacing picked is written as its number, one edit, and kept.
        function test_spacingPicked() {
            const opened = openWindow()
            const win = opened.win
            select(win, 4)
            const box = control(win, "lineSpacingBox")
            const before = win.doc.undoPosition()
            box.activated(3)
            compare(win.doc.undoPosition(), before + 1)
            compare(win.doc.annots.annotInfo(0, 4).lineSpacing.toFixed(2), "1.50")
            compare(box.displayText, "1.5")
            verify(savedStyle(win, opened.path, "hello").indexOf("line-height:150%") >= 0)
        }

        // A family picked for the selected box is its font; the box then
        // shows it, and the tool's font is left alone.
        function test_familyPicked() {
            const win = openWindow().win
            select(win, 7)
            const box = control(win, "freeTextFontBox")
            const before = win.doc.undoPosition()
            box.activated(6)
            compare(win.doc.annots.annotInfo(0, 7).fontFamily, "times")
            compare(box.displayText, "Times")
            const family = box.model[8].key
            box.activated(8)
            compare(win.doc.undoPosition(), before + 2)
            compare(win.doc.annots.annotInfo(0, 7).fontFamily, family)
            compare(box.currentIndex, 8)
            compare(win.freeTextFont, "auto")
        }

        // Background and border swatches on a box with a border colour but
        // no width, which marks the border's none swatch: a colour, a border
        // of width 1 in a colour, and the border's none swatch as width 0.
        function test_swatches() {
            const win = openWindow().win
            select(win, 9)
            const background = control(win, "backgroundSwatches")
            const border = control(win, "borderSwatches")
            verify(background.children[0].selected)
            verify(border.children[0].selected)
            // "#FEF3C7", after the none swatch.
            mouseClick(background.children[2])
            // By name: the colour read back from the file is near, not equal.
            compare(String(win.doc.annots.annotInfo(0, 9).background), "#fef3c7")
            verify(background.children[2].selected)
            // The ink palette's red.
            mouseClick(border.children[3])
            let info = win.doc.annots.annotInfo(0, 9)
            compare(String(info.borderColor), "#dc2626")
            compare(info.borderWidth, 1)
            verify(border.children[3].selected)
            mouseClick(border.children[0])
            compare(win.doc.annots.annotInfo(0, 9).borderWidth, 0)
            verify(border.children[0].selected)
            mouseClick(background.children[0])
            compare(win.doc.annots.annotInfo(0, 9).background.a, 0)
            verify(background.children[0].selected)
        }

        // With the text-box tool and nothing selected: only the font, which
        // the window keeps for the next box; the document is left alone.
        function test_toolFont() {
            const win = openWindow().win
            win.useTool("freetext")
            waitForRendering(win.contentItem)
            const panel = panelOf(win)
            verify(!panel.hasAnnot)
            verify(control(win, "textBoxSection").visible)
            const box = control(win, "freeTextFontBox")
            verify(box.visible)
            verify(!control(win, "boldToggle").visible)
            verify(!control(win, "lineSpacingBox").visible)
            verify(!control(win, "backgroundSwatches").visible)
            const before = win.doc.undoPosition()
            box.activated(3)
            compare(win.freeTextFont, "batang")
            compare(box.displayText, "바탕")
            compare(win.doc.undoPosition(), before)
            win.freeTextFont = "courier"
            compare(box.currentIndex, 7)
            // Its open list holds the panel's popup state.
            mouseMove(box)
            mouseClick(box)
            tryVerify(() => panel.popupOpen)
            box.popup.close()
            tryVerify(() => !panel.popupOpen)
        }

        function test_shownFor_data() {
            return [
                {tag: "pen tool", tool: "ink", id: -1, shown: false},
                {tag: "added-text tool", tool: "addtext", id: -1, shown: false},
                {tag: "square selected, text-box tool", tool: "freetext", id: 8, shown: false},
                {tag: "text box selected", tool: "select", id: 4, shown: true},
            ]
        }

        function test_shownFor(data) {
            const win = openWindow().win
            win.useTool(data.tool)
            if (data.id >= 0)
                select(win, data.id)
            compare(control(win, "textBoxSection").visible, data.shown)
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// The properties panel in the real main window over the real view and
// engine: its three modes and their sections, the size rules, what a pick
// writes where, sliders written on release only (read back from the saved
// file), the contents field, deletion, and the page's text box
// kept open while the panel is used.
Item {
    id: root

    width: 400
    height: 300

    // One page (300 x 400) with a square by Kim (4), a text box (5), a pen
    // stroke (6), a highlight (7) and a note (8).
    readonly property var annotsObjects: [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R] >>",
        "<< /Type /Annot /Subtype /Square /Rect [40 40 140 120] /C [1 0 0] /BS << /W 2 >> /T (Kim) "
            + "/Contents (box) >>",
        "<< /Type /Annot /Subtype /FreeText /Rect [40 200 200 240] /DA (/Helv 16 Tf 0 0 1 rg) /Contents (hello) >>",
        "<< /Type /Annot /Subtype /Ink /Rect [45 295 115 325] /InkList [[50 300 80 320 110 300]] /C [0 0 1] "
            + "/BS << /W 3 >> >>",
        "<< /Type /Annot /Subtype /Highlight /Rect [150 340 250 360] /QuadPoints [150 360 250 360 150 340 250 340] "
            + "/C [1 1 0] >>",
        "<< /Type /Annot /Subtype /Text /Rect [250 40 270 60] /C [1 0.7 0.1] /Contents (note) >>"
    ]

    readonly property var sectionNames: ["rotationSection", "colorSection", "fillSection", "thicknessSection",
                                         "opacitySection", "textSizeSection", "addTextFontBox", "cloudSwitch",
                                         "contentsSection", "annotActions"]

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
        name: "PropertiesPanel"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
        }

        // The window on the annotated page at zoom 1; the file's path.
        function openWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1200
            win.height = 760
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            const path = harness.writeObjectsPdf("annots.pdf", root.annotsObjects)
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

        function part(win, name) {
            const item = findChild(panelOf(win), name)
            verify(item, name)
            return item
        }

        function shownSections(win) {
            return root.sectionNames.filter(name => part(win, name).visible)
        }

        function select(win, id) {
            win.view.selectAnnot(0, id, false)
            tryVerify(() => panelOf(win).hasAnnot)
            waitForRendering(win.contentItem)
        }

        // The add-text box opened by a click at a page point, with its
        // words' area focused.
        function openAddText(win) {
            win.useTool("addtext")
            waitForRendering(win.contentItem)
            const at = win.view.pageRectToView(0, Qt.rect(60, 160, 1, 1))
            mouseClick(win.view, at.x, at.y)
            const editor = pagePart(win.docPage, "textEditor")
            tryVerify(() => editor.visible)
            const area = pagePart(win.docPage, "textEditorArea")
            verify(area.activeFocus)
            return {editor: editor, area: area}
        }

        function type(text) {
            for (const c of text)
                keyClick(c)
        }

        // The saved file's annotation dictionaries by /Subtype.
        function savedAnnot(path, subtype) {
            const objects = JSON.parse(harness.runTool("qpdf", ["--json", path])).qpdf[1]
            for (const key in objects) {
                const value = objects[key].value
                if (value && value["/Subtype"] === subtype)
                    return {value: value, objects: objects}
            }
            return null
        }

        function resolved(objects, value) {
            return typeof value === "string" && value.endsWith(" R") ? objects["obj:" + value].value : value
        }

        function test_setSize_data() {
            return [
                {tag: "below 4", size: 3.2, result: 4},
                {tag: "above 200", size: 250, result: 200},
                {tag: "rounded up to a half", size: 13.26, result: 13.5},
                {tag: "rounded down to a whole", size: 13.24, result: 13},
                {tag: "a half upward", size: 12.75, result: 13},
            ]
        }

        // The remembered size of new text takes the rounded, clamped size.
        function test_setSize(data) {
            const win = openWindow().win
            win.useTool("addtext")
            const panel = panelOf(win)
            panel.setSize(data.size)
            compare(win.textSize, data.result)
            compare(part(win, "fontSizeField").text, String(data.result))
        }

        function test_toolMode_data() {
            return [
                {tag: "select", tool: "select", shown: false},
                {tag: "edit text: header and hint only", tool: "edittext", shown: true, title: "텍스트 편집",
                 sections: []},
                {tag: "highlighter: no opacity it could not change", tool: "highlight", shown: true,
                 title: "형광펜", sections: ["colorSection"], swatches: 8, first: "#ffd60a"},
                {tag: "pen", tool: "ink", shown: true, title: "펜",
                 sections: ["colorSection", "thicknessSection", "opacitySection"], swatches: 8, first: "#16181d"},
                {tag: "rectangle", tool: "square", shown: true, title: "사각형",
                 sections: ["colorSection", "fillSection", "thicknessSection", "opacitySection"]},
                {tag: "area: opaque always", tool: "area", shown: true, title: "면적 측정",
                 sections: ["colorSection"]},
                {tag: "note", tool: "note", shown: true, title: "메모", sections: ["colorSection"]},
                {tag: "added text", tool: "addtext", shown: true, title: "텍스트 추가",
                 sections: ["colorSection", "textSizeSection", "addTextFontBox"]},
                {tag: "text box", tool: "freetext", shown: true, title: "텍스트 상자",
                 sections: ["colorSection", "textSizeSection"]},
            ]
        }

        // Tool mode: the window shows the panel for styled tools and the
        // edit-text tool, titled by the tool and tagged as its settings.
        function test_toolMode(data) {
            const win = openWindow().win
            win.useTool(data.tool)
            const panel = panelOf(win)
            compare(panel.shouldShow, data.shown)
            compare(panel.visible, data.shown)
            if (!data.shown)
                return
            compare(part(win, "propertiesTitle").text, data.title)
            const tag = part(win, "propertiesTag")
            verify(tag.visible)
            compare(tag.children[0].text, "도구 설정")
            verify(part(win, "propertiesHint").text !== "")
            compare(shownSections(win), data.sections)
            if (data.swatches) {
                const row = part(win, "colorSwatches")
                compare(row.colors.length, data.swatches)
                compare(String(row.colors[0]).toLowerCase(), data.first)
            }
        }

        function test_annotationMode_data() {
            return [
                {tag: "square", id: 4, author: "작성자: Kim", caption: "메모",
                 sections: ["colorSection", "fillSection", "thicknessSection", "opacitySection", "cloudSwitch",
                            "contentsSection", "annotActions"]},
                {tag: "text box", id: 5, author: "", caption: "내용", size: "16",
                 sections: ["colorSection", "thicknessSection", "textSizeSection", "contentsSection",
                            "annotActions"]},
                {tag: "pen stroke", id: 6, author: "", caption: "메모",
                 sections: ["colorSection", "thicknessSection", "opacitySection", "contentsSection", "annotActions"]},
                {tag: "highlight, markup palette", id: 7, author: "", caption: "메모", swatch: "#ffd60a",
                 sections: ["colorSection", "opacitySection", "contentsSection", "annotActions"]},
                {tag: "note", id: 8, author: "", caption: "메모",
                 sections: ["colorSection", "contentsSection", "annotActions"]},
            ]
        }

        // A selected annotation: its label as title, no tag, its author, and
        // the sections of its kind with its stored values.
        function test_annotationMode(data) {
            const win = openWindow().win
            select(win, data.id)
            const panel = panelOf(win)
            verify(panel.visible)
            compare(part(win, "propertiesTitle").text, panel.annot.label)
            verify(panel.annot.label !== "")
            verify(!part(win, "propertiesTag").visible)
            verify(!part(win, "propertiesHint").visible)
            const author = part(win, "propertiesAuthor")
            compare(author.visible, data.author !== "")
            if (data.author !== "")
                compare(author.text, data.author)
            compare(shownSections(win), data.sections)
            compare(findChild(part(win, "contentsSection"), "contentsField").text, String(panel.annot.contents))
            if (data.size)
                compare(part(win, "fontSizeField").text, data.size)
            if (data.swatch)
                compare(String(part(win, "colorSwatches").colors[0]).toLowerCase(), data.swatch)
        }

        // An annotation selected while a text box is open wins: annotation
        // mode, without the tag; deselecting goes back to typing.
        function test_annotationOverTypedText() {
            const win = openWindow().win
            const box = openAddText(win)
            const panel = panelOf(win)
            verify(panel.styling)
            compare(part(win, "propertiesTag").children[0].text, "입력 중")
            select(win, 4)
            verify(!panel.styling)
            verify(!part(win, "propertiesTag").visible)
            compare(part(win, "propertiesTitle").text, panel.annot.label)
            win.view.deselectAnnot()
            verify(box.editor.visible)
            verify(panel.styling)
            verify(part(win, "propertiesTag").visible)
        }

        function test_colorWhileTyping_data() {
            return [
                {tag: "added text", tool: "addtext", at: Qt.rect(60, 160, 1, 1)},
                {tag: "text box", tool: "freetext", at: Qt.rect(60, 160, 120, 40)},
            ]
        }

        // New text: a swatch colours the open box and becomes the remembered
        // text colour of both text tools; the box keeps the keys.
        function test_colorWhileTyping(data) {
            const win = openWindow().win
            win.useTool(data.tool)
            waitForRendering(win.contentItem)
            const from = win.view.pageRectToView(0, data.at)
            if (data.at.width > 1) {
                mouseDrag(win.view, from.x, from.y, from.width, from.height)
            } else {
                mouseClick(win.view, from.x, from.y)
            }
            const editor = pagePart(win.docPage, "textEditor")
            tryVerify(() => editor.visible)
            compare(win.view.inputKind, data.tool)
            const swatches = part(win, "colorSwatches")
            // The ink palette's green.
            const green = swatches.children[3]
            mouseClick(green)
            verify(Qt.colorEqual(win.view.inputColor, "#16A34A"))
            verify(Qt.colorEqual(win.textColor, "#16A34A"))
            verify(Qt.colorEqual(win.colorFor("addtext"), "#16A34A"))
            verify(Qt.colorEqual(win.colorFor("freetext"), "#16A34A"))
            verify(editor.visible)
            verify(findChild(win.docPage, "textEditorArea").activeFocus)
        }

        // A picture turned by its steps: the view's angle, the read-out with
        // a hyphen-minus, the buttons with the minus sign; no colour or
        // opacity for a picture.
        function test_rotation() {
            const win = openWindow().win
            const stamp = App.makeTextStamp("승인", "#16A34A", true)
            verify(win.view.placeImageIn(stamp, "스탬프", 0, Qt.rect(150, 150, 100, 60)))
            win.useTool("select")
            const at = win.view.pageRectToView(0, Qt.rect(200, 180, 1, 1))
            mouseClick(win.view, at.x, at.y)
            const panel = panelOf(win)
            tryVerify(() => panel.hasAnnot)
            compare(panel.annot.rotatable, true)
            waitForRendering(win.contentItem)
            compare(shownSections(win), ["rotationSection", "contentsSection", "annotActions"])
            const left15 = part(win, "rotate-15")
            compare(left15.text, "\u221215°")
            mouseClick(left15)
            tryCompare(panel.annot, "rotation", -15)
            compare(part(win, "rotationValue").text, "-15°")
            compare(part(win, "rotationSlider").value, -15)
            mouseClick(part(win, "rotate0"))
            tryCompare(panel.annot, "rotation", 0)
            compare(part(win, "rotationValue").text, "0°")
        }

        function test_sliderOnRelease_data() {
            return [
                {tag: "thickness", slider: "thicknessSlider", property: "width", toward: 1},
                {tag: "opacity", slider: "opacitySlider", property: "opacity", toward: -1},
            ]
        }

        // Dragging writes nothing; the release writes one edit, which the
        // saved file holds as /BS /W or /CA.
        function test_sliderOnRelease(data) {
            const opened = openWindow()
            const win = opened.win
            select(win, 4)
            const panel = panelOf(win)
            const slider = part(win, data.slider)
            const before = win.doc.undoPosition()
            const start = slider.handle.x + slider.handle.width / 2
            const y = slider.height / 2
            mousePress(slider, start, y)
            for (let step = 1; step <= 8; ++step)
                mouseMove(slider, start + data.toward * step * 6, y)
            compare(win.doc.undoPosition(), before)
            const dragged = slider.value
            verify(dragged !== (data.property === "width" ? 2 : 1), String(dragged))
            mouseRelease(slider, start + data.toward * 48, y)
            compare(win.doc.undoPosition(), before + 1)
            compare(panel.annot[data.property].toFixed(2), dragged.toFixed(2))
            win.save()
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            const saved = savedAnnot(opened.path, "/Square")
            verify(saved)
            if (data.property === "width")
                compare(resolved(saved.objects, saved.value["/BS"])["/W"], dragged)
            else
                compare(saved.value["/CA"].toFixed(2), dragged.toFixed(2))
        }

        // A release without a move still sends the value, once; a key's
        // step sends its own.
        function test_releaseUnmoved() {
            const win = openWindow().win
            select(win, 6)
            const slider = part(win, "thicknessSlider")
            const before = win.doc.undoPosition()
            mouseClick(slider, slider.handle.x + slider.handle.width / 2, slider.height / 2)
            compare(win.doc.undoPosition(), before + 1)
            compare(panelOf(win).annot.width, 3)
            // A key's step is written at once, one edit.
            verify(slider.activeFocus)
            keyClick(Qt.Key_Right)
            compare(win.doc.undoPosition(), before + 2)
            compare(panelOf(win).annot.width, 3.5)
        }

        function test_sizeSteps_data() {
            return [
                {tag: "larger", size: 14, button: "fontSizeUp", result: 15},
                {tag: "smaller from a half", size: 13.5, button: "fontSizeDown", result: 12.5},
                {tag: "not below 4", size: 4, button: "fontSizeDown", result: 4},
                {tag: "not above 200", size: 200, button: "fontSizeUp", result: 200},
            ]
        }

        // The steps move the size by a point, within 4 to 200.
        function test_sizeSteps(data) {
            const win = openWindow().win
            win.useTool("freetext")
            win.textSize = data.size
            waitForRendering(win.contentItem)
            mouseClick(part(win, data.button))
            compare(win.textSize, data.result)
        }

        function test_toolStyles_data() {
            return [
                {tag: "pen thickness", tool: "ink", slider: "thicknessSlider", property: "inkWidth", toward: 1},
                {tag: "shape thickness", tool: "line", slider: "thicknessSlider", property: "shapeWidth", toward: 1},
                {tag: "pen opacity", tool: "ink", slider: "opacitySlider", property: "inkOpacity", toward: -1},
                {tag: "shape opacity", tool: "cloud", slider: "opacitySlider", property: "shapeOpacity", toward: -1},
            ]
        }

        // In tool mode a slider's moves set the tool's remembered style at
        // once, and the document is left alone.
        function test_toolStyles(data) {
            const win = openWindow().win
            win.useTool(data.tool)
            waitForRendering(win.contentItem)
            const slider = part(win, data.slider)
            const before = win.doc.undoPosition()
            const start = slider.handle.x + slider.handle.width / 2
            mousePress(slider, start, slider.height / 2)
            mouseMove(slider, start + data.toward * 40, slider.height / 2)
            const moved = slider.value
            compare(win[data.property], moved)
            mouseRelease(slider, start + data.toward * 40, slider.height / 2)
            compare(win[data.property], moved)
            compare(win.doc.undoPosition(), before)
        }

        // The fill's none swatch in tool mode: no fill, and the none swatch
        // marked.
        function test_toolFill() {
            const win = openWindow().win
            win.useTool("square")
            win.shapeFill = "#FEF3C7"
            waitForRendering(win.contentItem)
            const swatches = part(win, "fillSwatches")
            mouseClick(swatches.children[0])
            compare(win.shapeFill.a, 0)
            verify(swatches.children[0].selected)
            verify(!swatches.children[2].selected)
        }

        function test_sizeField_data() {
            return [
                {tag: "rounded to a half", typed: "12.3", size: 12.5, shown: "12.5"},
                {tag: "above 200, dropped", typed: "250", size: 14, shown: "14"},
                {tag: "below 4, dropped", typed: "3", size: 14, shown: "14"},
                {tag: "not a number, dropped", typed: ".", size: 14, shown: "14"},
            ]
        }

        // While new added text is typed, Enter in the size field applies a
        // size from 4 to 200 (dropping anything else), shows the size the
        // box has and returns the keys to the box.
        function test_sizeField(data) {
            const win = openWindow().win
            const box = openAddText(win)
            type("ab")
            const field = part(win, "fontSizeField")
            compare(field.text, "14")
            // The pointer comes into the panel before it presses.
            mouseMove(field)
            mouseClick(field)
            verify(field.activeFocus)
            verify(box.editor.visible)
            field.selectAll()
            type(data.typed)
            keyClick(Qt.Key_Return)
            compare(win.view.inputFontSize, data.size)
            compare(win.textSize, data.size)
            compare(field.text, data.shown)
            verify(box.editor.visible)
            tryVerify(() => box.area.activeFocus)
            compare(box.area.text, "ab")
        }

        // With the box open a preset press changes the size and leaves the
        // keys in the box.
        function test_presetKeepsTyping() {
            const win = openWindow().win
            const box = openAddText(win)
            type("ab")
            mouseClick(part(win, "fontSize20"))
            compare(win.view.inputFontSize, 20)
            verify(box.editor.visible)
            verify(box.area.activeFocus)
            type("c")
            compare(box.area.text, "abc")
        }

        function test_presetMarks_data() {
            return [
                {tag: "16", size: 16, marked: ["fontSize16"]},
                {tag: "13.5", size: 13.5, marked: []},
                {tag: "9", size: 9, marked: ["fontSize9"]},
            ]
        }

        function test_presetMarks(data) {
            const win = openWindow().win
            win.useTool("addtext")
            win.textSize = data.size
            const marked = [9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48].map(n => "fontSize" + n)
                .filter(name => part(win, name).marked)
            compare(marked, data.marked)
        }

        // A font picked while added text is typed: the box's font and the
        // remembered one, and the typing goes on in the box.
        function test_addTextFont() {
            const win = openWindow().win
            const box = openAddText(win)
            const fontBox = part(win, "addTextFontBox")
            compare(fontBox.currentIndex, 0)
            mouseMove(fontBox)
            mouseClick(fontBox)
            tryVerify(() => panelOf(win).popupOpen)
            verify(box.editor.visible)
            fontBox.activated(6)
            fontBox.popup.close()
            compare(win.view.inputFont, "times")
            compare(win.textFont, "times")
            compare(fontBox.currentIndex, 6)
            compare(fontBox.displayText, "Times (영문)")
            tryVerify(() => box.area.activeFocus)
            verify(box.editor.visible)
        }

        function test_contents_data() {
            return [
                {tag: "unchanged sends nothing", typed: "", steps: 0, stored: "box"},
                {tag: "changed sends once", typed: "!", steps: 1, stored: "box!"},
            ]
        }

        // Leaving the field writes its text only when it changed, once.
        function test_contents(data) {
            const win = openWindow().win
            select(win, 4)
            const field = part(win, "contentsField")
            compare(field.text, "box")
            const before = win.doc.undoPosition()
            mouseClick(field)
            verify(field.activeFocus)
            field.cursorPosition = field.length
            type(data.typed)
            win.view.forceActiveFocus()
            verify(!field.activeFocus)
            compare(win.doc.undoPosition(), before + data.steps)
            compare(panelOf(win).annot.contents, data.stored)
            compare(field.text, data.stored)
        }

        // "삭제" deletes the annotation as one edit and leaves annotation
        // mode; "선택 해제" only drops the selection.
        function test_actions_data() {
            return [
                {tag: "delete", button: "deleteAnnotButton", steps: 1, gone: true},
                {tag: "deselect", button: "deselectAnnotButton", steps: 0, gone: false},
            ]
        }

        function test_actions(data) {
            const win = openWindow().win
            select(win, 4)
            const button = part(win, data.button)
            compare(button.text, data.gone ? "삭제" : "선택 해제")
            const before = win.doc.undoPosition()
            mouseClick(button)
            const panel = panelOf(win)
            verify(!panel.hasAnnot)
            compare(win.doc.undoPosition(), before + data.steps)
            compare(Object.keys(win.doc.annots.annotInfo(0, 4)).length === 0, data.gone)
            compare(panel.shouldShow, false)
        }

        // The cloudy border switch writes 1 and 0, one edit each.
        function test_cloudSwitch() {
            const win = openWindow().win
            select(win, 4)
            const control = part(win, "cloudSwitch")
            verify(!control.checked)
            const before = win.doc.undoPosition()
            mouseClick(control)
            compare(win.doc.undoPosition(), before + 1)
            verify(panelOf(win).annot.cloud > 0)
            verify(control.checked)
            mouseClick(control)
            compare(win.doc.undoPosition(), before + 2)
            compare(panelOf(win).annot.cloud, 0)
            verify(!control.checked)
        }
    }
}

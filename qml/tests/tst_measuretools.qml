import QtQuick
import QtTest
import Kestrel

// The length, area and perimeter tools in the real window over the real view
// and engine, at a stored scale of 1 cm = 1 m: where the Comment row offers
// them, what a drawn measurement reads on the page and in the properties
// panel, its one undoable step, and the saved file as qpdf and pdftoppm see it.
Item {
    id: root

    width: 400
    height: 300

    // 10 m at the stored scale: 100 mm of page in points.
    readonly property real tenMetres: 283.46456692913384
    // The view pixels the tests draw 10 m with, at the zoom that makes them so.
    readonly property int tenMetrePixels: 300

    Component {
        id: mainWindow

        Main {}
    }

    Component {
        id: measureSection

        PanelMeasureSection {
            width: 240
        }
    }

    SignalSpy {
        id: saveFinished

        target: App
        signalName: "saveFinished"
    }

    KestrelTestCase {
        name: "MeasureTools"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            App.language = "ko"
            // The window reads the scale once, as it is made.
            App.setSetting("measureScale", 100)
            App.setSetting("measureUnit", "m")
            App.setSetting("measureRatio", "1 cm = 1 m")
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            for (const key of ["measureScale", "measureUnit", "measureRatio"])
                harness.removeSetting(key)
            saveFinished.clear()
        }

        // A shown, active window on a one-page document of this run, zoomed
        // so that tenMetrePixels view pixels are 10 m of page.
        function openWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1400
            win.height = 860
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            verify(App.openPath(harness.writeNumberedPdf("measure.pdf", 1, "Plan ")))
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.contentHeight > 0)
            compare(win.measureScale, 100)
            win.setMode("comment")
            const view = win.view
            const perPoint = () => view.pageRectToView(0, Qt.rect(0, 0, 1000, 0)).width / 1000
            const wanted = root.tenMetrePixels / root.tenMetres
            view.zoomTo(view.zoom * wanted / perPoint(), false)
            tryVerify(() => Math.abs(perPoint() - wanted) < 1e-9, 3000, "pixels a point: " + perPoint())
            waitForRendering(win.contentItem)
            return win
        }

        // The view position of a page point, moved onto a whole window pixel
        // so that pixel offsets from it are exact page lengths.
        function spot(win, x, y) {
            const at = win.view.pageRectToView(0, Qt.rect(x, y, 0, 0))
            const origin = win.view.mapToItem(null, 0, 0)
            return Qt.point(Math.round(origin.x + at.x) - origin.x, Math.round(origin.y + at.y) - origin.y)
        }

        // A button of the Comment row by its accessible name.
        function rowButton(win, name) {
            const loader = findChild(win, "toolbarRow")
            tryVerify(() => loader.item !== null && loader.item.opacity === 1)
            const row = loader.item
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].Accessible.name === name)
                    return row.children[i]
            }
            fail("no button named " + name)
            return null
        }

        function drag(view, from, to) {
            mousePress(view, from.x, from.y)
            mouseMove(view, (from.x + to.x) / 2, (from.y + to.y) / 2)
            mouseMove(view, to.x, to.y)
            mouseRelease(view, to.x, to.y)
        }

        // Draws with the tool from a start point by whole-pixel offsets:
        // a length by a drag, an area by clicks and a double click, a
        // perimeter by clicks and Enter.
        function draw(win, tool, start, offsets) {
            const view = win.view
            win.useTool(tool)
            const points = offsets.map(o => Qt.point(start.x + o[0], start.y + o[1]))
            if (tool === "measure") {
                drag(view, points[0], points[1])
            } else {
                for (let i = 0; i < points.length - 1; ++i)
                    mouseClick(view, points[i].x, points[i].y)
                const last = points[points.length - 1]
                if (tool === "area") {
                    mouseDoubleClickSequence(view, last.x, last.y)
                } else {
                    mouseClick(view, last.x, last.y)
                    compare(view.polyPointCount, points.length)
                    view.forceActiveFocus()
                    keyClick(Qt.Key_Return)
                }
                compare(view.polyPointCount, 0)
            }
            tryVerify(() => view.selectedAnnot.id !== undefined, 5000)
            return view.selectedAnnot
        }

        function panelText(win, name) {
            const item = findChild(win, name)
            verify(item, name)
            return item.visible ? item.text : ""
        }

        function ctrlZ() {
            keyClick(Qt.Key_Z, Qt.ControlModifier)
        }

        // ---- The row

        function test_rowTools_data() {
            return [
                {tag: "length", key: "measure", icon: "pencil-ruler", name: "길이 측정", styled: false},
                {tag: "area", key: "area", icon: "pentagon",
                 name: "면적 측정: 꼭짓점을 차례로 클릭하고 두 번 클릭해 끝냅니다", styled: true},
                {tag: "perimeter", key: "perimeter", icon: "spline",
                 name: "둘레 측정: 점을 차례로 클릭하고 두 번 클릭해 끝냅니다", styled: true},
            ]
        }

        // Each is a compact button named and tipped by its hint; a click
        // makes its tool active in the window and the view, and the two
        // shape tools show their stroke colour under the icon.
        function test_rowTools(data) {
            const win = openWindow()
            const b = rowButton(win, data.name)
            compare(b.compact, true)
            compare(b.iconName, data.icon)
            compare(b.tipText, data.name)
            mouseClick(b)
            compare(win.tool, data.key)
            compare(win.view.tool, data.key)
            compare(b.checked, true)
            const bar = findChild(b, "swatchBar")
            compare(bar !== null && bar.visible, data.styled)
            if (data.styled)
                verify(Qt.colorEqual(bar.color, win.shapeColor))
        }

        // ---- What a measurement reads

        function test_measurements_data() {
            const ten = root.tenMetrePixels
            return [
                {tag: "length by a drag", tool: "measure", offsets: [[0, 0], [ten, 0]], type: "line",
                 contents: "10.00 m", step: "길이 측정", panel: "길이 10.00 m"},
                // The second press of the double click ends the shape.
                {tag: "area by clicks and a double click", tool: "area",
                 offsets: [[0, 0], [ten, 0], [ten, ten / 2], [0, ten / 2]], type: "polygon",
                 contents: "50.00 m²", step: "면적 측정", panel: "면적 50.00 m² · 둘레 30.00 m"},
                {tag: "perimeter by clicks and Enter", tool: "perimeter",
                 offsets: [[0, 0], [ten, 0], [ten, ten / 2]], type: "polyline",
                 contents: "15.00 m", step: "둘레 측정", panel: "길이 15.00 m"},
                // Without a scale text the scale line stays away.
                {tag: "length, no scale text", tool: "measure", offsets: [[0, 0], [ten, 0]], type: "line",
                 contents: "10.00 m", step: "길이 측정", panel: "길이 10.00 m", ratio: ""},
            ]
        }

        // The label on the page is the annotation's text; the panel reads
        // the stored measure; the creation is one labelled step that one
        // Ctrl+Z takes back whole.
        function test_measurements(data) {
            const ratio = data.ratio !== undefined ? data.ratio : "1 cm = 1 m"
            App.setSetting("measureRatio", ratio)
            const win = openWindow()
            const doc = win.doc
            compare(doc.canUndo, false)
            const annot = draw(win, data.tool, spot(win, 100, 150), data.offsets)
            compare(annot.type, data.type)
            compare(annot.contents, data.contents)
            compare(annot.isMeasure, true)
            compare(annot.measureUnit, "m")
            compare(annot.measureRatio, ratio)
            tryCompare(findChild(win, "measureSection"), "visible", true)
            compare(panelText(win, "measureResult"), data.panel)
            compare(panelText(win, "measureRatio"), ratio !== "" ? "축척: " + ratio : "")
            compare(doc.undoLabel, data.step)

            ctrlZ()
            compare(doc.annots.annotInfo(0, annot.id).id, undefined)
            compare(doc.canUndo, false)
            compare(win.view.selectedAnnot.id, undefined)
        }

        function test_panelReadOut_data() {
            return [
                // Two decimals with no grouping; a missing perimeter is 0.
                {tag: "area", annot: {isMeasure: true, type: "polygon", measureValue: 1234.5, measureUnit: "ft",
                                      measureRatio: "1 in = 10 ft"},
                 result: "면적 1234.50 ft² · 둘레 0.00 ft", ratio: "축척: 1 in = 10 ft"},
                // The document's texts stay as written, placeholders and all.
                {tag: "texts holding placeholders", annot: {isMeasure: true, type: "polygon", measureValue: 2,
                                                            measurePerimeter: 6, measureUnit: "%3",
                                                            measureRatio: "%1 = <b>2</b>"},
                 result: "면적 2.00 %3² · 둘레 6.00 %3", ratio: "축척: %1 = <b>2</b>"},
                {tag: "length without unit or value", annot: {isMeasure: true, type: "line"},
                 result: "길이 0.00 ", ratio: ""},
            ]
        }

        // The section over an annotation map as the view gives it.
        function test_panelReadOut(data) {
            const section = createTemporaryObject(measureSection, root, {panel: {hasAnnot: true, annot: data.annot}})
            verify(section)
            compare(section.visible, true)
            const result = findChild(section, "measureResult")
            compare(result.text, data.result)
            compare(result.textFormat, Text.PlainText)
            compare(result.Accessible.name, data.result)
            const ratio = findChild(section, "measureRatio")
            compare(ratio.visible ? ratio.text : "", data.ratio)
            compare(ratio.textFormat, Text.PlainText)
        }

        function test_panelHiddenElsewhere_data() {
            return [
                {tag: "no selection", panel: {hasAnnot: false, annot: {}}},
                {tag: "a plain line", panel: {hasAnnot: true, annot: {type: "line"}}},
            ]
        }

        // Shown only over a selected measurement.
        function test_panelHiddenElsewhere(data) {
            const section = createTemporaryObject(measureSection, root, {panel: data.panel})
            verify(section)
            compare(section.visible, false)
        }

        // Escape drops the points of a shape in progress and makes nothing;
        // the next click starts a new one.
        function test_escapeDropsAPolygon() {
            const win = openWindow()
            const view = win.view
            win.useTool("area")
            const start = spot(win, 100, 150)
            mouseClick(view, start.x, start.y)
            mouseClick(view, start.x + 100, start.y)
            compare(view.polyPointCount, 2)
            view.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(view.polyPointCount, 0)
            compare(win.doc.canUndo, false)
            compare(view.selectedAnnot.id, undefined)
            // Three more points would have closed a shape with the old two.
            mouseClick(view, start.x, start.y + 100)
            compare(view.polyPointCount, 1)
        }

        // ---- The saved file

        function saveCopy(name) {
            const target = harness.freshPath(name)
            saveFinished.clear()
            verify(App.saveCurrentAs(App.fileUrl(target)))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            return target
        }

        // The first annotation of the saved page with every reference in it
        // followed, text strings without qpdf's marker.
        function savedAnnot(path) {
            const objects = JSON.parse(harness.runTool("qpdf", ["--json=2", "--json-key=qpdf", path])).qpdf[1]
            const resolved = value => {
                if (typeof value === "string")
                    return value.endsWith(" R") ? resolved(objects["obj:" + value].value)
                         : value.startsWith("u:") ? value.substring(2) : value
                if (Array.isArray(value))
                    return value.map(resolved)
                if (value !== null && typeof value === "object") {
                    const out = {}
                    for (const key in value)
                        out[key] = key === "/Parent" || key === "/P" ? value[key] : resolved(value[key])
                    return out
                }
                return value
            }
            for (const key in objects) {
                const page = objects[key].value
                if (page && page["/Type"] === "/Page" && page["/Annots"])
                    return resolved(resolved(page["/Annots"])[0])
            }
            fail("no annotation saved")
            return null
        }

        // The number formats' units of a measure dictionary.
        function unitsOf(measure) {
            const units = []
            for (const key of ["/X", "/D", "/A"]) {
                for (const format of measure[key] || [])
                    units.push(format["/U"])
            }
            return units
        }

        // Whether some pixel within two of (x, y) is the colour laid over the
        // white page at 40% or more: a thin line's edge pixels are blends.
        function colourNear(image, x, y, colour) {
            const cover = (p, c) => (1 - p) / Math.max(1e-6, 1 - c)
            for (let dy = -2; dy <= 2; ++dy) {
                for (let dx = -2; dx <= 2; ++dx) {
                    const p = image.pixel(x + dx, y + dy)
                    const red = cover(p.r, colour.r)
                    const green = cover(p.g, colour.g)
                    if (red >= 0.4 && Math.abs(red - green) < 0.15 && Math.abs(p.b - colour.b) < 0.1)
                        return true
                }
            }
            return false
        }

        // A 288-dpi render of a page-point box of the saved page, where a
        // one-point line has whole pixels: how many are near the colour.
        function savedPixelsNear(path, box, colour) {
            const prefix = harness.freshPath("crop-" + box.x + "-" + box.y)
            harness.runTool("pdftoppm", ["-r", "288", "-f", "1", "-l", "1", "-png", "-singlefile",
                                         "-x", String(Math.round(box.x * 4)), "-y", String(Math.round(box.y * 4)),
                                         "-W", String(Math.round(box.width * 4)),
                                         "-H", String(Math.round(box.height * 4)), path, prefix])
            return harness.pixelsNear(prefix + ".png", colour)
        }

        // Saved, the line keeps its measure for other readers, and pdftoppm
        // draws it on the page where the view drew it, and nowhere near.
        function test_savedLine() {
            const win = openWindow()
            const view = win.view
            compare(draw(win, "measure", spot(win, 100, 150), [[0, 0], [root.tenMetrePixels, 0]]).type, "line")
            const colour = win.colorFor("measure")
            // A quarter along, away from the label and the end handles; the
            // start is within a pixel of the page point it was snapped from.
            const quarter = Qt.point(100 + root.tenMetres / 4, 150)
            view.deselectAnnot()
            const onPage = view.pageRectToView(0, Qt.rect(quarter.x, quarter.y, 0, 0))
            // The window's picture: a grab of an inner item is cut at its
            // place in its parent, not in the window.
            const shown = view.mapToItem(null, onPage.x, onPage.y)
            tryVerify(() => colourNear(grabImage(win.contentItem), Math.round(shown.x), Math.round(shown.y), colour),
                      5000, "the view draws the line at its quarter")

            const path = saveCopy("measured.pdf")
            const saved = savedAnnot(path)
            compare(saved["/Subtype"], "/Line")
            compare(saved["/Contents"], "10.00 m")
            const measure = saved["/Measure"]
            verify(measure, "a measure dictionary")
            compare(measure["/R"], "1 cm = 1 m")
            verify(unitsOf(measure).indexOf("m") >= 0, JSON.stringify(measure))

            const at = Qt.rect(quarter.x - 6, quarter.y - 6, 12, 12)
            // The line crosses the box's 48 pixels at least two rows thick.
            verify(savedPixelsNear(path, at, colour) >= 96, "the saved line at the view's spot")
            const below = Qt.rect(quarter.x - 6, quarter.y + 40, 12, 12)
            compare(savedPixelsNear(path, below, colour), 0)
        }
    }
}

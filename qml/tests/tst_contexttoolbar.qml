import QtQuick
import QtTest
import Kestrel

// The context toolbar in the real main window on the real App: the row the
// mode picks, label squeezing, its measure, the View row's controls and the
// stamp maker, with a corpus file.
Item {
    id: root

    width: 400
    height: 300

    readonly property string fileA: harness.corpusFile("pdf20examples/Simple_PDF_2.0_file.pdf")

    Component {
        id: mainWindow

        Main {}
    }

    // A row of chosen labels and a hint, in a toolbar of a chosen width.
    Component {
        id: labelledRow

        Item {
            id: bar

            property alias row: row
            property var labels: []

            width: 2000
            height: 46

            ToolRow {
                id: row

                toolbar: bar

                ToolButton2 {
                    iconName: "star"
                    text: bar.labels[0] || ""
                    visible: text !== ""
                }

                ToolButton2 {
                    iconName: "star"
                    text: bar.labels[1] || ""
                    visible: text !== ""
                }

                ToolButton2 {
                    iconName: "star"
                    text: bar.labels[2] || ""
                    visible: text !== ""
                }

                ToolButton2 {
                    iconName: "star"
                    text: bar.labels[3] || ""
                    visible: text !== ""
                }

                ToolButton2 {
                    compact: true
                    iconName: "moon"
                    tip: "icon only"
                }

                Hint {
                    text: "a hint that goes first"
                }
            }
        }
    }

    // A window stand-in without a view and with a document that is neither
    // a PDF nor a file: the states the real window reaches only briefly.
    Component {
        id: bareHost

        Item {
            id: win

            property var doc: ({ isPdf: false, filePath: "", overprintPreview: false })
            property var view: null
            property string tool: "select"
            property bool darkPages: false
            property int autoScrollSpeed: 0
            property var sideDoc: null
            property alias row: row

            function toolHasStyle(key) { return false }
            function colorFor(key) { return "transparent" }

            width: 1400
            height: 46

            ViewRow {
                id: row

                toolbar: win
            }
        }
    }

    KestrelTestCase {
        name: "ContextToolbar"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.language = "ko"
        }

        function openWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(harness.copyFile(root.fileA, "toolbar.pdf")))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => rowOf(win) !== null && rowOf(win).measureCount > 0)
            return win
        }

        function rowOf(win) {
            return findChild(win, "toolbarRow").item
        }

        function labelledOf(row) {
            const out = []
            for (let i = 0; i < row.children.length; ++i) {
                const child = row.children[i]
                if (child.visible && child.labelWidth > 0)
                    out.push(child)
            }
            return out
        }

        function squeezedOf(row) {
            return labelledOf(row).map(b => b.squeezed)
        }

        // What the row asks for with every label and hint shown: its laid
        // out width plus the spacing the measure counts after the last child.
        function fullWidth(row) {
            tryVerify(() => !row.squeeze && squeezedOf(row).every(s => !s))
            return row.implicitWidth + row.spacing
        }

        // Sets the available width and lets the deferred measure run.
        function measureAt(bar, row, available) {
            const before = row.measureCount
            bar.width = available + 20
            tryVerify(() => row.measureCount > before)
        }

        // ---- The frame

        function test_modePicksRow_data() {
            return [
                { tag: "view", mode: "view", view: true },
                { tag: "unknown", mode: "foo", view: true },
                { tag: "empty", mode: "", view: true },
                { tag: "comment", mode: "comment", view: false },
                { tag: "tools", mode: "tools", view: false }
            ]
        }

        function test_modePicksRow(data) {
            const win = openWindow()
            win.mode = data.mode
            compare(findChild(rowOf(win), "zoomButton") !== null, data.view)
            // The row of another mode is gone, not hidden.
            tryVerify(() => (findChild(win, "zoomButton") !== null) === data.view)
        }

        // The old row goes with the mode; the new one fades in and measures
        // itself once.
        function test_modeChangeReplacesTheRow() {
            const win = openWindow()
            tryCompare(rowOf(win), "opacity", 1)
            win.mode = "comment"
            tryVerify(() => findChild(win, "zoomButton") === null)
            win.mode = "view"
            const row = rowOf(win)
            verify(row.opacity < 1)
            compare(row.measureCount, 0)
            tryCompare(row, "opacity", 1)
            compare(row.measureCount, 1)
            verify(squeezedOf(row).every(s => !s))
        }

        // The wheel moves a row wider than the toolbar within its bounds,
        // and leaves a row that fits alone.
        function test_wheelScrollsWithinBounds() {
            const win = openWindow()
            const flick = findChild(win, "toolbarFlick")
            mouseWheel(flick, 20, 20, 0, -120)
            compare(flick.contentX, 0)
            win.width = 800
            tryVerify(() => flick.contentWidth > flick.width)
            const end = flick.contentWidth - flick.width
            mouseWheel(flick, 20, 20, 0, -120)
            compare(flick.contentX, Math.min(120, end))
            for (let i = 0; i < 40; ++i)
                mouseWheel(flick, 20, 20, 0, -120)
            compare(flick.contentX, end)
            mouseWheel(flick, 20, 20, 120, 0)
            compare(flick.contentX, Math.max(0, end - 120))
            for (let i = 0; i < 40; ++i)
                mouseWheel(flick, 20, 20, 0, 120)
            compare(flick.contentX, 0)
            // Scrolled to its end, the row comes back to its start once the
            // window is wide enough for it.
            for (let i = 0; i < 40; ++i)
                mouseWheel(flick, 20, 20, 0, -120)
            compare(flick.contentX, end)
            win.width = 1600
            tryVerify(() => flick.contentWidth <= flick.width)
            tryCompare(flick, "contentX", 0)
        }

        // ---- Label squeezing

        // Exactly the room it needs fits; a pixel less squeezes from the
        // right and hides the hint; the room given back restores it all.
        function test_squeezeAtTheEdge() {
            const bar = createTemporaryObject(labelledRow, root, { labels: ["선택", "이동", "맞춤"] })
            const row = bar.row
            const hint = row.children[row.children.length - 1]
            const full = fullWidth(row)
            measureAt(bar, row, full)
            verify(!row.squeeze)
            verify(hint.visible)
            compare(squeezedOf(row), [false, false, false])
            measureAt(bar, row, full - 1)
            verify(row.squeeze)
            verify(!hint.visible)
            // The hint's room alone makes it fit: no label has to go.
            compare(squeezedOf(row), [false, false, false])
            // Short by the hint's width: the hint, hidden by the squeeze,
            // still asks for its room back.
            measureAt(bar, row, full - Math.ceil(hint.implicitWidth))
            verify(row.squeeze)
            verify(!hint.visible)
            measureAt(bar, row, full)
            verify(!row.squeeze)
            verify(hint.visible)
        }

        // A hidden row (no document, presenting) sees all its children as
        // hidden and would call itself fitting: it measures once shown.
        function test_hiddenRowMeasuresWhenShown() {
            const bar = createTemporaryObject(labelledRow, root, { labels: ["선택", "이동", "맞춤"] })
            const row = bar.row
            const full = fullWidth(row)
            measureAt(bar, row, full - 40)
            verify(row.squeeze)
            bar.visible = false
            const before = row.measureCount
            bar.width = full + 20
            wait(50)
            compare(row.measureCount, before)
            verify(row.squeeze)
            bar.visible = true
            tryVerify(() => row.measureCount === before + 1)
            verify(!row.squeeze)
            compare(squeezedOf(row), [false, false, false])
        }

        // Labels go from the right; once one does not fit, every later one
        // goes too, even a short one that would.
        function test_labelsDropFromTheRight_data() {
            return [
                { tag: "last", labels: ["선택", "이동", "맞춤"], keep: 2, squeezed: [false, false, true] },
                { tag: "two last", labels: ["선택", "이동", "맞춤"], keep: 1, squeezed: [false, true, true] },
                { tag: "long middle", labels: ["선택", "아주 길고 긴 가운데 라벨입니다", "끝", "짧음"], keep: 1,
                  spare: 2, squeezed: [false, true, true, true] },
                { tag: "none", labels: ["선택", "이동"], keep: 0, squeezed: [true, true] }
            ]
        }

        function test_labelsDropFromTheRight(data) {
            const bar = createTemporaryObject(labelledRow, root, { labels: data.labels })
            const row = bar.row
            const full = fullWidth(row)
            const hint = row.children[row.children.length - 1]
            const buttons = labelledOf(row)
            const labels = buttons.reduce((sum, b) => sum + Math.ceil(b.labelWidth), 0)
            const fixed = full - labels - (Math.ceil(hint.implicitWidth) + 8 + row.spacing)
            // Room for the kept labels and, with "spare", for short labels
            // after the first that does not fit.
            let room = fixed + 8
            for (let i = 0; i < data.keep; ++i)
                room += Math.ceil(buttons[i].labelWidth)
            room += 4
            for (let i = 0; i < (data.spare || 0); ++i)
                room += Math.ceil(buttons[data.keep + 1 + i].labelWidth)
            measureAt(bar, row, room)
            verify(row.squeeze)
            compare(squeezedOf(row), data.squeezed)
            // A squeezed button keeps its label as its name and tip.
            for (const b of buttons.filter(b => b.squeezed)) {
                tryCompare(b, "width", 34)
                compare(b.Accessible.name, b.text)
                compare(b.tipText, b.text)
            }
            measureAt(bar, row, full)
            compare(squeezedOf(row), data.labels.map(() => false))
        }

        // The View row in the window squeezes its last label first.
        function test_viewRowSqueezesFromTheRight() {
            const win = openWindow()
            const row = rowOf(win)
            const full = fullWidth(row)
            const before = row.measureCount
            win.width = full + 20
            tryVerify(() => row.measureCount > before)
            verify(!row.squeeze)
            const buttons = labelledOf(row)
            const n = buttons.length
            compare(buttons[n - 1].objectName, "readAloudButton")
            const at = row.measureCount
            win.width = full + 19
            tryVerify(() => row.measureCount > at)
            verify(row.squeeze)
            verify(buttons[n - 1].squeezed)
            verify(!buttons[0].squeezed)
            compare(buttons[n - 1].Accessible.name, "소리 내어 읽기")
        }

        // A language change measures once, with the new labels; requests in
        // one pass of the event loop measure once after it.
        function test_measureOncePerPass() {
            const win = openWindow()
            const row = rowOf(win)
            wait(50)
            let before = row.measureCount
            App.language = "en"
            compare(row.measureCount, before)
            wait(0)
            compare(row.measureCount, before + 1)
            compare(labelledOf(row)[0].text, "Select")
            wait(50)
            compare(row.measureCount, before + 1)
            before = row.measureCount
            row.requestRelayout()
            row.requestRelayout()
            App.language = "ko"
            row.requestRelayout()
            tryVerify(() => row.measureCount > before)
            wait(50)
            compare(row.measureCount, before + 1)
        }

        // ---- The View row

        function test_compactButtonsAreNamedByTheirTips_data() {
            return [
                { tag: "continuous", name: "layout0Button", accessible: "연속 스크롤" },
                { tag: "book", name: "layout3Button", accessible: "책 보기 (표지 따로)" },
                { tag: "auto scroll", name: "autoScrollButton", accessible: "자동 스크롤" },
                { tag: "area recognition", name: "ocrAreaTool", accessible: "영역 글자 인식: 이미지 속 글자를 드래그해 텍스트로 꺼냅니다" },
                { tag: "favourite", name: "favoriteButton", accessible: "이 쪽을 즐겨찾기에 추가 (나중에 바로 열기)" },
                { tag: "labelled", name: "overprintButton", accessible: "인쇄 미리보기" },
                { tag: "zoom in", name: "zoomInButton", accessible: "확대" }
            ]
        }

        function test_compactButtonsAreNamedByTheirTips(data) {
            const win = openWindow()
            compare(findChild(rowOf(win), data.name).Accessible.name, data.accessible)
        }

        function test_zoomText_data() {
            return [
                { tag: "12.5 rounds up", zoom: 0.125, text: "13%" },
                { tag: "whole", zoom: 1.5, text: "150%" },
                { tag: "largest", zoom: 4, text: "400%" }
            ]
        }

        function test_zoomText(data) {
            const win = openWindow()
            const button = findChild(rowOf(win), "zoomButton")
            const width = button.width
            win.view.zoomTo(data.zoom, false)
            tryCompare(findChild(button, "zoomText"), "text", data.text)
            compare(button.width, width)
        }

        // 300% from the menu animates there and leaves the fit modes.
        function test_zoomMenuLeavesFitModes() {
            const win = openWindow()
            const row = rowOf(win)
            mouseClick(findChild(row, "fitWidthButton"))
            compare(win.view.zoomMode, 1)
            verify(findChild(row, "fitWidthButton").checked)
            mouseClick(findChild(row, "zoomButton"))
            const menu = findChild(row, "zoomMenu")
            tryCompare(menu, "opened", true)
            let item = null
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).objectName === "zoom300")
                    item = menu.itemAt(i)
            }
            verify(item)
            mouseClick(item)
            verify(win.view.animating)
            tryCompare(win.view, "zoom", 3)
            compare(win.view.zoomMode, 0)
            verify(!findChild(row, "fitWidthButton").checked)
            verify(!findChild(row, "fitPageButton").checked)
            compare(findChild(row, "zoomText").text, "300%")
        }

        function test_layoutButtons_data() {
            return [0, 1, 2, 3].map(mode => ({ tag: "layout " + mode, mode: mode }))
        }

        function test_layoutButtons(data) {
            const win = openWindow()
            const row = rowOf(win)
            mouseClick(findChild(row, "layout" + data.mode + "Button"))
            compare(win.view.layoutMode, data.mode)
            for (let i = 0; i < 4; ++i)
                compare(findChild(row, "layout" + i + "Button").checked, i === data.mode)
        }

        // The states follow the window, the document and the favourites.
        function test_togglesFollowTheirState() {
            const win = openWindow()
            const row = rowOf(win)
            const favorite = findChild(row, "favoriteButton")
            const overprint = findChild(row, "overprintButton")
            verify(favorite.enabled)
            verify(!favorite.checked)
            compare(favorite.iconName, "star")
            App.addFavorite(win.doc.filePath, win.view.currentPage)
            verify(favorite.checked)
            compare(favorite.iconName, "star-filled")
            compare(favorite.tip, "이 쪽 즐겨찾기 해제")
            App.removeFavorite(App.favoriteIndex(win.doc.filePath, win.view.currentPage))
            verify(!favorite.checked)
            verify(overprint.enabled)
            mouseClick(overprint)
            verify(win.doc.overprintPreview)
            verify(overprint.checked)
            mouseClick(findChild(row, "nightButton"))
            verify(win.darkPages)
            verify(findChild(row, "nightButton").checked)
            win.darkPages = false
            mouseClick(findChild(row, "autoScrollButton"))
            compare(win.autoScrollSpeed, 2)
            verify(findChild(row, "autoScrollButton").checked)
            win.autoScrollSpeed = 0
            verify(!findChild(row, "autoScrollButton").checked)
        }

        // Without a view, and for a document that is neither a file nor a
        // PDF, the row shows what it cannot do.
        function test_withoutViewOrFile() {
            const host = createTemporaryObject(bareHost, root)
            const row = host.row
            compare(findChild(row, "zoomText").text, "\u2013")
            verify(!findChild(row, "favoriteButton").enabled)
            verify(!findChild(row, "favoriteButton").checked)
            verify(!findChild(row, "overprintButton").enabled)
            verify(!findChild(row, "fitWidthButton").checked)
            host.doc = null
            verify(!findChild(row, "favoriteButton").enabled)
            verify(!findChild(row, "overprintButton").enabled)
            verify(!findChild(row, "overprintButton").checked)
        }

        // In the window: a picture document has no print preview.
        function test_pictureDocumentHasNoPrintPreview() {
            const win = openWindow()
            verify(findChild(rowOf(win), "overprintButton").enabled)
            verify(harness.reopenAsPicture(win.doc, "scan.png"))
            tryVerify(() => !win.doc.isPdf)
            verify(!findChild(rowOf(win), "overprintButton").enabled)
        }

        // "Side by side" asks for another tab first, then shows it; a second
        // click closes it.
        function test_sideBySide() {
            const win = openWindow()
            const button = findChild(rowOf(win), "sideBySideButton")
            mouseClick(button)
            compare(win.sideDoc, null)
            verify(App.openPath(harness.copyFile(root.fileA, "other.pdf")))
            tryVerify(() => rowOf(win) !== null && findChild(rowOf(win), "sideBySideButton") !== null)
            const again = findChild(rowOf(win), "sideBySideButton")
            mouseClick(again)
            verify(win.sideDoc !== null)
            verify(again.checked)
            mouseClick(again)
            compare(win.sideDoc, null)
            verify(!again.checked)
        }

        function test_presentStartsThePresentation() {
            const win = openWindow()
            mouseClick(findChild(rowOf(win), "presentButton"))
            verify(win.presentation)
            compare(win.view.layoutMode, 1)
        }

        // ---- The stamp maker

        function test_stampMakerRefuses_data() {
            return [
                { tag: "empty text", text: "", view: true },
                { tag: "no view", text: "승인", view: false }
            ]
        }

        function test_stampMakerRefuses(data) {
            const win = openWindow()
            const stamps = findChild(win, "stampMaker")
            const view = win.view
            if (!data.view) {
                win.closeCurrent()
                compare(win.view, null)
            }
            stamps.make(data.text, "#16A34A", true)
            if (data.view)
                compare(view.tool, "select")
            compare(win.tool, "select")
        }

        // A boxed stamp is placed where the user clicks, named "스탬프".
        function test_stampMakerPlaces() {
            const win = openWindow()
            findChild(win, "stampMaker").make("승인", "#16A34A", true)
            compare(win.view.tool, "place")
            const spot = win.view.pageRectToView(0, Qt.rect(200, 300, 0, 0))
            mouseClick(win.view, spot.x, spot.y)
            tryCompare(win.view, "tool", "select")
            compare(win.view.selectedAnnot.contents, "스탬프")
        }
    }
}

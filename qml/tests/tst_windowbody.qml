import QtQuick
import QtTest
import Kestrel

// The real main window's second document, auto-scroll, presentation and
// keys, on the real App with corpus documents.
Item {
    id: root

    width: 400
    height: 300

    readonly property string fileA: harness.corpusFile("pdf20examples/Simple_PDF_2.0_file.pdf")
    readonly property string fileB: harness.corpusFile("pdf20examples/PDF_2.0_via_incremental_save.pdf")
    readonly property string fileC: harness.corpusFile("qpdf/png-filters.pdf")
    readonly property string threePages: harness.corpusFile("pdfminer/font-size-test.pdf")

    Component {
        id: mainWindow

        Main {}
    }

    Component {
        id: scrollerComponent

        AutoScroller {}
    }

    KestrelTestCase {
        id: testCase

        name: "WindowBody"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        // A shown, active top-level window, as the program's.
        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        function open(files) {
            for (const file of files)
                verify(App.openPath(file))
            compare(App.count, files.length)
        }

        function viewReady(win) {
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // ---- Side by side

        function test_sideBySideNeedsAnotherTab() {
            const win = makeWindow()
            open([root.fileA])
            win.openSideBySide()
            compare(win.sideDoc, null)
            compare(toastOf(win).message, "나란히 볼 다른 문서를 먼저 여세요 (탭이 2개 이상 필요)")
        }

        // A, B, C with A current: B shows; B made current: A takes its
        // place; the last candidate closed ends the split.
        function test_sideCandidates() {
            const win = makeWindow()
            open([root.fileA, root.fileB, root.fileC])
            const [a, b, c] = [App.documentAt(0), App.documentAt(1), App.documentAt(2)]
            App.currentIndex = 0
            win.openSideBySide()
            compare(win.sideDoc, b)
            compare(win.sideCandidates, [b, c])
            const pane = findChild(win.contentItem, "sideView")
            compare(pane.document, b)
            App.currentIndex = 1
            compare(win.sideDoc, a)
            App.closeDocument(2, true)
            compare(win.sideDoc, a)
            App.closeDocument(0, true)
            compare(win.sideDoc, null)
            verify(!pane.visible)
        }

        function test_sideComboChooses() {
            const win = makeWindow()
            open([root.fileA, root.fileB, root.fileC])
            App.currentIndex = 0
            win.openSideBySide()
            const combo = findChild(win.contentItem, "sideCombo")
            compare(combo.model, ["PDF_2.0_via_incremental_save.pdf", "png-filters.pdf"])
            compare(combo.currentIndex, 0)
            combo.activated(1)
            compare(win.sideDoc, App.documentAt(2))
            compare(combo.currentIndex, 1)
            mouseClick(findChild(win.contentItem, "closeSideButton"))
            compare(win.sideDoc, null)
        }

        // The handle stops at a quarter and three quarters; the stack's
        // width rounds halves up.
        function test_splitHandle() {
            const win = makeWindow()
            open([root.fileA, root.fileB])
            win.openSideBySide()
            const pane = findChild(win.contentItem, "sideView").parent
            const area = pane.parent
            const handle = area.children[2]
            const stack = area.children[1]
            waitForRendering(win.contentItem)
            compare(stack.width, Math.round(area.width / 2))
            const y = handle.height / 2
            // 3 pixels beside the handle already grabs it.
            mouseMove(handle, -2, y)
            compare(handle.color, Theme.alpha(Theme.accent, 0.35))
            mousePress(handle, -2, y)
            mouseMove(area, 0, y)
            compare(win.splitRatio, 0.25)
            mouseMove(area, area.width - 1, y)
            compare(win.splitRatio, 0.75)
            mouseRelease(area, area.width - 1, y)
            compare(stack.width, Math.round(area.width * 0.75))
            compare(handle.x, stack.width)
            compare(pane.x, stack.width + 6)
            win.splitRatio = 0.5
        }

        // The right view follows the left one to the same fraction of its
        // document, only while the link is on.
        function test_scrollLink() {
            const win = makeWindow()
            open([root.threePages, root.fileC])
            App.currentIndex = 0
            win.openSideBySide()
            viewReady(win)
            const side = findChild(win.contentItem, "sideView")
            tryVerify(() => side.contentHeight > side.height)
            win.view.contentY = (win.view.contentHeight - win.view.height) / 2
            const half = win.view.contentY / win.view.contentHeight
            fuzzyCompare(side.contentY / side.contentHeight, half, 0.001)
            win.syncScroll = false
            win.view.contentY = 0
            fuzzyCompare(side.contentY / side.contentHeight, half, 0.001)
            win.syncScroll = true
            compare(side.contentY > 0, true)
            win.view.contentY = 1
            fuzzyCompare(side.contentY, 1 / win.view.contentHeight * side.contentHeight, 0.001)
            win.darkPages = true
            verify(side.darkPages)
        }

        // ---- Auto-scroll

        function test_autoScrollSpeed() {
            const win = makeWindow()
            open([root.threePages])
            viewReady(win)
            const pill = findChild(win.contentItem, "autoScrollPill")
            win.toggleAutoScroll()
            compare(win.autoScrollSpeed, 2)
            tryCompare(pill, "opacity", 1)
            const names = ["slowerButton", "fasterButton", "stopButton"].map(name => findChild(pill, name).Accessible.name)
            compare(names, ["느리게", "빠르게", "멈춤 (Esc)"])
            win.autoScrollSpeed = 1
            mouseClick(findChild(pill, "slowerButton"))
            compare(win.autoScrollSpeed, 1)
            win.autoScrollSpeed = 5
            mouseClick(findChild(pill, "fasterButton"))
            compare(win.autoScrollSpeed, 5)
            mouseClick(findChild(pill, "stopButton"))
            compare(win.autoScrollSpeed, 0)
            tryCompare(pill, "visible", false)
            win.toggleAutoScroll()
            win.toggleAutoScroll()
            compare(win.autoScrollSpeed, 0)
        }

        function test_autoScrollMovesAndEnds() {
            const win = makeWindow()
            open([root.threePages])
            viewReady(win)
            win.view.contentY = win.view.contentHeight - win.view.height - 20
            win.autoScrollSpeed = 5
            tryCompare(win, "autoScrollSpeed", 0)
            compare(win.view.contentY, win.view.contentHeight - win.view.height)
        }

        // The distance follows the time, not the number of steps: four
        // steps of 16 ms go as far as one of 64 ms, each speed at its rate
        // in pixels a second; a step of no time moves nothing and is not
        // the end.
        function test_autoScrollFollowsTime_data() {
            return [
                { tag: "speed 1", speed: 1, perSecond: 31.25 },
                { tag: "speed 2", speed: 2, perSecond: 62.5 },
                { tag: "speed 3", speed: 3, perSecond: 112.5 },
                { tag: "speed 4", speed: 4, perSecond: 187.5 },
                { tag: "speed 5", speed: 5, perSecond: 312.5 },
            ]
        }

        function test_autoScrollFollowsTime(data) {
            const win = makeWindow()
            open([root.threePages])
            viewReady(win)
            const scroller = createTemporaryObject(scrollerComponent, root)
            const view = win.view
            const start = view.contentY
            for (let i = 0; i < 4; ++i)
                verify(scroller.advance(view, data.speed, 16))
            const fourSteps = view.contentY - start
            fuzzyCompare(fourSteps, data.perSecond * 0.064, 1e-6)
            verify(scroller.advance(view, data.speed, 64))
            fuzzyCompare(view.contentY - start, 2 * fourSteps, 1e-6)
            verify(scroller.advance(view, data.speed, 0))
            fuzzyCompare(view.contentY - start, 2 * fourSteps, 1e-6)
        }

        // A fitting page of a presentation stays for the time one view's
        // height takes at the speed, however that time is split.
        function test_autoScrollDwellsByTime() {
            const win = makeWindow()
            open([root.threePages])
            viewReady(win)
            win.height = 300
            findChild(win, "presentationMode").start()
            tryVerify(() => win.view.contentHeight <= win.view.height)
            const scroller = createTemporaryObject(scrollerComponent, root)
            const dwellMs = win.view.height / 312.5 * 1000
            verify(scroller.advance(win.view, 5, dwellMs / 2 - 1))
            verify(scroller.advance(win.view, 5, dwellMs / 2 - 1))
            compare(win.view.currentPage, 0)
            verify(scroller.advance(win.view, 5, 3))
            compare(win.view.currentPage, 1)
        }

        function test_tabSwitchStopsAutoScroll() {
            const win = makeWindow()
            open([root.threePages, root.fileA])
            win.toggleAutoScroll()
            App.currentIndex = 0
            compare(win.autoScrollSpeed, 0)
        }

        // In a presentation the pages fit, so each stays a while before the
        // next, and the scroll ends on the last.
        function test_autoScrollPresents() {
            const win = makeWindow()
            open([root.threePages])
            viewReady(win)
            win.height = 300
            const present = findChild(win, "presentationMode")
            present.start()
            compare(win.view.layoutMode, 1)
            compare(win.view.zoomMode, 2)
            let turnedAt = 0
            const turned = () => { if (turnedAt === 0 && win.view.currentPage > 0) turnedAt = Date.now() }
            win.view.currentPageChanged.connect(turned)
            win.autoScrollSpeed = 5
            const started = Date.now()
            tryCompare(win.view, "currentPage", 1, 5000)
            // Timed from the start to the turn: a slow machine only makes the
            // page stay longer.
            verify(turnedAt - started >= 200, turnedAt - started)
            tryCompare(win, "autoScrollSpeed", 0, 10000)
            win.view.currentPageChanged.disconnect(turned)
            compare(win.view.currentPage, 2)
            verify(win.presentation)
        }

        // ---- Presentation

        // A second start changes nothing; the end gives the presented view
        // the continuous layout at fit width, even from another tab, whose
        // view keeps its own.
        function test_presentation() {
            const win = makeWindow()
            open([root.threePages, root.fileA])
            App.currentIndex = 0
            viewReady(win)
            const present = findChild(win, "presentationMode")
            present.start()
            verify(win.presentation)
            const presented = win.view
            present.start()
            verify(win.presentation)
            App.currentIndex = 1
            viewReady(win)
            win.view.zoomTo(1.5, false)
            keyClick(Qt.Key_Escape)
            verify(!win.presentation)
            compare(presented.layoutMode, 0)
            compare(presented.zoomMode, 1)
            compare(win.view.zoom, 1.5)
        }

        // ---- Keys

        // Auto-scroll stops first, the presentation ends on the next press.
        function test_escapeChain() {
            const win = makeWindow()
            open([root.threePages])
            viewReady(win)
            keyClick(Qt.Key_F5)
            verify(win.presentation)
            keyClick(Qt.Key_A, Qt.ControlModifier | Qt.ShiftModifier)
            compare(win.autoScrollSpeed, 2)
            keyClick(Qt.Key_Escape)
            compare(win.autoScrollSpeed, 0)
            verify(win.presentation)
            keyClick(Qt.Key_Escape)
            verify(!win.presentation)
            win.tool = "imgtext"
            keyClick(Qt.Key_Escape)
            compare(win.tool, "select")
        }

        function test_redoOnce_data() {
            return [
                {tag: "Ctrl+Shift+Z", key: Qt.Key_Z, modifiers: Qt.ControlModifier | Qt.ShiftModifier},
                {tag: "Ctrl+Y", key: Qt.Key_Y, modifiers: Qt.ControlModifier},
            ]
        }

        function test_redoOnce(data) {
            const win = makeWindow()
            open([root.fileA])
            const doc = App.current
            for (const title of ["A", "B", "C"])
                verify(doc.setMetadata({title: title}))
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(doc.undoPosition(), 1)
            const keys = KeyBindings.merged([], "Redo")
            if (data.key === Qt.Key_Y && keys.indexOf("Ctrl+Y") < 0)
                skip("the platform's redo is not Ctrl+Y")
            keyClick(data.key, data.modifiers)
            compare(doc.undoPosition(), 2)
        }

        function test_zoomKeys_data() {
            return [
                {tag: "Ctrl+=", key: Qt.Key_Equal, modifiers: Qt.ControlModifier, step: 1},
                {tag: "Ctrl++", key: Qt.Key_Plus, modifiers: Qt.ControlModifier, step: 1},
                {tag: "Ctrl+-", key: Qt.Key_Minus, modifiers: Qt.ControlModifier, step: -1},
            ]
        }

        // One press, one step of the zoom table.
        function test_zoomKeys(data) {
            const win = makeWindow()
            open([root.fileA])
            viewReady(win)
            win.view.zoomTo(1.0, false)
            keyClick(data.key, data.modifiers)
            tryVerify(() => !win.view.animating)
            compare(win.view.zoom, data.step > 0 ? 1.1 : 0.9)
        }

        function test_panelsKeepTheZoom_data() {
            return [{tag: "left panel", panel: "leftPanelOpen"}, {tag: "AI panel", panel: "aiOpen"}]
        }

        // In "fit width" a side panel opening and closing leaves the page's
        // zoom and the place read alone; resizing the window fits again.
        function test_panelsKeepTheZoom(data) {
            const win = makeWindow()
            win.width = 1200
            win.height = 800
            win.leftPanelOpen = false
            win.aiOpen = false
            open([root.threePages])
            viewReady(win)
            const view = win.view
            view.zoomMode = 1
            tryVerify(() => view.width > 0 && !isPolishScheduled(view))
            view.goToPage(1, -1, false)
            tryVerify(() => view.currentPage === 1 && !view.animating)
            const zoom = view.zoom
            const top = view.pageRectToView(1, Qt.rect(0, 0, 1, 1)).y
            for (const open of [true, false]) {
                const before = view.width
                win[data.panel] = open
                tryVerify(() => view.width !== before && !isPolishScheduled(view), 5000, "the view's width follows")
                compare(view.zoom, zoom)
                compare(view.zoomMode, 1)
                compare(view.currentPage, 1)
                compare(view.pageRectToView(1, Qt.rect(0, 0, 1, 1)).y, top)
            }
            win[data.panel] = true
            tryVerify(() => !isPolishScheduled(view) && view.zoom === zoom)
            win.width = 1000
            tryVerify(() => view.zoom < zoom, 5000, "the window's resize fits the page again")
        }

        function test_backOnce() {
            const win = makeWindow()
            open([root.fileC])
            viewReady(win)
            win.view.recordHistory()
            win.view.goToPage(3, -1, false)
            win.view.recordHistory()
            win.view.goToPage(5, -1, false)
            keyClick(Qt.Key_Left, Qt.AltModifier)
            tryVerify(() => !win.view.animating)
            // One step back: near page 4 (from 0), with the first place left.
            verify(win.view.currentPage > 0 && win.view.currentPage < 5, win.view.currentPage)
            verify(win.view.canGoBack)
        }

        function test_tabCycling_data() {
            return [
                {tag: "next wraps to the first", count: 3, from: 2, shift: false, to: 0},
                {tag: "previous wraps to the last", count: 3, from: 0, shift: true, to: 2},
                {tag: "one tab stays", count: 1, from: 0, shift: false, to: 0},
                {tag: "one tab stays backwards", count: 1, from: 0, shift: true, to: 0},
            ]
        }

        function test_tabCycling(data) {
            const win = makeWindow()
            open([root.fileA, root.fileB, root.fileC].slice(0, data.count))
            App.currentIndex = data.from
            keyClick(Qt.Key_Tab, Qt.ControlModifier | (data.shift ? Qt.ShiftModifier : 0))
            compare(App.currentIndex, data.to)
        }

        // A tool letter picks the tool; typed into a field it is a letter.
        function test_toolLetters() {
            const win = makeWindow()
            open([root.fileA])
            keyClick(Qt.Key_U)
            compare(win.mode, "comment")
            compare(win.tool, "highlight")
            keyClick(Qt.Key_U)
            compare(win.tool, "select")
            keyClick(Qt.Key_H)
            compare(win.tool, "hand")
            keyClick(Qt.Key_K, Qt.ControlModifier)
            const field = findChild(win.contentItem.parent, "paletteField")
            tryVerify(() => field.activeFocus)
            keyClick(Qt.Key_V)
            compare(field.text, "v")
            compare(win.tool, "hand")
        }

        // T switches to edit mode with the text tool, a second T back to
        // selecting; a picture document has no text to edit, and T and
        // Ctrl+H leave it alone.
        function test_editTextKey() {
            const win = makeWindow()
            open([root.fileA])
            viewReady(win)
            keyClick(Qt.Key_T)
            compare(win.mode, "edit")
            compare(win.tool, "edittext")
            keyClick(Qt.Key_T)
            compare(win.mode, "edit")
            compare(win.tool, "select")

            verify(App.openPath(harness.writePicture("scan.png", 200, 100, "#3080c0")))
            tryVerify(() => App.current !== null && !App.current.isPdf)
            win.setMode("view")
            keyClick(Qt.Key_T)
            compare(win.mode, "view")
            compare(win.tool, "select")
            keyClick(Qt.Key_H, Qt.ControlModifier)
            verify(win.replaceDialog === null || !win.replaceDialog.visible)
        }

        // The keys that reach the window's commands and choosers.
        function test_commandKeys_data() {
            return [
                {tag: "Ctrl+N: the new-document chooser", key: Qt.Key_N, modifiers: Qt.ControlModifier,
                 dialog: "newDocDialog"},
                {tag: "Ctrl+O: the open chooser", key: Qt.Key_O, modifiers: Qt.ControlModifier, dialog: "openDialog"},
                {tag: "Ctrl+Shift+S: the save-as chooser", key: Qt.Key_S,
                 modifiers: Qt.ControlModifier | Qt.ShiftModifier, dialog: "saveAsDialog"},
                {tag: "Ctrl+D: a favourite page", key: Qt.Key_D, modifiers: Qt.ControlModifier, favorites: 1},
                {tag: "Ctrl+R: the page turned, one step", key: Qt.Key_R, modifiers: Qt.ControlModifier, undo: true},
                {tag: "Ctrl+Shift+R: the page turned back, one step", key: Qt.Key_R,
                 modifiers: Qt.ControlModifier | Qt.ShiftModifier, undo: true},
            ]
        }

        function test_commandKeys(data) {
            const win = makeWindow()
            open([root.fileA])
            viewReady(win)
            win.view.forceActiveFocus()
            const favoritesBefore = App.favorites.length
            keyClick(data.key, data.modifiers)
            if (data.dialog) {
                tryVerify(() => win[data.dialog].visible)
                win[data.dialog].close()
            }
            if (data.favorites) {
                compare(App.favorites.length, favoritesBefore + data.favorites)
                keyClick(data.key, data.modifiers)
                compare(App.favorites.length, favoritesBefore)
            }
            if (data.undo)
                compare(App.current.undoPosition(), 1)
        }

        // Ctrl+V places a copied picture on the page; in a text field it is
        // the field's own paste.
        function test_pastePicture() {
            const win = makeWindow()
            open([root.fileA])
            viewReady(win)
            harness.copyPicture()
            // The offscreen platform does not announce clipboard changes as
            // a desktop's clipboard does.
            App.clipboardChanged()
            verify(App.clipboardHasImage)
            keyClick(Qt.Key_K, Qt.ControlModifier)
            const field = findChild(win.contentItem.parent, "paletteField")
            tryVerify(() => field.activeFocus)
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(win.tool, "select")
            keyClick(Qt.Key_Escape)
            win.view.forceActiveFocus()
            tryVerify(() => win.view.activeFocus)
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(win.tool, "place")
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// The real main window on the real App and Chrome, with corpus documents.
Item {
    id: root

    width: 400
    height: 300

    readonly property string fileA: harness.corpusFile("pdf20examples/Simple_PDF_2.0_file.pdf")
    readonly property string fileB: harness.corpusFile("pdf20examples/PDF_2.0_via_incremental_save.pdf")

    Component {
        id: mainWindow

        Main {}
    }

    SignalSpy {
        id: defaultApp

        target: App
        signalName: "defaultAppChanged"
    }

    KestrelTestCase {
        id: testCase

        name: "MainWindow"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.setSetting("leftPanelOpen", true)
            App.setSetting("measureScale", 1)
            App.setSetting("measureUnit", "")
            App.setSetting("measureRatio", "")
            defaultApp.clear()
        }

        function makeWindow() {
            // A top-level window, as the program's.
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            return win
        }

        function openBoth() {
            verify(App.openPath(root.fileA))
            verify(App.openPath(root.fileB))
            compare(App.count, 2)
        }

        // The window's parts in layout order, found by their place in it.
        function parts(win) {
            const column = win.contentItem.children[0]
            const row = column.children[3]
            const area = row.children[1]
            return {
                titleBar: column.children[0], modeBar: column.children[1], toolbar: column.children[2],
                sidePanel: row.children[0], area: area, properties: area.children[4], ai: row.children[2],
                statusBar: column.children[4], startPage: area.children[0]
            }
        }

        // The deferred loaders, in declaration order.
        function deferredLoaders(win) {
            const found = []
            for (let i = 0; i < win.contentItem.children.length; ++i) {
                if (win.contentItem.children[i].asynchronous === true)
                    found.push(win.contentItem.children[i])
            }
            return found
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function test_tools_data() {
            return [
                {tag: "a tool chosen twice turns off", steps: [["useTool", "ink"], ["useTool", "ink"]], tool: "select"},
                {tag: "select chosen twice stays", steps: [["useTool", "select"], ["useTool", "select"]], tool: "select"},
                {tag: "another tool replaces", steps: [["useTool", "ink"], ["useTool", "note"]], tool: "note"},
                {tag: "forms mode ends the tool", steps: [["useTool", "ink"], ["setMode", "forms"]], tool: "select"},
                {tag: "view mode ends the tool", steps: [["useTool", "ink"], ["setMode", "view"]], tool: "select"},
                {tag: "pages mode ends the tool", steps: [["useTool", "ink"], ["setMode", "pages"]], tool: "select"},
                {tag: "comment mode keeps the tool", steps: [["useTool", "ink"], ["setMode", "comment"]], tool: "ink"},
                {tag: "assigning the mode keeps the tool", steps: [["useTool", "ink"], ["mode", "forms"]], tool: "ink"},
            ]
        }

        function test_tools(data) {
            const win = makeWindow()
            for (const [what, value] of data.steps) {
                if (what === "mode")
                    win.mode = value
                else
                    win[what](value)
            }
            compare(win.tool, data.tool)
        }

        function test_pagesModeRail_data() {
            return [
                {tag: "thumbnails close and come back", panel: "thumbs", open: true, inPages: false, after: true},
                {tag: "another panel stays", panel: "outline", open: true, inPages: true, after: true},
                {tag: "a closed panel stays closed", panel: "thumbs", open: false, inPages: false, after: false},
                {tag: "opened by hand stays open", panel: "thumbs", open: true, inPages: false, after: true,
                 reopen: true},
            ]
        }

        function test_pagesModeRail(data) {
            const win = makeWindow()
            win.leftPanel = data.panel
            win.leftPanelOpen = data.open
            win.setMode("pages")
            compare(win.leftPanelOpen, data.inPages)
            compare(win.panelHiddenForPages, data.open && data.panel === "thumbs")
            if (data.reopen)
                win.leftPanelOpen = true
            win.setMode("comment")
            compare(win.leftPanelOpen, data.after)
            compare(win.panelHiddenForPages, false)
        }

        // A panel closed only for "pages" mode is stored as open.
        function test_closingInPagesModeStoresThePanelOpen() {
            const win = makeWindow()
            win.visible = true
            win.setMode("pages")
            compare(win.leftPanelOpen, false)
            win.close()
            compare(App.setting("leftPanelOpen", false), true)
            compare(win.visible, false)
        }

        // Unsaved edits refuse the close: the window stays, App asks, and
        // the panel state is stored all the same.
        function test_refusedCloseKeepsTheWindow() {
            const win = makeWindow()
            win.visible = true
            verify(App.openPath(root.fileA))
            verify(App.current.setMetadata({title: "A"}))
            win.leftPanelOpen = false
            const asked = []
            const ask = (index, name) => asked.push(index)
            App.confirmClose.connect(ask)
            win.close()
            App.confirmClose.disconnect(ask)
            compare(asked, [0])
            verify(win.visible)
            compare(App.count, 1)
            compare(App.setting("leftPanelOpen", true), false)
        }

        function test_leftPanelReadOnce() {
            App.setSetting("leftPanelOpen", false)
            const win = makeWindow()
            compare(win.leftPanelOpen, false)
            App.setSetting("leftPanelOpen", true)
            compare(win.leftPanelOpen, false)
        }

        // A tab switch gives the new view the window's tool and forgets the
        // page selection; the current view's own tool changes come back.
        function test_toolFollowsTheCurrentView() {
            const win = makeWindow()
            openBoth()
            tryVerify(() => win.view !== null && win.view.document === App.current)
            win.useTool("ink")
            compare(win.view.tool, "ink")
            const viewB = win.view
            win.pageSelection = [0]
            App.currentIndex = 0
            tryVerify(() => win.view !== viewB)
            compare(win.view.document, App.current)
            compare(win.view.tool, "ink")
            compare(win.pageSelection, [])

            win.view.tool = "place"
            compare(win.tool, "place")
            win.view.toolFinished()
            compare(win.tool, "select")
            viewB.tool = "hand"
            compare(win.tool, "select")
        }

        // A move keeps each document's page, view and all, and the window
        // keeps showing the current one.
        function test_moveKeepsThePages_data() {
            return [
                {tag: "the current tab to the end", current: 0, from: 0, to: 2},
                {tag: "the current tab to the front", current: 2, from: 2, to: 0},
                {tag: "another tab across the current one", current: 1, from: 0, to: 2},
            ]
        }

        function test_moveKeepsThePages(data) {
            const win = makeWindow()
            for (let i = 0; i < 3; ++i)
                verify(App.openPath(harness.writeNumberedPdf("move" + i + ".pdf", 1)))
            App.currentIndex = data.current
            const docs = [App.documentAt(0), App.documentAt(1), App.documentAt(2)]
            tryVerify(() => win.view !== null && win.view.document === App.current)
            const stackedPages = () => Array.from(win.docPage.parent.children)
            const pages = docs.map(d => stackedPages().find(p => p.pdf === d))
            const current = App.current
            App.moveTab(data.from, data.to)
            compare(App.current, current)
            compare(win.docPage.pdf, current)
            verify(win.docPage.visible)
            compare(win.view.document, current)
            for (let i = 0; i < 3; ++i) {
                const page = pages[docs.indexOf(App.documentAt(i))]
                // The same page, not one made anew for the moved row.
                verify(stackedPages().includes(page), "page " + i)
                compare(page.visible, App.documentAt(i) === current, "page " + i)
            }
        }

        // A favourite of an open document shows the top of its page.
        function test_jumpRequested() {
            const win = makeWindow()
            win.visible = true
            verify(App.openPath(harness.corpusFile("qpdf/png-filters.pdf")))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            App.jumpRequested(5)
            compare(win.view.currentPage, 0)
            tryCompare(win.view, "currentPage", 5)
            verify(!win.view.animating)
        }

        function test_title() {
            const win = makeWindow()
            compare(win.title, "Kestrel")
            verify(App.openPath(root.fileA))
            compare(win.title, "Simple_PDF_2.0_file.pdf — Kestrel")
            App.closeDocument(0, true)
            compare(win.title, "Kestrel")
        }

        function test_visibility_data() {
            return [
                {tag: "no document", open: false, presentation: false, ai: false,
                 shown: ["titleBar", "area"]},
                {tag: "a document", open: true, presentation: false, ai: false,
                 shown: ["titleBar", "modeBar", "toolbar", "sidePanel", "area", "properties", "statusBar"]},
                {tag: "AI panel replaces the properties", open: true, presentation: false, ai: true,
                 shown: ["titleBar", "modeBar", "toolbar", "sidePanel", "area", "ai", "statusBar"]},
                {tag: "presentation", open: true, presentation: true, ai: true, shown: ["area"]},
            ]
        }

        // The tool "ink" has a style, so the properties panel wants to show.
        function test_visibility(data) {
            const win = makeWindow()
            if (data.open)
                verify(App.openPath(root.fileA))
            win.useTool("ink")
            win.aiOpen = data.ai
            win.presentation = data.presentation
            const found = parts(win)
            for (const name of ["titleBar", "modeBar", "toolbar", "sidePanel", "area", "properties", "ai",
                                "statusBar"])
                compare(found[name].visible, data.shown.indexOf(name) >= 0, name)
            compare(found.properties.objectName, "propertiesPanel")
        }

        // The title bar's request opens the palette with an empty, focused
        // field, which exists only from that first opening.
        function test_paletteFromTheTitleBar() {
            const win = makeWindow()
            win.visible = true
            tryVerify(() => win.lazyReady)
            compare(findChild(win.contentItem.parent, "paletteField"), null)
            parts(win).titleBar.paletteRequested()
            const field = findChild(win.contentItem.parent, "paletteField")
            verify(field)
            compare(field.text, "")
            compare(field.placeholderText, "무엇을 할까요? 기능 이름이나 쪽 번호를 입력하세요")
            tryVerify(() => field.activeFocus)
        }

        function test_propertiesPanelWidth() {
            const win = makeWindow()
            verify(App.openPath(root.fileA))
            win.useTool("note")
            win.visible = true
            tryCompare(parts(win).properties, "width", Theme.propertiesWidth)
            win.leftPanelOpen = false
            tryCompare(parts(win).sidePanel, "implicitWidth", 52)
        }

        // Started without files: the start page's loader is on at once, and
        // off while a document is open.
        function test_startPageRule() {
            const win = makeWindow()
            verify(!App.launchingFiles)
            verify(!win.lazyReady)
            const loader = parts(win).startPage
            verify(loader.active)
            verify(App.openPath(root.fileA))
            verify(!loader.active)
            App.closeDocument(0, true)
            verify(loader.active)
        }

        function test_toolStyles() {
            const win = makeWindow()
            win.setColorFor("squiggly", "#112233")
            compare(win.colorFor("underline"), Qt.color("#112233"))
            win.setColorFor("area", "#445566")
            for (const shape of ["square", "circle", "line", "arrow", "cloud", "area", "perimeter"])
                compare(win.colorFor(shape), Qt.color("#445566"), shape)
            const note = win.noteColor
            win.setColorFor("measure", "#000000")
            compare(win.colorFor("measure"), Theme.accent)
            compare(win.noteColor, note)
            for (const id of ["measure", "select", "redact"])
                compare(win.colorFor(id), Theme.accent, id)
            compare(win.widthFor("ink"), 2.5)
            compare(win.widthFor("highlight"), 2)
            win.shapeOpacity = 0.4
            compare(win.opacityFor("square"), 0.4)
            compare(win.opacityFor("area"), 1.0)
            compare(win.opacityFor("highlight"), 1.0)
        }

        function test_toolHasStyle() {
            const win = makeWindow()
            const tools = ["select", "hand", "edittext", "addtext", "imgtext", "erase", "link", "highlight",
                           "underline", "strikeout", "squiggly", "ink", "note", "freetext", "square", "circle",
                           "line", "arrow", "cloud", "measure", "area", "perimeter", "attach", "field-text",
                           "field-multiline", "field-check", "field-combo", "field-sign", "field-props", "redact",
                           "snapshot", "ocrarea", "signfield", "place"]
            const styled = tools.filter(t => win.toolHasStyle(t))
            compare(styled.sort(), ["addtext", "area", "arrow", "circle", "cloud", "freetext", "highlight", "ink",
                                    "line", "note", "perimeter", "square", "squiggly", "strikeout", "underline"])
        }

        function test_storedMeasureScale_data() {
            return [
                {tag: "text", stored: "abc", scale: 1.0},
                {tag: "zero", stored: "0", scale: 1.0},
                {tag: "negative", stored: "-2", scale: 1.0},
                {tag: "infinite", stored: "inf", scale: 1.0},
                {tag: "not a number", stored: "nan", scale: 1.0},
                {tag: "empty", stored: "", scale: 1.0},
                {tag: "a scale", stored: "2.5", scale: 2.5},
            ]
        }

        function test_storedMeasureScale(data) {
            App.setSetting("measureScale", data.stored)
            compare(makeWindow().measureScale, data.scale)
        }

        // Styles start at their defaults each time; the scale is stored.
        function test_stylesResetScaleKept() {
            const first = makeWindow()
            first.setColorFor("highlight", "#000000")
            first.setMeasureScale(100, "cm", "1 cm = 1 m")
            first.destroy()
            const second = makeWindow()
            compare(second.highlightColor, Qt.color("#FFD60A"))
            compare(second.measureScale, 100)
            compare(second.measureUnit, "cm")
            compare(second.measureRatio, "1 cm = 1 m")
        }

        // need() before the first frame builds at once; after the first
        // frame the others build in the background; a broken one is null.
        function test_deferredLoaders() {
            const win = makeWindow()
            const loaders = deferredLoaders(win)
            compare(loaders.length, 25)
            const saveOptions = loaders[0]
            const settings = loaders[10]
            const about = loaders[11]
            const cleanupDialogs = loaders[24]
            for (const loader of [saveOptions, settings, cleanupDialogs])
                loader.source = Qt.resolvedUrl("fixtures/FixtureDialog.qml")
            about.source = Qt.resolvedUrl("fixtures/BrokenDialog.qml")

            compare(win.saveOptionsDialog, null)
            const dialog = win.need(saveOptions)
            verify(dialog)
            compare(dialog.objectName, "saveOptionsDialog")
            compare(win.saveOptionsDialog, dialog)
            compare(win.settingsDialog, null)
            compare(settings.status, Loader.Null)

            ignoreWarning(/NoSuchDialogType is not a type/)
            compare(win.need(about), null)
            compare(win.need(about), null)
            compare(win.aboutDialog, null)

            let statusAtFirstFrame = -1
            win.lazyReadyChanged.connect(() => statusAtFirstFrame = settings.status)
            win.visible = true
            tryVerify(() => win.lazyReady)
            compare(statusAtFirstFrame, Loader.Loading)
            tryCompare(settings, "status", Loader.Ready)
            tryCompare(cleanupDialogs, "status", Loader.Ready)
            compare(win.settingsDialog.objectName, "settingsDialog")
            compare(win.cleanup.objectName, "cleanupDialogs")
            compare(win.need(saveOptions), dialog)
            // The voice dialog comes from a component of the window's own,
            // which names it.
            const voice = win.need(loaders[8])
            compare(voice.objectName, "voiceDialog")
            compare(win.voiceDialog, voice)
        }

        // need() while the background build runs finishes that build.
        function test_needDuringBackgroundBuild() {
            const win = makeWindow()
            const settings = deferredLoaders(win)[10]
            settings.source = Qt.resolvedUrl("fixtures/FixtureDialog.qml")
            let statusBefore = -1
            let dialog = null
            win.lazyReadyChanged.connect(() => {
                statusBefore = settings.status
                dialog = win.need(settings)
            })
            win.visible = true
            tryVerify(() => win.lazyReady)
            compare(statusBefore, Loader.Loading)
            verify(dialog)
            compare(settings.status, Loader.Ready)
            compare(win.settingsDialog, dialog)
            compare(dialog.objectName, "settingsDialog")
        }

        function test_undoAction_data() {
            return [
                {tag: "the edited document after a tab switch", later: 0, close: false, undone: true},
                {tag: "not after newer edits", later: 2, close: false, undone: false,
                 notice: "그 뒤에 다른 편집이 있어 되돌리지 않았습니다"},
                {tag: "not after its tab closed", later: 0, close: true, undone: false,
                 notice: "문서가 닫혀 되돌리지 않았습니다"},
            ]
        }

        // The undo offered after an edit in A undoes that edit even when B
        // is current, and nothing when A changed since or was closed.
        function test_undoAction(data) {
            const win = makeWindow()
            openBoth()
            const docA = App.documentAt(0)
            const docB = App.documentAt(1)
            verify(docB.setMetadata({title: "B"}))
            App.currentIndex = 0
            verify(docA.setMetadata({title: "A"}))
            const undo = win.undoAction()
            for (let i = 0; i < data.later; ++i)
                verify(docA.setMetadata({title: "A" + i}))
            App.currentIndex = 1
            if (data.close)
                App.closeDocument(0, true)
            undo()
            if (!data.close)
                compare(docA.undoPosition(), data.undone ? 0 : 1 + data.later)
            compare(docB.undoPosition(), 1)
            const toast = toastOf(win)
            compare(toast.shown, data.notice !== undefined)
            if (data.notice)
                compare(toast.message, data.notice)
        }

        function test_undoActionWithoutDocument() {
            const win = makeWindow()
            win.undoAction()()
            compare(toastOf(win).shown, false)
        }

        function test_crashReportOffered() {
            verify(harness.leaveCrashReport())
            const win = makeWindow()
            const toast = toastOf(win)
            tryVerify(() => toast.shown)
            compare(toast.message, "지난번에 프로그램이 비정상 종료됐습니다. 원인 기록을 저장해 두었습니다.")
            compare(toast.actionText, "기록 열기")
            verify(toast.action)
            // Offered once.
            const next = makeWindow()
            wait(0)
            compare(toastOf(next).shown, false)
        }

        function test_toast() {
            const win = makeWindow()
            const toast = toastOf(win)
            compare(toast.z, 1000)
            win.toast("A")
            compare(toast.actionText, "")
            compare(toast.action, null)
            compare(toast.interval, 2600)
            win.toast("B", "되돌리기", () => {})
            compare(toast.message, "B")
            compare(toast.interval, 5000)
            verify(toast.shown)
        }

        // The action hides the toast before it runs, so a toast the action
        // shows stays up.
        function test_toastAction() {
            const win = makeWindow()
            win.visible = true
            const toast = toastOf(win)
            const seen = []
            win.toast("B", "되돌리기", () => {
                seen.push(toast.shown)
                win.toast("C")
            })
            tryCompare(toast, "opacity", 1)
            compare(toast.y, win.contentItem.parent.height - 44 - 56)
            mouseClick(findChild(toast, "toastAction"))
            compare(seen, [false])
            compare(toast.message, "C")
            verify(toast.shown)
        }

        // The pointer resting on the toast holds it; leaving lets it go.
        function test_toastHeldWhileHovered() {
            const win = makeWindow()
            win.visible = true
            const toast = toastOf(win)
            win.toast("A")
            tryCompare(toast, "opacity", 1)
            // Shown anew in the same turn as the pointer arrives: however long
            // the fade-in took, the pointer comes before the toast's 2.6 s end.
            win.toast("A")
            mouseMove(toast)
            // Longer than the toast's 2.6 s: the time held is what is checked.
            wait(3000)
            verify(toast.shown)
            mouseMove(win.contentItem, 5, 5)
            tryCompare(toast, "shown", false, 4000)
        }

        // ---- Applying redaction marks

        // Three marks on the first two of three pages: two over the first
        // page's halves, one over all of the second.
        function markedWindow() {
            const win = makeWindow()
            win.visible = true
            verify(App.openPath(harness.writeNumberedPdf("marks.pdf", 3, "Secret ")))
            const doc = win.doc
            compare(doc.redaction.markFound([{page: 0, rect: Qt.rect(0, 0, 595, 421)},
                                             {page: 0, rect: Qt.rect(0, 421, 595, 421)},
                                             {page: 1, rect: Qt.rect(0, 0, 595, 842)}]), 3)
            compare(doc.redaction.redactionCount(), 3)
            return win
        }

        function redactButton(win, name) {
            const found = findChild(win, "redactConfirm").contentItem
            const button = findChild(found, name)
            verify(button, name)
            return button
        }

        function test_applyWithoutMarksOnlySays() {
            const win = makeWindow()
            verify(App.openPath(root.fileA))
            compare(win.doc.redaction.redactionCount(), 0)
            win.applyRedactions()
            compare(toastOf(win).message, "적용할 가리기 표시가 없습니다. 먼저 영역이나 텍스트를 표시하세요.")
            verify(!findChild(win, "redactConfirm").visible)
        }

        // Asked with the number of marks; cancelling keeps them all, and the
        // Return key never deletes.
        function test_confirmationCountsTheMarks() {
            const win = markedWindow()
            win.applyRedactions()
            const confirm = findChild(win, "redactConfirm")
            tryCompare(confirm, "opened", true)
            compare(confirm.count, 3)
            compare(confirm.title, "가리기를 적용할까요?")
            compare(confirm.subtitle, "표시한 3곳의 텍스트, 이미지, 그림이 문서에서 영구히 삭제됩니다. 저장 후에는 되돌릴 수 없습니다.")
            compare(confirm.iconName, "eye-off")
            compare(redactButton(win, "redactCancelButton").text, "취소")
            verify(redactButton(win, "redactApplyButton").danger)
            keyClick(Qt.Key_Return)
            verify(confirm.visible)
            compare(win.doc.redaction.redactionCount(), 3)
            mouseClick(redactButton(win, "redactCancelButton"))
            tryCompare(confirm, "visible", false)
            compare(win.doc.redaction.redactionCount(), 3)
            compare(win.doc.pageText(0).trim(), "Secret 1")
        }

        // "영구 삭제" removes the covered text of the two pages in one step,
        // which the toast's undo takes back, marks and all.
        function test_applyAndUndo() {
            const win = markedWindow()
            const doc = win.doc
            win.applyRedactions()
            const confirm = findChild(win, "redactConfirm")
            tryCompare(confirm, "opened", true)
            mouseClick(redactButton(win, "redactApplyButton"))
            tryCompare(confirm, "visible", false)
            const toast = toastOf(win)
            compare(toast.message, "2개 페이지에 가리기를 적용했습니다")
            compare(toast.actionText, "되돌리기")
            compare(doc.redaction.redactionCount(), 0)
            compare([0, 1, 2].map(page => doc.pageText(page).trim()), ["", "", "Secret 3"])
            toast.action()
            compare(doc.redaction.redactionCount(), 3)
            compare([0, 1, 2].map(page => doc.pageText(page).trim()), ["Secret 1", "Secret 2", "Secret 3"])
        }

        function test_activationRefreshesDefaultApp() {
            const win = makeWindow()
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            verify(defaultApp.count >= 1)
        }
    }
}

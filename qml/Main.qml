import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The main window and the interface's shared state: the current document and
// its view, the task mode, the active tool, the panels, the tool styles and
// the measuring scale, and the dialogs loaded after the first frame. It does
// not show itself: main shows it once the window chrome is attached.
ApplicationWindow {
    id: win

    // ---- The interface's shared state
    readonly property EditorDocument doc: App.current
    readonly property DocumentPage docPage: docRepeater.count > 0 && App.currentIndex >= 0
                                            ? docRepeater.itemAt(App.currentIndex) as DocumentPage : null
    readonly property PdfView view: docPage ? docPage.view : null
    property string mode: "view"
    property string tool: "select"
    property bool leftPanelOpen: App.setting("leftPanelOpen", true)
    property string leftPanel: "thumbs"
    // The settings' "start in night mode"; the keys flip it afterwards.
    property bool darkPages: App.setting("startDarkPages", false)
    property bool presentation: false
    // Pages (from 0) chosen in the thumbnails or the page grid.
    property var pageSelection: []
    // The thumbnail panel was closed only because "pages" mode began.
    property bool panelHiddenForPages: false
    // What a form dialog has the document page outline while it is open:
    // null, or a map of "page", "items" (each with its "rect" in page points
    // and an optional "selected") and "numbers".
    property var formOverlay: null
    // Set by a dialog that tells the end of the job of App.tools it just
    // started itself (the scan clean-up offers an undo): toolFinished calls
    // it once with ok and the message in place of its own toast.
    property var toolEnding: null
    // Where reading was asked to start (page and point) while the natural
    // voice is offered; the offer's end reads from there.
    property var pendingRead: null
    // The notice shown while a page area is read, with its cancel.
    readonly property string readingText: qsTr("글자를 인식하는 중입니다…")
    property bool lazyReady: false
    property bool aiOpen: false
    // How much of the document area's right edge the properties panel,
    // which lies over the pages, covers.
    readonly property real pagesCovered: propertiesPanel.visible ? propertiesPanel.width : 0
    // A start-page quick action waiting for the next document to open. The
    // window keeps it: the page is already unloading when that document
    // arrives.
    property string pendingAction: ""
    property bool aiBuilt: false
    readonly property var aiPanel: aiPanelLoader.item

    // ---- Side-by-side reading: the document on the right (null: off), the
    // left side's share of the width, and whether the right follows the left
    readonly property var sideCandidates: Array.from(App.documents).filter(d => d !== null && d !== App.current)
    property var sideDoc: null
    property real splitRatio: 0.5
    property bool syncScroll: true

    // ---- Auto-scroll: 0 is off, 1 to 5 the speed
    property int autoScrollSpeed: 0

    // ---- Styles of new annotations and text; every start begins with these
    property color highlightColor: "#FFD60A"
    property color underlineColor: "#3D5AFE"
    property color strikeColor: "#DC2626"
    property color inkColor: "#3D5AFE"
    property real inkWidth: 2.5
    property real inkOpacity: 1.0
    property color shapeColor: "#DC2626"
    property color shapeFill: "transparent"
    property real shapeWidth: 2
    property real shapeOpacity: 1.0
    property color textColor: "#16181D"
    property real textSize: 14
    property string textFont: "auto"
    property string freeTextFont: "auto"
    property color noteColor: "#FFB020"
    // The tools that remember an opacity.
    readonly property var opacityTools: ["ink", "square", "circle", "line", "arrow", "cloud"]
    // The tools the properties panel styles.
    readonly property var styledTools: ["highlight", "underline", "strikeout", "squiggly", "ink", "square", "circle",
                                        "line", "arrow", "cloud", "area", "perimeter", "freetext", "addtext", "note"]

    // ---- The measuring scale, read once from the settings. A stored scale
    // that is not a finite number above 0 means actual size.
    property real measureScale: {
        const stored = Number(App.setting("measureScale", "1"))
        return isFinite(stored) && stored > 0 ? stored : 1.0
    }
    property string measureUnit: App.setting("measureUnit", "") || ""
    property string measureRatio: App.setting("measureRatio", "") || ""

    // ---- The deferred dialogs, null until built
    readonly property var saveOptionsDialog: saveOptionsDialogLoader.item
    readonly property var watermarkDialog: watermarkDialogLoader.item
    readonly property var pageNumberDialog: pageNumberDialogLoader.item
    readonly property var pageLabelsDialog: pageLabelsDialogLoader.item
    readonly property var fieldPropertiesDialog: fieldPropertiesDialogLoader.item
    readonly property var tabOrderDialog: tabOrderDialogLoader.item
    readonly property var formDetectDialog: formDetectDialogLoader.item
    readonly property var voiceDialog: voiceDialogLoader.item
    readonly property var signatureDialog: signatureDialogLoader.item
    readonly property var settingsDialog: settingsDialogLoader.item
    readonly property var aboutDialog: aboutDialogLoader.item
    readonly property var metadataDialog: metadataDialogLoader.item
    readonly property var digitalSignDialog: digitalSignDialogLoader.item
    readonly property var headerFooterDialog: headerFooterDialogLoader.item
    readonly property var shortcutsDialog: shortcutsDialogLoader.item
    readonly property var replaceDialog: replaceDialogLoader.item
    readonly property var privacyDialog: privacyDialogLoader.item
    readonly property var ocrResultDialog: ocrResultDialogLoader.item
    readonly property var aiSettings: aiSettingsLoader.item
    readonly property var imageTextDialog: imageTextDialogLoader.item
    readonly property var sealAllDialog: sealAllDialogLoader.item
    readonly property var recoveryDialog: recoveryDialogLoader.item
    readonly property var repairDialog: repairDialogLoader.item
    readonly property var cleanup: cleanupLoader.item

    // ---- The file choosers (qml/window/FileChoosers.qml)
    property alias openDialog: fileChoosers.openDialog
    property alias newDocDialog: fileChoosers.newDocDialog
    property alias saveAsDialog: fileChoosers.saveAsDialog
    property alias exportDialog: fileChoosers.exportDialog
    property alias officeDialog: fileChoosers.officeDialog
    property alias compareDialog: fileChoosers.compareDialog
    property alias insertDialog: fileChoosers.insertDialog
    property alias extractDialog: fileChoosers.extractDialog
    property alias imageDialog: fileChoosers.imageDialog
    property alias bookletDialog: fileChoosers.bookletDialog
    property alias commentsExportDialog: fileChoosers.commentsExportDialog
    property alias nupDialog: fileChoosers.nupDialog
    property alias mergeDialog: fileChoosers.mergeDialog
    property alias mergeOutDialog: fileChoosers.mergeOutDialog
    property alias imagesToPdfDialog: fileChoosers.imagesToPdfDialog
    property alias imagesOutDialog: fileChoosers.imagesOutDialog
    property alias imagesDirDialog: fileChoosers.imagesDirDialog
    property alias splitDialog: fileChoosers.splitDialog

    // ---- What the command palette finds (qml/window/CommandTable.qml)
    readonly property var commands: commandTable.entries

    signal refocusTextInput()

    // ---- Modes and tools

    function setMode(m) {
        mode = m
        if (m === "view" || m === "pages" || m === "forms")
            tool = "select"
    }

    // A second press on the active tool turns it off.
    function useTool(t) {
        tool = t === tool && t !== "select" ? "select" : t
        if (view)
            view.forceActiveFocus()
    }

    function toast(msg, actionText, action) {
        toastItem.show(msg, actionText ? actionText : "", action ? action : null)
    }

    // Undoes the edit just made in the current document, later, from a
    // toast: only while that document is open and no step was added or
    // undone since, so a newer edit is never undone in its place.
    function undoAction() {
        return undoActionFor(doc)
    }

    // The same for a given document: a dialog that took its document when
    // it opened undoes there, whichever tab is current by then.
    function undoActionFor(target) {
        if (!target)
            return function() {}
        const position = target.undoPosition()
        return function() {
            if (App.indexOfDocument(target) < 0) {
                win.toast(qsTr("문서가 닫혀 되돌리지 않았습니다"))
                return
            }
            if (target.undoPosition() !== position) {
                win.toast(qsTr("그 뒤에 다른 편집이 있어 되돌리지 않았습니다"))
                return
            }
            target.undo()
        }
    }

    // The dialog of a deferred loader, built on the spot when it is not
    // ready yet; null when it cannot be built.
    function need(loader: Loader) {
        if (loader.status !== Loader.Ready) {
            loader.asynchronous = false
            loader.active = true
        }
        return loader.item
    }

    // The settings, about and key-card dialogs, built on the spot when
    // their loaders have not finished.
    function showSettings() { (need(settingsDialogLoader) as AppDialog).open() }
    function showAbout() { (need(aboutDialogLoader) as AppDialog).open() }
    function showShortcuts() { (need(shortcutsDialogLoader) as AppDialog).open() }

    // Runs fn once the current event and the bindings it set off are done.
    // (The linter of Qt 6.4 takes Qt.callLater for a property.)
    function later(fn) {
        Qt.callLater(fn) // qmllint disable type
    }

    function aiAsk(task, label) {
        aiOpen = true
        later(() => {
            if (aiPanel)
                aiPanel.run(task, "", label)
        })
    }

    function aiSelection(kind, language) {
        // The view's selection members come with its text selection; until
        // then the linter cannot know them.
        // qmllint disable type
        if (!view || !view.hasSelection)
            return
        const text = view.selectedText
        // qmllint enable type
        aiOpen = true
        later(() => {
            if (aiPanel)
                aiPanel.runSelection(kind, text, language ? language : "")
        })
    }

    function openSideBySide() {
        if (sideCandidates.length === 0) {
            toast(qsTr("나란히 볼 다른 문서를 먼저 여세요 (탭이 2개 이상 필요)"))
            return
        }
        sideDoc = sideCandidates[0]
    }

    function toggleAutoScroll() {
        autoScrollSpeed = autoScrollSpeed > 0 ? 0 : 2
    }

    // ---- Dialogs

    // Asks for one line of text; onAccepted gets it as typed.
    function askInput(title, subtitle, text, onAccepted, icon, okText) {
        inputDialog.ask(title, subtitle, text, onAccepted, icon, okText)
    }

    // Opens the words of a picture (read, or an earlier edit) for retyping on
    // the document and page they belong to: that document's tab comes to the
    // front first, since the edit is previewed on its page view.
    function editImageText(doc, page, result) {
        const index = doc ? App.indexOfDocument(doc) : -1
        if (index < 0)
            return
        if (App.currentIndex !== index)
            App.currentIndex = index
        const dialog = need(imageTextDialogLoader)
        // (The loader hands its dialog out untyped.)
        if (dialog)
            dialog.edit(doc, page, result) // qmllint disable type
    }

    // Asks a yes-or-no question; onYes runs only when the user agrees.
    function askQuestion(title, subtitle, okText, onYes, icon) {
        questionDialog.ask(title, subtitle, okText, onYes, icon)
    }

    // A job of App.tools was just asked for: the progress dialog follows
    // the job that runs, the one started or the one that turned it away. A
    // request refused at once (no document, an end already told) leaves
    // nothing running, and nothing would close the dialog.
    function showToolProgress() {
        // (App hands its tools out as a plain object.)
        if (App.tools.busy) // qmllint disable type
            progressDialog.open()
    }

    // The end of a job of App.tools, whoever started it: its message, with a
    // way to what it wrote. The endings are matched as written: a name in
    // capitals is offered in its folder.
    function toolFinished(ok, message, output) {
        progressDialog.close()
        const ending = toolEnding
        toolEnding = null
        if (ending)
            ending(ok, message)
        else if (ok && output.endsWith(".pdf"))
            toast(message, qsTr("열기"), () => App.openPath(output))
        else if (ok && (output.endsWith(".xlsx") || output.endsWith(".pptx")))
            toast(message, qsTr("열기"), () => Qt.openUrlExternally(App.fileUrl(output)))
        // A page-image export names its files with "%d" for the number.
        else if (ok && output !== "")
            toast(message, qsTr("폴더 열기"), () => App.showInFolder(output.replace("%d", "1")))
        else
            toast(message)
    }

    // Reads the text of a page area (an empty rect: the whole page) on a
    // worker; the result comes back through areaRecognized. One reading at a
    // time: a request while one runs is dropped, with nothing announced.
    function recognizeArea(target, pageNo, rect) {
        if (!target || App.tools.recognizing) // qmllint disable type
            return
        showReadingToast()
        App.tools.recognizeArea(target, pageNo, rect) // qmllint disable type
    }

    function showReadingToast() {
        toast(readingText, qsTr("취소"), () => App.tools.cancelRecognition()) // qmllint disable type
    }

    // The redaction marks are applied only once the user has confirmed.
    function applyRedactions() {
        if (!doc)
            return
        const marks = doc.redaction.redactionCount()
        if (marks === 0) {
            toast(qsTr("적용할 가리기 표시가 없습니다. 먼저 영역이나 텍스트를 표시하세요."))
            return
        }
        redactConfirm.count = marks
        redactConfirm.open()
    }

    // ---- File choosers and document commands (qml/window/)

    function outputFree(url, except) { return fileChoosers.outputFree(url, except) }
    function replaceAsked(url, write) { fileChoosers.replaceAsked(url, write) }
    function saveAs(options) { fileChoosers.saveAs(options) }
    function exportAs(format) { fileChoosers.exportAs(format) }
    function pasteImage() { documentCommands.pasteImage() }
    function openLink(uri) { documentCommands.openLink(uri) }
    function undo() { documentCommands.undo() }
    function redo() { documentCommands.redo() }
    function save() { documentCommands.save() }
    function closeCurrent() { documentCommands.closeCurrent() }
    function printDoc() { documentCommands.printDoc() }
    function toggleFavorite() { documentCommands.toggleFavorite() }
    function addBookmarkHere() { documentCommands.addBookmarkHere() }
    function rotateSelected(delta) { documentCommands.rotateSelected(delta) }
    function deleteSelected() { documentCommands.deleteSelected() }
    function splitSelectedInHalf(sideBySide, rightFirst) { documentCommands.splitSelectedInHalf(sideBySide, rightFirst) }
    function duplicateSelected() { documentCommands.duplicateSelected() }
    function insertBlankAfterSelection() { documentCommands.insertBlankAfterSelection() }
    function cropSelected(points) { documentCommands.cropSelected(points) }
    function insertQr() { documentCommands.insertQr() }
    function flattenComments() { documentCommands.flattenComments() }
    function reverseAll() { documentCommands.reverseAll() }
    function removeBlankPages() { documentCommands.removeBlankPages() }
    function autoLink() { documentCommands.autoLink() }
    function startReading(page, point) { readAloudHost.start(page, point) }
    // The natural voice's offer; with readAfterwards its end starts reading.
    function offerVoice(readAfterwards) {
        // (The loader hands its dialog out untyped.)
        need(voiceDialogLoader).offer(readAfterwards) // qmllint disable type
    }
    function toggleReading() { readAloudHost.toggle() }
    function makeGrayscale() { documentCommands.makeGrayscale() }
    function makeBookmarks() { documentCommands.makeBookmarks() }
    function addHeaderFooter(doc, options) { documentCommands.addHeaderFooter(doc, options) }
    function addWatermark(doc, args) { documentCommands.addWatermark(doc, args) }
    function addPageNumbers(doc, args) { documentCommands.addPageNumbers(doc, args) }
    function saveAttachment(doc, key, index, path) { documentCommands.saveAttachment(doc, key, index, path) }
    readonly property bool savingAttachment: documentCommands.attachmentSaver.running

    // ---- Tool styles

    function colorFor(t) {
        switch (t) {
        case "highlight": return highlightColor
        case "underline": case "squiggly": return underlineColor
        case "strikeout": return strikeColor
        case "ink": return inkColor
        case "square": case "circle": case "line": case "arrow": case "cloud": case "area": case "perimeter":
            return shapeColor
        case "freetext": case "addtext": return textColor
        case "note": return noteColor
        default: return Theme.accent
        }
    }

    function setColorFor(t, c) {
        switch (t) {
        case "highlight": highlightColor = c; break
        case "underline": case "squiggly": underlineColor = c; break
        case "strikeout": strikeColor = c; break
        case "ink": inkColor = c; break
        case "square": case "circle": case "line": case "arrow": case "cloud": case "area": case "perimeter":
            shapeColor = c; break
        case "freetext": case "addtext": textColor = c; break
        case "note": noteColor = c; break
        }
    }

    function widthFor(t) {
        return t === "ink" ? inkWidth : shapeWidth
    }

    function opacityFor(t) {
        return t === "ink" ? inkOpacity : hasOpacity(t) ? shapeOpacity : 1.0
    }

    // Whether a tool draws at a remembered opacity (the pen's or the
    // shapes'); every other tool draws opaque, whatever a slider says.
    function hasOpacity(t) {
        return opacityTools.indexOf(t) >= 0
    }

    function toolHasStyle(t) {
        return styledTools.indexOf(t) >= 0
    }

    function setMeasureScale(scale, unit, ratio) {
        measureScale = scale
        measureUnit = unit
        measureRatio = ratio
        App.setSetting("measureScale", scale)
        App.setSetting("measureUnit", unit)
        App.setSetting("measureRatio", ratio)
    }

    width: 1380
    height: 900
    minimumWidth: 780
    minimumHeight: 520
    title: doc ? doc.fileName + " — Kestrel" : "Kestrel"
    color: Theme.bg
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontMd

    // The window pushes its tool to the current view, and gives a view that
    // becomes current the window's tool whatever it had.
    onToolChanged: if (view && view.tool !== tool) view.tool = tool
    onViewChanged: if (view) view.tool = tool
    onDocChanged: {
        pageSelection = []
        autoScrollSpeed = 0
    }
    // The right-hand document closed or became the current one.
    onSideCandidatesChanged: {
        if (sideDoc && sideCandidates.indexOf(sideDoc) < 0)
            sideDoc = sideCandidates.length > 0 ? sideCandidates[0] : null
    }

    // The page grid shows every page, so the thumbnails close for "pages"
    // mode and come back after it.
    onModeChanged: {
        if (mode === "pages" && leftPanelOpen && leftPanel === "thumbs") {
            panelHiddenForPages = true
            leftPanelOpen = false
        } else if (mode !== "pages" && panelHiddenForPages) {
            panelHiddenForPages = false
            leftPanelOpen = true
        }
    }

    onAiOpenChanged: if (aiOpen) aiBuilt = true
    onFrameSwapped: if (!lazyReady) lazyReady = true
    onActiveChanged: if (active) App.refreshDefaultApp()
    // The shell attaches the chrome before it shows the window.
    onVisibleChanged: if (visible) Chrome.setDarkFrame(Theme.dark)

    onClosing: (close) => {
        close.accepted = App.quit()
        App.setSetting("leftPanelOpen", leftPanelOpen || panelHiddenForPages)
        if (!Chrome.fullScreen) {
            const placement = Chrome.placement()
            if (placement !== "")
                App.setSetting("windowPlacement", placement)
        }
    }

    Component.onCompleted: {
        const report = App.takeCrashReport()
        if (report !== "")
            later(() => win.toast(qsTr("지난번에 프로그램이 비정상 종료됐습니다. 원인 기록을 저장해 두었습니다."),
                                  qsTr("기록 열기"), () => Qt.openUrlExternally(report)))
    }

    // A bookmark edit ends on its worker after the call that asked for it
    // has returned; whoever asked, its failure is told here.
    Connections {
        target: win.doc ? win.doc.bookmarks : null

        function onBookmarkEditFailed(message: string) {
            win.toast(message)
        }
    }

    Connections {
        target: App

        function onThemeChanged() {
            Chrome.setDarkFrame(Theme.dark)
        }

        function onPasswordRequired(path, retry) {
            passwordDialog.ask(path, retry)
        }

        function onConfirmClose(index, name) {
            confirmCloseDialog.ask(index, name)
        }

        // The last question of a quit answered: the window closes now.
        function onQuitApproved() {
            Chrome.close()
        }

        function onErrorMessage(message) {
            errorDialog.show(message)
        }

        function onToast(message) {
            win.toast(message)
        }

        // The armed action is taken at once, so it runs once, and runs a
        // turn later on the document that is current then.
        function onDocumentOpened() {
            const action = win.pendingAction
            win.pendingAction = ""
            if (action === "pages")
                win.later(() => win.setMode("pages"))
            else if (action === "edit")
                win.later(() => {
                    win.setMode("edit")
                    win.useTool("edittext")
                })
            else if (action === "compress")
                win.later(() => win.need(saveOptionsDialogLoader).openCompress())
            else if (action === "protect")
                win.later(() => win.need(saveOptionsDialogLoader).openEncrypt())
            else if (action === "sign")
                win.later(() => {
                    win.setMode("sign")
                    const dialog = win.need(signatureDialogLoader)
                    if (dialog)
                        dialog.openTab(0)
                })
        }

        function onJumpRequested(page) {
            win.later(() => {
                if (win.view)
                    win.view.goToPage(page, -1, false)
            })
        }
    }

    // What the start-up scan found of an earlier run's unsaved documents is
    // offered at once, built on the spot if the loader has not finished.
    Connections {
        target: App.recovery

        function onAvailable() {
            (win.need(recoveryDialogLoader) as AppDialog).open()
        }

        function onErrorMessage(message) {
            errorDialog.show(message)
        }
    }

    // The jobs of App.tools end here, started from any chooser or dialog.
    Connections {
        target: App.tools

        function onFinished(ok, message, outputPath) {
            win.toolFinished(ok, message, outputPath)
        }

        function onBusyRejected() {
            win.toast(qsTr("다른 작업이 진행 중입니다. 끝난 뒤 다시 시도하세요."))
        }

        // Words read in a picture open for retyping on the document they
        // were read in, whichever tab is current by then.
        function onImageTextAnalyzed(doc, page, result, error) {
            if (result.text !== undefined && result.text !== "")
                win.editImageText(doc, page, result)
            else
                win.toast(error !== "" ? error : qsTr("이 영역에서 글자를 찾지 못했습니다"))
        }

        // Text goes to the result dialog to be corrected; nothing found, or
        // a failure, is told in a toast.
        function onAreaRecognized(text, error) {
            if (text !== "") {
                const dialog = win.need(ocrResultDialogLoader)
                if (dialog)
                    dialog.show(text)
            } else {
                win.toast(error !== "" ? qsTr("글자를 인식하지 못했습니다: ") + error
                                       : qsTr("이 영역에서 글자를 찾지 못했습니다"))
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TitleBar {
            id: titleBar

            Layout.fillWidth: true
            visible: !win.presentation
            onOpenRequested: win.openDialog.open()
            onPaletteRequested: cmdPalette.openPalette("")
            onSettingsRequested: win.showSettings()
        }

        ModeBar {
            Layout.fillWidth: true
            visible: win.doc !== null && !win.presentation
        }

        ContextToolbar {
            Layout.fillWidth: true
            visible: win.doc !== null && !win.presentation
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            SidePanel {
                id: sidePanel

                Layout.fillHeight: true
                visible: win.doc !== null && !win.presentation
            }

            Item {
                id: documentArea

                Layout.fillWidth: true
                Layout.fillHeight: true

                // Started with files, the start page waits for the first
                // frame, so it is never built when the files open.
                Loader {
                    id: startPageLoader

                    anchors.fill: parent
                    active: App.count === 0 && (win.lazyReady || !App.launchingFiles)
                    // By its file, so a start with files loads none of it.
                    source: "StartPage.qml"
                    onLoaded: {
                        item.host = win
                        item.commandPalette = cmdPalette
                        item.openRequested.connect(() => win.openDialog.open())
                        item.mergeRequested.connect(() => win.mergeDialog.open())
                    }
                }

                StackLayout {
                    id: docStack

                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: win.sideDoc ? Math.round(parent.width * win.splitRatio) : parent.width
                    visible: App.count > 0
                    currentIndex: App.currentIndex

                    Repeater {
                        id: docRepeater

                        model: App.tabs

                        delegate: DocumentPage {
                            required property EditorDocument document

                            pdf: document
                        }
                    }
                }

                SplitHandle {
                    id: splitHandle

                    area: documentArea
                    x: docStack.width
                    height: parent.height
                    visible: win.sideDoc !== null
                    onDragged: (share) => win.splitRatio = Math.max(0.25, Math.min(0.75, share))
                }

                SidePane {
                    id: sidePane

                    anchors.left: splitHandle.right
                    anchors.right: parent.right
                    height: parent.height
                    visible: win.sideDoc !== null
                    candidates: win.sideCandidates
                    document: win.sideDoc
                    syncScroll: win.syncScroll
                    darkPages: win.darkPages
                    covered: win.pagesCovered
                    source: win.view
                    onChosen: (chosen) => win.sideDoc = chosen
                    onSyncToggled: win.syncScroll = !win.syncScroll
                    onCloseRequested: win.sideDoc = null
                }

                // Over the pages' right edge, not beside them: a tool or a
                // selection opens and closes it, and a page refitted to a
                // narrower view moved under the pointer at every one. The
                // page grid, which shows no view, would lose cells under it.
                PropertiesPanel {
                    id: propertiesPanel

                    objectName: "propertiesPanel"
                    anchors.right: parent.right
                    width: Theme.propertiesWidth
                    height: parent.height
                    visible: win.doc !== null && !win.presentation && shouldShow && !win.aiOpen
                             && win.mode !== "pages"
                }
            }

            Loader {
                id: aiPanelLoader

                Layout.fillHeight: true
                active: win.aiOpen || win.aiBuilt
                visible: win.aiOpen && !win.presentation
                source: "panels/AiPanel.qml"
                onLoaded: item.objectName = "aiPanel"
            }
        }

        StatusBar {
            objectName: "statusBar"
            Layout.fillWidth: true
            view: win.view
            doc: win.doc
            visible: win.doc !== null && !win.presentation
        }
    }

    // ---- Over the pages: dropped files, auto-scroll, presentation, keys
    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: dropHint.visible = true
        onExited: dropHint.visible = false
        onDropped: (drop) => {
            dropHint.visible = false
            if (drop.hasUrls)
                App.openUrls(drop.urls)
        }
    }

    AutoScrollPill {
        id: autoScrollPill

        objectName: "autoScrollPill"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 56
        z: 50
        speed: win.autoScrollSpeed
        onSpeedRequested: (speed) => win.autoScrollSpeed = speed
    }

    DropHint {
        id: dropHint

        objectName: "dropHint"
        anchors.fill: parent
        anchors.margins: 10
        z: 100
        visible: false
    }

    AutoScroller {
        view: win.view
        speed: win.autoScrollSpeed
        onEnded: win.autoScrollSpeed = 0
    }

    PresentationMode {
        id: presentationMode

        window: win
    }

    WindowShortcuts {
        win: win
        commandPalette: cmdPalette
        sidePanel: sidePanel
        presenter: presentationMode
    }

    CommandPalette {
        id: cmdPalette

        objectName: "palette"
        commands: win.commands
        doc: win.doc
        view: win.view
        host: win
    }

    Toast {
        id: toastItem

        objectName: "toast"
    }

    // A reading can take longer than a toast stays: its toast, the only
    // place to cancel it, is shown again until the reading ends, unless
    // another notice has taken its place.
    Timer {
        objectName: "readingToastKeeper"
        interval: 4000
        repeat: true
        running: App.tools.recognizing // qmllint disable type
        onTriggered: {
            if (toastItem.shown && toastItem.message === win.readingText)
                win.showReadingToast()
        }
    }

    ReadingBar {
        id: readingBar

        objectName: "readingBar"
        z: 900
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.statusBarHeight + 18
    }

    UpdateBanner {
        id: updateBanner

        objectName: "updateBanner"
        z: 900
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 18
        anchors.bottomMargin: Theme.statusBarHeight + 18
    }

    // ---- Dialogs built with the window; those answering requests show
    // them one at a time, in the order asked
    DialogQueue {
        id: requests

        objectName: "dialogQueue"
    }

    PasswordDialog {
        id: passwordDialog

        objectName: "passwordDialog"
        queue: requests
    }

    ConfirmCloseDialog {
        id: confirmCloseDialog

        objectName: "confirmCloseDialog"
        queue: requests
        saveAsChooser: fileChoosers.saveAsDialog
        onSaveAsWanted: win.saveAs()
    }

    ProgressDialog {
        id: progressDialog

        objectName: "progressDialog"
    }

    InputDialog {
        id: inputDialog

        objectName: "inputDialog"
        queue: requests
    }

    ErrorDialog {
        id: errorDialog

        objectName: "errorDialog"
        queue: requests
    }

    SaveProgressDialog {
        objectName: "saveProgressDialog"
    }

    QuestionDialog {
        id: questionDialog

        objectName: "questionDialog"
        queue: requests
    }

    // Asks before the redaction marks remove what they cover for good. An
    // opener that needs the marks gone first (the clean copy) leaves its
    // next step in then: it runs only after an apply that left no mark, and
    // any close drops it.
    AppDialog {
        id: redactConfirm

        property int count: 0
        property var then: null

        // Taken before closing, since closing drops it.
        function confirm() {
            const next = then
            then = null
            close()
            const target = win.doc
            if (!target)
                return
            const pages = target.redaction.applyRedactions()
            if (pages < 0) {
                win.toast(qsTr("가리기를 적용하지 못했습니다: ") + target.lastError())
                return
            }
            win.toast(qsTr("%n개 페이지에 가리기를 적용했습니다", "", pages), qsTr("되돌리기"), win.undoAction())
            if (next && target.redaction.redactionCount() === 0)
                next()
        }

        objectName: "redactConfirm"
        title: qsTr("가리기를 적용할까요?")
        subtitle: qsTr("표시한 %n곳의 텍스트, 이미지, 그림이 문서에서 영구히 삭제됩니다. 저장 후에는 되돌릴 수 없습니다.", "",
                       count)
        iconName: "eye-off"
        iconTint: Theme.danger
        onAboutToHide: then = null

        // No default button: Return never deletes for good.
        parts: Component {
            DialogParts {
                // qmllint disable unqualified
                // (qmllint 6.4 does not see the document's ids inside a component;
                // the engine does.)

                footer: [
                    SecondaryButton {
                        objectName: "redactCancelButton"
                        text: qsTr("취소")
                        onClicked: redactConfirm.close()
                    },
                    PrimaryButton {
                        objectName: "redactApplyButton"
                        danger: true
                        text: qsTr("영구 삭제")
                        onClicked: redactConfirm.confirm()
                    }
                ]
            }
        }
    }

    // ---- File choosers, document commands and the command table
    FileChoosers {
        id: fileChoosers

        host: win
        commands: documentCommands
    }

    DocumentCommands {
        id: documentCommands

        host: win
    }

    ReadAloudHost {
        id: readAloudHost

        win: win
        pages: docRepeater
    }

    CommandTable {
        id: commandTable

        host: win
        commandPalette: cmdPalette
        searchPanel: sidePanel
    }

    // ---- Deferred dialogs: built in the background after the first frame,
    // or at once through need(). Each is named by its file, so the start
    // loads none of their types.
    Loader {
        id: saveOptionsDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/SaveOptionsDialog.qml"
        onLoaded: item.objectName = "saveOptionsDialog"
    }

    Loader {
        id: watermarkDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/WatermarkDialog.qml"
        onLoaded: item.objectName = "watermarkDialog"
    }

    Loader {
        id: pageNumberDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/PageNumberDialog.qml"
        onLoaded: item.objectName = "pageNumberDialog"
    }

    // The dialog names itself.
    Loader {
        id: pageLabelsDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/PageLabelsDialog.qml"
    }

    Loader {
        id: measureScaleDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/MeasureScaleDialog.qml"
        onLoaded: item.objectName = "measureScaleDialog"
    }

    Loader {
        id: fieldPropertiesDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/FieldPropertiesDialog.qml"
        onLoaded: item.objectName = "fieldPropertiesDialog"
    }

    Loader {
        id: tabOrderDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/TabOrderDialog.qml"
        onLoaded: item.objectName = "tabOrderDialog"
    }

    Loader {
        id: formDetectDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/FormDetectDialog.qml"
        onLoaded: item.objectName = "formDetectDialog"
    }

    Loader {
        id: voiceDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/VoiceDialog.qml"
        onLoaded: {
            item.objectName = "voiceDialog"
            item.readRequested?.connect(() => readAloudHost.offerEnded()) // qmllint disable type
        }
    }

    Loader {
        id: signatureDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/SignatureDialog.qml"
        onLoaded: item.objectName = "signatureDialog"
    }

    Loader {
        id: settingsDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/SettingsDialog.qml"
        onLoaded: {
            item.objectName = "settingsDialog"
            item.aboutRequested?.connect(() => win.showAbout()) // qmllint disable type
            item.voiceOfferRequested?.connect(() => win.offerVoice(false)) // qmllint disable type
        }
    }

    Loader {
        id: aboutDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/AboutDialog.qml"
        onLoaded: item.objectName = "aboutDialog"
    }

    Loader {
        id: metadataDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/MetadataDialog.qml"
        onLoaded: item.objectName = "metadataDialog"
    }

    Loader {
        id: digitalSignDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/DigitalSignDialog.qml"
        onLoaded: item.objectName = "digitalSignDialog"
    }

    Loader {
        id: headerFooterDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/HeaderFooterDialog.qml"
        onLoaded: item.objectName = "headerFooterDialog"
    }

    Loader {
        id: shortcutsDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/ShortcutsDialog.qml"
        onLoaded: item.objectName = "shortcutsDialog"
    }

    Loader {
        id: replaceDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/ReplaceDialog.qml"
        onLoaded: item.objectName = "replaceDialog"
    }

    Loader {
        id: privacyDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/PrivacyDialog.qml"
        onLoaded: item.objectName = "privacyDialog"
    }

    Loader {
        id: ocrResultDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/OcrResultDialog.qml"
        onLoaded: item.objectName = "ocrResultDialog"
    }

    Loader {
        id: aiSettingsLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/AiSettingsDialog.qml"
        onLoaded: item.objectName = "aiSettings"
    }

    Loader {
        id: imageTextDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/ImageTextDialog.qml"
        onLoaded: item.objectName = "imageTextDialog"
    }

    Loader {
        id: recoveryDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/RecoveryDialog.qml"
        onLoaded: item.objectName = "recoveryDialog"
    }

    Loader {
        id: repairDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/RepairDialog.qml"
        onLoaded: item.objectName = "repairDialog"
    }

    Loader {
        id: sealAllDialogLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/SealAllDialog.qml"
        onLoaded: item.objectName = "sealAllDialog"
    }

    Loader {
        id: cleanupLoader

        asynchronous: true
        active: win.lazyReady
        source: "dialogs/CleanupDialogs.qml"
        onLoaded: item.objectName = "cleanupDialogs"
    }
}

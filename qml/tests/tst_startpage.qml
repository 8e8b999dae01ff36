import QtQuick
import QtTest
import Kestrel

// The start page: alone with a stand-in window for its layout, offers,
// favourites and recent files, and inside the real window for the quick
// action that waits for the next opened document.
Item {
    id: root

    width: 1300
    height: 1300

    readonly property string fileA: harness.corpusFile("pdf20examples/Simple_PDF_2.0_file.pdf")
    readonly property string locked: harness.corpusFile("pdfminer/encryption/aes-128.pdf")

    // What the page asks of the window.
    QtObject {
        id: stubHost

        property string pendingAction: ""
        property int openedNewDoc: 0
        property int openedOffice: 0
        readonly property QtObject newDocDialog: QtObject {
            function open() { ++stubHost.openedNewDoc }
        }
        readonly property QtObject officeDialog: QtObject {
            function open() { ++stubHost.openedOffice }
        }
    }

    QtObject {
        id: stubPalette

        property var prefixes: []

        function openPalette(prefix) { prefixes = prefixes.concat([prefix]) }
    }

    Component {
        id: pageComponent

        StartPage {
            width: 1300
            height: 1300
            host: stubHost
            commandPalette: stubPalette
        }
    }

    Component {
        id: tableComponent

        CommandTable {}
    }

    Component {
        id: mainWindow

        Main {}
    }

    SignalSpy {
        id: openRequests

        signalName: "openRequested"
    }

    SignalSpy {
        id: saves

        target: App
        signalName: "saveFinished"
    }

    SignalSpy {
        id: errors

        target: App
        signalName: "errorMessage"
    }

    // Opens each file once (the last opened comes first in the list), with
    // its last page when given, and closes it again.
    function visit(files) {
        for (const f of files) {
            if (!App.openPath(f.path))
                return false
            if (f.lastPage !== undefined)
                App.rememberPosition(App.current, f.lastPage, 1)
            App.closeDocument(0, true)
        }
        return true
    }

    KestrelTestCase {
        id: pageCase

        name: "StartPage"
        when: windowShown

        function init() {
            App.recent.clear()
            App.setSetting("tipPaletteSeen", false)
            App.setSetting("defaultAppPromptDismissed", false)
            stubHost.pendingAction = ""
            stubHost.openedNewDoc = 0
            stubHost.openedOffice = 0
            stubPalette.prefixes = []
            openRequests.clear()
            mouseMove(root, 1, 1)
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            for (let i = App.favorites.length - 1; i >= 0; --i)
                App.removeFavorite(i)
            App.recent.clear()
            App.language = "ko"
        }

        function makePage(width) {
            const page = createTemporaryObject(pageComponent, root, width ? { width: width } : {})
            verify(page)
            openRequests.target = page
            return page
        }

        function part(page, name) {
            const found = findChild(page, name)
            verify(found, name)
            return found
        }

        // The recent-file cards in reading order, once the grid has laid out
        // one per entry.
        function cards(page) {
            const grid = part(page, "recentGrid")
            tryVerify(() => !isPolishScheduled(grid) && Array.from(grid.contentItem.children)
                      .filter(c => c.path !== undefined).length === App.recent.count, 2000, "a card per entry")
            const found = []
            for (const child of Array.from(grid.contentItem.children)) {
                if (child.path !== undefined)
                    found.push(child)
            }
            return found.sort((a, b) => a.y - b.y || a.x - b.x)
        }

        // Clicks a menu entry and waits for the menu; cards() waits for the
        // rebuilt cards.
        function choose(menu, index) {
            mouseClick(menu.itemAt(index))
            tryCompare(menu, "visible", false)
        }

        // ---- Layout

        function test_column_data() {
            return [
                { tag: "1144", page: 1144, width: 1080, x: 32 },
                { tag: "1300", page: 1300, width: 1080, x: 110 },
                { tag: "900", page: 900, width: 836, x: 32 }
            ]
        }

        function test_column(data) {
            const column = part(makePage(data.page), "startColumn")
            compare(column.width, data.width)
            compare(column.x, data.x)
            compare(column.y, 44)
        }

        // The card grid's columns by the column's width.
        function test_actionColumns_data() {
            return [
                { tag: "940", column: 940, columns: 4 },
                { tag: "941", column: 941, columns: 5 },
                { tag: "620", column: 620, columns: 2 },
                { tag: "621", column: 621, columns: 4 }
            ]
        }

        function test_actionColumns(data) {
            const page = makePage(data.column + 64)
            compare(part(page, "startColumn").width, data.column)
            const grid = part(page, "actionGrid")
            compare(grid.columns, data.columns)
            // Each card takes one column's width, as in a full row.
            fuzzyCompare(part(page, "actionPages").width, (data.column - (data.columns - 1) * 14) / data.columns, 1)
        }

        // Only the actions that work today: editing, signing, compressing,
        // pages and a password wait for a file, the office conversion opens
        // its own chooser and arms nothing.
        function test_actions() {
            const page = makePage()
            const grid = part(page, "actionGrid")
            compare(grid.children.length, 8)
            const edit = part(page, "actionEdit")
            compare(grid.children[0], edit)
            const sign = part(page, "actionSign")
            compare(grid.children[2], sign)
            compare(sign.Accessible.name, "서명하기")
            compare(sign.description, "서명과 도장을 끌어다 넣기")
            compare(sign.iconName, "signature")
            compare(sign.tint, Qt.color("#0EA5E9"))
            mouseClick(sign)
            compare(stubHost.pendingAction, "sign")
            compare(openRequests.count, 1)
            openRequests.clear()
            compare(edit.Accessible.name, "PDF 편집")
            compare(edit.description, "글자를 클릭해 바로 고치기")
            compare(edit.iconName, "file-pen-line")
            compare(edit.tint, Qt.color("#3D5AFE"))
            mouseClick(edit)
            compare(stubHost.pendingAction, "edit")
            compare(openRequests.count, 1)
            const pages = part(page, "actionPages")
            compare(pages.Accessible.name, "페이지 정리")
            mouseClick(pages)
            compare(stubHost.pendingAction, "pages")
            compare(openRequests.count, 2)
            const cards = [["actionCompress", "용량 줄이기", "이미지를 다시 압축해 가볍게", "archive", "#16A34A", "compress"],
                           ["actionProtect", "암호 설정", "AES-256으로 안전하게", "lock", "#475569", "protect"]]
            for (const [name, text, description, icon, tint, action] of cards) {
                const card = part(page, name)
                compare(card.Accessible.name, text)
                compare(card.description, description)
                compare(card.iconName, icon)
                compare(card.tint, Qt.color(tint))
                mouseClick(card)
                compare(stubHost.pendingAction, action)
            }
            compare(openRequests.count, 4)
            compare(Array.from(grid.children, c => c.objectName),
                    ["actionEdit", "actionMerge", "actionSign", "actionCompress", "actionPages", "actionProtect",
                     "actionImages", "actionOffice"])
            stubHost.pendingAction = "pages"
            mouseClick(part(page, "actionOffice"))
            compare(stubHost.openedOffice, 1)
            compare(stubHost.pendingAction, "pages")
            compare(openRequests.count, 4)
        }

        function test_dropZone() {
            const page = makePage()
            const drop = part(page, "dropZone")
            mouseClick(drop, 10, 10)
            compare(openRequests.count, 1)
            mouseClick(part(page, "openFile"))
            compare(openRequests.count, 2)
            mouseClick(part(page, "newDocument"))
            compare(stubHost.openedNewDoc, 1)
            compare(stubHost.pendingAction, "")
            // Hovering scales the tile and turns the outline to the accent.
            const outline = part(page, "dropOutline")
            verify(Qt.colorEqual(outline.strokeColor, Theme.borderStrong))
            mouseMove(drop, 10, 10)
            verify(Qt.colorEqual(outline.strokeColor, Theme.alpha(Theme.accent, 0.7)))
            compare(outline.dashPattern, [5, 4])
            tryCompare(part(page, "folderTile"), "scale", 1.05)
        }

        // ---- Offers

        function test_offerClosed_data() {
            return [
                { tag: "tip", card: "tipCard", close: "tipClose", key: "tipPaletteSeen" },
                { tag: "default program", card: "defaultCard", close: "defaultClose", key: "defaultAppPromptDismissed" }
            ]
        }

        function test_offerClosed(data) {
            verify(!App.defaultPdfApp)
            const page = makePage()
            const card = part(page, data.card)
            verify(card.visible)
            compare(harness.storedSetting(data.key), "false")
            mouseClick(part(page, data.close))
            verify(!card.visible)
            compare(harness.storedSetting(data.key), "true")
            verify(!part(makePage(), data.card).visible, "a later page has no card")
        }

        // Hidden cards take no room: the next item keeps only its own margin.
        function test_offerMargins() {
            App.setSetting("tipPaletteSeen", true)
            let page = makePage()
            const heading = part(page, "startColumn").children[1]
            compare(part(page, "defaultCard").y, heading.y + heading.height + 10)
            App.setSetting("defaultAppPromptDismissed", true)
            page = makePage()
            compare(part(page, "dropZone").y, heading.y + heading.height + 24)
        }

        function test_tryTheTip() {
            const page = makePage()
            mouseClick(part(page, "tipTry"))
            compare(stubPalette.prefixes, [""])
            verify(part(page, "tipCard").visible)
            compare(harness.storedSetting("tipPaletteSeen"), "false")
        }

        // Every example the tip gives finds a command in the tip's language.
        function test_tipExamples_data() {
            return [{ tag: "ko", language: "ko" }, { tag: "en", language: "en" }, { tag: "ja", language: "ja" },
                    { tag: "zh", language: "zh_CN" }]
        }

        function test_tipExamples(data) {
            App.language = data.language
            const page = makePage()
            const table = createTemporaryObject(tableComponent, root)
            const names = table.entries.map(e => e.name)
            const needs = table.entries.map(e => 0)
            const tip = part(page, "tipText").text
            verify(tip.indexOf("<b>Ctrl+K</b>") >= 0, tip)
            const examples = (tip.match(/"[^"]+"/g) || []).map(m => m.slice(1, -1))
            compare(examples.length, 3, tip)
            for (const example of examples) {
                const found = CommandSearch.rank(names, needs, example, true, true)
                verify(found.length > 0, example + " finds no command")
                verify(CommandSearch.score(names[found[0]], example) >= 2, example + ": " + names[found[0]])
            }
        }

        // ---- Favourites

        function test_favorites() {
            const page = makePage()
            verify(!part(page, "favoritesLabel").visible)
            verify(!part(page, "favoriteChips").visible)
            const file = harness.writeNumberedPdf("favourites.pdf", 13)
            for (let i = 0; i < 13; ++i)
                App.addFavorite(file, i)
            verify(part(page, "favoritesLabel").visible)
            const flow = part(page, "favoriteChips")
            const chips = Array.from(flow.children).filter(c => c.modelData !== undefined)
            compare(chips.length, 12)
            const twelfth = chips[11]
            compare(twelfth.modelData.page, App.favorites[11].page)
            compare(twelfth.Accessible.name, App.favorites[11].name)
            verify(twelfth.implicitWidth <= 320)
            mouseClick(twelfth)
            compare(App.count, 1)
            compare(App.current.filePath, file)
        }

        function test_favoriteTip() {
            const file = harness.writeNumberedPdf("tipped.pdf", 2)
            App.addFavorite(file, 0, "<b>표지</b>")
            const page = makePage()
            const chip = Array.from(part(page, "favoriteChips").children).find(c => c.modelData !== undefined)
            compare(part(chip, "chipName").text, "<b>표지</b>")
            compare(part(chip, "chipName").textFormat, Text.PlainText)
            const loader = part(chip, "chipTip")
            verify(!loader.item, "no tool tip before the first hover")
            mouseMove(chip)
            const tip = loader.item
            tryCompare(tip, "visible", true)
            compare(tip.text, App.favorites[0].path + "  ·  1쪽")
        }

        // ---- Recent files

        function test_recentGrid_data() {
            return [
                { tag: "300", column: 300, cols: 2, cell: 150, height: 193 },
                { tag: "759", column: 759, cols: 3, cell: 253, height: 277.46 },
                { tag: "760", column: 760, cols: 4, cell: 190, height: 225.8 },
                { tag: "1080", column: 1080, cols: 5, cell: 216, height: 247.12 }
            ]
        }

        function test_recentGrid(data) {
            verify(root.visit([{ path: root.fileA }]))
            const page = makePage(data.column + 64)
            const grid = part(page, "recentGrid")
            compare(grid.width, data.column)
            compare(grid.cols, data.cols)
            compare(grid.cellWidth, data.cell)
            fuzzyCompare(grid.cellHeight, data.height, 1e-9)
            const card = cards(page)[0]
            compare(card.width, data.cell - 14)
            fuzzyCompare(card.height, data.height - 14, 1e-9)
        }

        // The strip shows how far the file was read; the details line its
        // age, pages and size.
        function test_recentCards() {
            const ten = harness.writeNumberedPdf("ten.pdf", 10)
            const one = harness.writeNumberedPdf("one.pdf", 1)
            const read = harness.writeNumberedPdf("read.pdf", 3)
            verify(root.visit([{ path: read, lastPage: 7 }, { path: one }, { path: ten, lastPage: 4 }]))
            const page = makePage()
            const shown = cards(page)
            compare(shown.map(c => c.name), ["ten", "one", "read"])
            const strip = c => part(c, "progressStrip")
            const fill = c => part(c, "progress").width / strip(c).width
            verify(strip(shown[0]).visible)
            compare(fill(shown[0]), 0.5)
            verify(!strip(shown[1]).visible)
            compare(fill(shown[2]), 1)
            compare(part(shown[0], "cardDetails").text, "방금 전 · 10개 페이지 · " + shown[0].fileSize)
            compare(shown[0].Accessible.name, "ten")
            verify(!part(page, "recentEmpty").visible)
            verify(part(page, "clearRecent").visible)
            mouseClick(part(page, "clearRecent"))
            verify(part(page, "recentEmpty").visible)
            verify(!part(page, "recentGrid").visible)
            verify(!part(page, "clearRecent").visible)
        }

        // The details line counts the pages in the language's plural forms.
        function test_pageCount_data() {
            return [
                { tag: "ko, 14", language: "ko", pages: 14, text: "14개 페이지" },
                { tag: "ko, 1", language: "ko", pages: 1, text: "1개 페이지" },
                { tag: "en, 14", language: "en", pages: 14, text: "14 pages" },
                { tag: "en, 1", language: "en", pages: 1, text: "1 page" },
                { tag: "ja, 14", language: "ja", pages: 14, text: "14 ページ" },
                { tag: "zh_CN, 14", language: "zh_CN", pages: 14, text: "14 页" },
            ]
        }

        function test_pageCount(data) {
            App.language = data.language
            verify(root.visit([{ path: harness.writeNumberedPdf("count.pdf", data.pages) }]))
            const details = part(cards(makePage())[0], "cardDetails")
            compare(details.text.split(" · ")[1], data.text)
        }

        // A saved file's card drops the picture of what was opened and shows
        // what was saved.
        function test_previewFollowsTheSavedFile() {
            const file = harness.writeNumberedPdf("turned.pdf", 1)
            verify(root.visit([{ path: file }]))
            const card = cards(makePage())[0]
            const preview = part(card, "preview")
            tryVerify(() => card.thumb !== "", 20000, "a preview is made")
            tryCompare(preview, "status", Image.Ready, 10000)
            verify(preview.implicitHeight > preview.implicitWidth)
            const opened = card.thumb
            verify(App.openPath(file))
            verify(App.current.pages.rotatePages([0], 90))
            saves.clear()
            verify(App.saveCurrent())
            tryCompare(saves, "count", 1, 20000)
            App.closeDocument(0, true)
            tryVerify(() => card.thumb !== opened, 5000, "the opened file's picture goes")
            tryVerify(() => card.thumb !== "", 20000, "a preview of the saved file is made")
            tryCompare(preview, "status", Image.Ready, 10000)
            verify(preview.implicitWidth > preview.implicitHeight)
        }

        // A card whose file is gone or no longer opens says so; a click gives
        // the message and takes the card away.
        function test_unavailableFile_data() {
            return [
                { tag: "gone", problem: "파일을 찾을 수 없습니다" },
                { tag: "cut off", problem: "열 수 없는 파일입니다" },
            ]
        }

        function test_unavailableFile(data) {
            const file = harness.writeNumberedPdf("spoilt.pdf", 2)
            verify(root.visit([{ path: file }]))
            if (data.tag === "gone")
                verify(harness.removeFile(file))
            else
                compare(harness.writeTruncatedPdf("spoilt.pdf"), file)
            const page = makePage()
            const card = cards(page)[0]
            tryCompare(part(card, "cardDetails"), "text", data.problem, 20000)
            verify(Qt.colorEqual(part(card, "cardDetails").color, Theme.danger))
            verify(part(card, "paperIcon").visible)
            compare(card.thumb, "")
            errors.clear()
            mouseClick(card)
            compare(App.count, 0)
            compare(errors.count, 1)
            verify(errors.signalArguments[0][0].indexOf("spoilt.pdf") >= 0)
            verify(part(page, "recentEmpty").visible)
        }

        // The preview arrives in the background and takes the file icon's
        // place on a white paper.
        function test_preview() {
            verify(root.visit([{ path: root.fileA }]))
            const card = cards(makePage())[0]
            tryVerify(() => card.thumb !== "", 20000, "a preview is made")
            const paper = part(card, "paper")
            verify(Qt.colorEqual(paper.color, "white"))
            tryCompare(part(card, "preview"), "status", Image.Ready, 10000)
        }

        // A left click opens, a right click only shows the menu for that
        // file; pinning puts the file first; removing leaves the file alone.
        function test_recentMenu() {
            const first = harness.writeNumberedPdf("first.pdf", 2)
            const second = harness.writeNumberedPdf("second.pdf", 2)
            verify(root.visit([{ path: first }, { path: second }]))
            const digest = harness.sha256(first)
            const page = makePage()
            const menu = part(page, "recentMenu")
            let shown = cards(page)
            compare(shown.map(c => c.name), ["second", "first"])
            mouseClick(shown[1], 20, 20, Qt.RightButton)
            compare(App.count, 0)
            tryCompare(menu, "opened", true)
            compare(menu.path, shown[1].path)
            compare(menu.pinned, false)
            compare(menu.itemAt(1).text, "맨 앞에 고정")
            choose(menu, 1)
            shown = cards(page)
            compare(shown.map(c => c.name), ["first", "second"])
            verify(part(shown[0], "pinBadge").visible)
            mouseClick(shown[0], 20, 20, Qt.RightButton)
            tryCompare(menu, "opened", true)
            compare(menu.itemAt(1).text, "고정 해제")
            choose(menu, 1)
            shown = cards(page)
            compare(shown.map(c => c.name), ["second", "first"])
            mouseClick(shown[1], 20, 20, Qt.RightButton)
            tryCompare(menu, "opened", true)
            choose(menu, 3)
            compare(cards(page).map(c => c.name), ["second"])
            compare(harness.sha256(first), digest)
            mouseClick(cards(page)[0])
            compare(App.count, 1)
            compare(App.current.filePath, second)
        }

        // A missing file leaves the list when it is clicked.
        function test_missingRecentFile() {
            const gone = harness.writeNumberedPdf("gone.pdf", 2)
            verify(root.visit([{ path: gone }]))
            harness.runTool("rm", [gone])
            const page = makePage()
            mouseClick(cards(page)[0])
            compare(App.count, 0)
            verify(part(page, "recentEmpty").visible)
        }

        // Names that look like markup are shown as written and fetch nothing.
        function test_markupNamesFetchNothing() {
            const port = harness.startWebServer()
            verify(port > 0)
            const logged = harness.webServerLog().length
            const tag = "<img src=\"http://127.0.0.1:" + port + "/x.png\">"
            const file = harness.copyFile(root.fileA, "<img src=x.png>.pdf")
            verify(file !== "")
            verify(root.visit([{ path: file }]))
            App.addFavorite(file, 0, tag)
            const page = makePage()
            const card = cards(page)[0]
            compare(part(card, "cardName").text, "<img src=x.png>")
            compare(part(card, "cardName").textFormat, Text.PlainText)
            const chip = Array.from(part(page, "favoriteChips").children).find(c => c.modelData !== undefined)
            compare(part(chip, "chipName").text, tag)
            mouseMove(card, 30, 30)
            mouseMove(chip)
            wait(300)
            mouseMove(root, 1, 1)
            const requests = harness.webServerLog().slice(logged)
            verify(requests.indexOf("GET") < 0, requests)
        }

        // The folder tip is made on the first hover only, and shows the folder.
        function test_folderTip() {
            verify(root.visit([{ path: root.fileA }]))
            const card = cards(makePage())[0]
            const loader = part(card, "folderTip")
            verify(!loader.active)
            mouseMove(card, 30, 30)
            verify(loader.active)
            compare(loader.item.delay, 900)
            compare(loader.item.text, card.folder)
            tryCompare(loader.item, "visible", true)
        }

        function test_makerLine() {
            const page = makePage()
            compare(part(page, "statement").text, "Kestrel " + App.version + " · 무료 · 광고와 추적 없음 · 만든 사람 ")
            verify(!part(page, "makerLink").live, "no address, no link")
        }
    }

    KestrelTestCase {
        name: "StartPageInWindow"
        when: windowShown

        function init() {
            App.setSetting("tipPaletteSeen", true)
            App.setSetting("defaultAppPromptDismissed", true)
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.recent.clear()
        }

        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            return win
        }

        function loaderOf(win) {
            return win.contentItem.children[0].children[3].children[1].children[0]
        }

        function pageOf(win) {
            const page = loaderOf(win).item
            verify(page, "the start page is shown")
            return page
        }

        function chooseInDialog(win, path) {
            win.openDialog.selectedFile = App.fileUrl(path)
            win.openDialog.accepted()
        }

        // Armed, then a file chosen: the page is gone, the action runs once,
        // one turn later.
        function test_pendingPages() {
            const win = makeWindow()
            const page = pageOf(win)
            mouseClick(findChild(page, "actionPages"))
            compare(win.pendingAction, "pages")
            compare(page.pendingAction, "pages")
            verify(win.openDialog.visible)
            const modes = []
            win.modeChanged.connect(() => modes.push(win.mode))
            win.openDialog.close()
            chooseInDialog(win, root.fileA)
            compare(App.count, 1)
            compare(win.pendingAction, "")
            compare(win.mode, "view", "not in the same turn")
            tryCompare(win, "mode", "pages")
            verify(!loaderOf(win).active)
            compare(modes, ["pages"])
            // A later document runs nothing.
            win.setMode("view")
            verify(App.openPath(harness.writeNumberedPdf("later.pdf", 2)))
            wait(50)
            compare(win.mode, "view")
        }

        // "PDF 편집" armed, then a file chosen: edit mode with the text
        // tool, one turn later.
        function test_pendingEdit() {
            const win = makeWindow()
            const page = pageOf(win)
            mouseClick(findChild(page, "actionEdit"))
            compare(win.pendingAction, "edit")
            win.openDialog.close()
            chooseInDialog(win, root.fileA)
            compare(App.count, 1)
            compare(win.pendingAction, "")
            compare(win.tool, "select", "not in the same turn")
            tryCompare(win, "tool", "edittext")
            compare(win.mode, "edit")
        }

        // "서명하기" armed, then a file chosen: sign mode with the drawing
        // tab of the signature dialog, one turn later.
        function test_pendingSign() {
            const win = makeWindow()
            const page = pageOf(win)
            mouseClick(findChild(page, "actionSign"))
            compare(win.pendingAction, "sign")
            win.openDialog.close()
            chooseInDialog(win, root.fileA)
            compare(App.count, 1)
            compare(win.pendingAction, "")
            compare(win.mode, "view", "not in the same turn")
            tryCompare(win, "mode", "sign")
            const dialog = win.signatureDialog
            verify(dialog)
            tryVerify(() => dialog.visible)
            compare(dialog.tab, 0)
            compare(dialog.target, null)
            dialog.close()
        }

        // "용량 줄이기" and "암호 설정" armed, then a file chosen: the
        // save-options dialog in the matching form, one turn later.
        function test_pendingSaveOptions_data() {
            return [
                {tag: "compress", card: "actionCompress", action: "compress", kind: "compress"},
                {tag: "protect", card: "actionProtect", action: "protect", kind: "encrypt"},
            ]
        }

        function test_pendingSaveOptions(data) {
            const win = makeWindow()
            mouseClick(findChild(pageOf(win), data.card))
            compare(win.pendingAction, data.action)
            win.openDialog.close()
            chooseInDialog(win, root.fileA)
            compare(win.pendingAction, "")
            verify(!win.saveOptionsDialog || !win.saveOptionsDialog.visible, "not in the same turn")
            tryVerify(() => win.saveOptionsDialog && win.saveOptionsDialog.visible)
            compare(win.saveOptionsDialog.kind, data.kind)
            win.saveOptionsDialog.close()
        }

        function test_armed_data() {
            return [
                { tag: "cancelled, then a recent file", arms: ["pages"], mode: "pages" },
                { tag: "an unknown action replaced", arms: ["word", "pages"], mode: "pages" },
                { tag: "replaced by an unknown one", arms: ["pages", "word"], mode: "view" }
            ]
        }

        function test_armed(data) {
            const win = makeWindow()
            const page = pageOf(win)
            for (const action of data.arms) {
                page.runAfterOpen(action)
                win.openDialog.close()
            }
            compare(win.pendingAction, data.arms[data.arms.length - 1])
            verify(App.openPath(root.fileA))
            compare(win.pendingAction, "")
            tryCompare(win, "mode", data.mode)
            // Nor does anything change it after.
            wait(50)
            compare(win.mode, data.mode)
        }

        // Nothing runs while the password is asked for, nor after giving
        // up; the action runs once the file opens with it.
        function test_passwordFile() {
            const win = makeWindow()
            pageOf(win).runAfterOpen("pages")
            win.openDialog.close()
            chooseInDialog(win, root.locked)
            compare(App.count, 0)
            compare(win.pendingAction, "pages")
            wait(50)
            compare(win.mode, "view")
            verify(App.openPath(root.locked, "baz"))
            tryCompare(win, "mode", "pages")
        }

        // The page is built again when the last document closes, with
        // nothing armed.
        function test_pageComesBack() {
            const win = makeWindow()
            verify(App.openPath(root.fileA))
            verify(!loaderOf(win).item)
            App.closeDocument(0, true)
            const page = pageOf(win)
            compare(page.pendingAction, "")
            verify(!findChild(page, "tipCard").visible)
        }
    }
}

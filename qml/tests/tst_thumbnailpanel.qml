import QtQuick
import QtTest
import Kestrel

// The thumbnail panel in the real main window on the real App, engine and
// thumbnail provider, with files written for the test; edits are read back
// with poppler's tools.
Item {
    id: root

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
        name: "ThumbnailPanel"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            for (let i = App.favorites.length - 1; i >= 0; --i)
                App.removeFavorite(i)
        }

        // A shown window on path, its view laid out, and the panel.
        function open(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            verify(waitForRendering(win.contentItem))
            // Opened before the first frame, the panel is built after it.
            const side = win.contentItem.children[0].children[3].children[0]
            tryVerify(() => side.panel !== null)
            const panel = side.panel
            return {win: win, panel: panel}
        }

        function a4(name, count) {
            return open(harness.writePagesPdf(name, count))
        }

        // The cell of a page, brought into view first: the panel's width, and
        // so how many cells fit, is a setting earlier tests may have left.
        function cellParts(panel, page) {
            panel.positionViewAtIndex(page, ListView.Contain)
            const cell = panel.itemAtIndex(page)
            verify(cell, "cell " + page)
            const box = cell.children[1]
            return {cell: cell, image: box.children[0], placeholder: box.children[1], frame: box.children[2],
                    label: cell.children[2]}
        }

        // What moves the list by itself (the view's page kept in sight once
        // the view has laid out a new or changed document) may come a few
        // frames late, and a list moving between press and release takes the
        // click from the cell: the pointer goes out once two looks 50 ms
        // apart find the list at rest.
        function settle(panel) {
            let last = NaN
            tryVerify(() => {
                const now = panel.contentY
                const same = now === last && !panel.moving
                last = now
                return same
            }, 5000, "the list comes to rest")
        }

        function rightClick(panel, page) {
            settle(panel)
            panel.positionViewAtIndex(page, ListView.Beginning)
            const cell = panel.itemAtIndex(page)
            mouseClick(cell, cell.width / 2, 20, Qt.RightButton)
            const menu = panel.contextMenu
            tryVerify(() => menu.opened)
            return menu
        }

        // Menu entries in order: rotate right, rotate left, favourite,
        // insert, extract, split, the separator, delete.
        function trigger(menu, entry) {
            menu.itemAt(entry).triggered()
            menu.close()
            tryVerify(() => !menu.visible)
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // What pdfinfo says of each page: "Page    1 rot:  90" and the like.
        function pageInfo(path, field, count) {
            const info = harness.runTool("pdfinfo", ["-box", "-f", "1", "-l", String(count), path])
            const found = []
            const pattern = new RegExp("^Page\\s+\\d+ " + field + ":\\s+(.*)$", "gm")
            let match
            while ((match = pattern.exec(info)) !== null)
                found.push(match[1].trim().split(/\s+/).map(Number))
            return found
        }

        function saveCopy(name) {
            const target = harness.freshPath(name)
            saveFinished.clear()
            verify(App.saveCurrentAs(App.fileUrl(target)))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            return target
        }

        function test_thumbWidth_data() {
            return [
                {tag: "narrowest", list: 199, thumb: 127},
                {tag: "below the cap", list: 251, thumb: 179},
                {tag: "at the cap", list: 252, thumb: 180},
                {tag: "default", list: 263, thumb: 180},
            ]
        }

        function test_thumbWidth(data) {
            const {win, panel} = a4("widths.pdf", 2)
            const side = win.contentItem.children[0].children[3].children[0]
            side.panelWidth = data.list + 1
            compare(panel.width, data.list)
            compare(panel.thumbWidth, data.thumb)
            fuzzyCompare(panel.itemAtIndex(0).height, data.thumb * 1.3 + 34, 1e-9)
        }

        // Twice the box asked for; the page drawn inside it with its frame.
        function test_cellImage() {
            const {win, panel} = a4("a4.pdf", 4)
            const doc = win.doc
            const parts = cellParts(panel, 3)
            compare(parts.image.source.toString(), "image://thumb/" + doc.docId + "/3/" + doc.revision)
            compare(parts.image.sourceSize, Qt.size(360, 468))
            tryCompare(parts.image, "status", Image.Ready, 20000)
            compare(parts.image.implicitWidth, 331)
            compare(parts.image.implicitHeight, 468)
            compare(parts.image.paintedWidth, 165.5)
            compare(parts.image.paintedHeight, 234)
            compare(parts.frame.visible, true)
            compare(parts.placeholder.visible, false)
            compare(Qt.rect(parts.frame.x, parts.frame.y, parts.frame.width, parts.frame.height),
                    Qt.rect(4.25, -3, 171.5, 240))
            compare(parts.frame.border.width, 1)
            compare(parts.label.text, "4")

            win.darkPages = true
            compare(parts.image.source.toString(), "image://thumb/" + doc.docId + "/3/" + doc.revision + "/dark")
            // An edit anywhere gives every page a new address.
            const before = doc.revision
            verify(doc.pages.rotatePages([0], 90))
            verify(doc.revision > before)
            compare(parts.image.source.toString(), "image://thumb/" + doc.docId + "/3/" + doc.revision + "/dark")
            tryCompare(parts.image, "status", Image.Ready, 20000)
        }

        // Each step clicks a page with modifiers, or moves the view first.
        function test_selection_data() {
            const plain = Qt.NoModifier
            const ctrl = Qt.ControlModifier
            const shift = Qt.ShiftModifier
            return [
                {tag: "a plain click opens the page", steps: [[3, plain]], selection: [], anchor: 3},
                {tag: "Ctrl after a plain click keeps that page", steps: [[3, plain], [7, ctrl]], selection: [3, 7],
                 anchor: 7},
                {tag: "Ctrl again takes the page out", steps: [[3, plain], [7, ctrl], [7, ctrl]], selection: [3],
                 anchor: 7},
                {tag: "the view moved on since the plain click", steps: [[3, plain], ["view", 10], [7, ctrl]],
                 selection: [7], anchor: 7},
                {tag: "Ctrl on the page just opened", steps: [[3, plain], [3, ctrl]], selection: [3], anchor: 3},
                {tag: "Ctrl without an earlier click", steps: [[6, ctrl]], selection: [6], anchor: 6},
                {tag: "Shift measures from the view's page", steps: [["view", 4], [9, shift]],
                 selection: [4, 5, 6, 7, 8, 9], anchor: -1},
                {tag: "Shift again from the same page", steps: [["view", 4], [9, shift], [2, shift]],
                 selection: [2, 3, 4], anchor: -1},
                {tag: "Ctrl+Shift adds the range", steps: [[5, plain], [8, shift], [12, ctrl | shift]],
                 selection: [5, 6, 7, 8, 9, 10, 11, 12], anchor: 5},
                {tag: "Ctrl+Shift adds the new pages at the end",
                 steps: [[5, plain], [8, shift], [12, ctrl | shift], [3, ctrl | shift]],
                 selection: [5, 6, 7, 8, 9, 10, 11, 12, 3, 4], anchor: 5},
            ]
        }

        function test_selection(data) {
            const {win, panel} = a4("fourteen.pdf", 14)
            for (const [what, value] of data.steps) {
                if (what === "view") {
                    win.view.goToPage(value, -1, false)
                    tryCompare(win.view, "currentPage", value)
                } else {
                    panel.clickPage(what, value)
                    if (value === Qt.NoModifier)
                        tryCompare(win.view, "currentPage", what)
                }
            }
            compare(win.pageSelection, data.selection)
            compare(panel.anchorPage, data.anchor)
        }

        // A click takes the keys; Ctrl+A chooses every page and Delete acts
        // on the choice; other keys go by.
        function test_keys() {
            const {win, panel} = a4("keys.pdf", 3)
            const cell = panel.itemAtIndex(1)
            mouseClick(cell)
            verify(panel.activeFocus)
            tryCompare(win.view, "currentPage", 1)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(win.pageSelection, [0, 1, 2])
            compare(panel.anchorPage, 1)
            keyClick(Qt.Key_Delete)
            compare(toastOf(win).message, "모든 페이지를 삭제할 수는 없습니다.")
            compare(win.doc.pageCount, 3)
            win.pageSelection = [2]
            keyClick(Qt.Key_Delete)
            compare(win.doc.pageCount, 2)
            compare(win.pageSelection, [])
            // The page count changed: no anchor any more.
            compare(panel.anchorPage, -1)
        }

        // The menu acts on the selection when the page is in it, else on
        // the page alone; a right click changes neither.
        function test_menuPages() {
            const {win, panel} = a4("menu.pdf", 6)
            mouseClick(panel.itemAtIndex(0))
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(win.pageSelection.length, 6)
            let menu = rightClick(panel, 1)
            compare(menu.pages, [0, 1, 2, 3, 4, 5])
            compare(menu.itemAt(4).text, "선택한 6개 페이지 추출…")
            compare(menu.itemAt(7).text, "선택한 6개 페이지 삭제")
            trigger(menu, 7)
            compare(toastOf(win).message, "모든 페이지를 삭제할 수는 없습니다.")
            compare(win.pageSelection.length, 6)

            win.pageSelection = [4, 0, 2]
            menu = rightClick(panel, 2)
            compare(menu.pages, [4, 0, 2])
            menu.close()
            tryVerify(() => !menu.visible)
            menu = rightClick(panel, 3)
            compare(win.pageSelection, [4, 0, 2])
            compare(menu.pages, [3])
            compare(menu.itemAt(4).text, "이 페이지 추출…")
            compare(menu.itemAt(7).text, "페이지 삭제")
            verify(menu.itemAt(7).danger)
            trigger(menu, 7)
            compare(win.doc.pageCount, 5)
            compare(win.pageSelection, [])
        }

        // Rotation of the chosen pages, in the saved file.
        function test_rotateChosenPages() {
            const {win, panel} = a4("rotate.pdf", 3)
            win.pageSelection = [0, 2]
            trigger(rightClick(panel, 2), 0)
            compare(win.pageSelection, [0, 2])
            compare(pageInfo(saveCopy("rotated.pdf"), "rot", 3), [[90], [0], [90]])
            trigger(rightClick(panel, 1), 1)
            compare(pageInfo(saveCopy("rotated-back.pdf"), "rot", 3), [[90], [270], [90]])
        }

        // The blank page follows the highest chosen page.
        function test_insertAfterTheChosenPages() {
            const {win, panel} = open(harness.writeNumberedPdf("insert.pdf", 9))
            win.pageSelection = [2, 7]
            trigger(rightClick(panel, 2), 3)
            compare(win.doc.pageCount, 10)
            const texts = []
            for (let page = 0; page < 10; ++page)
                texts.push(win.doc.pageText(page).trim())
            compare(texts, ["1", "2", "3", "4", "5", "6", "7", "8", "", "9"])
            compare(win.pageSelection, [])
        }

        // The new file holds the chosen pages in the selection's order.
        function test_extractInSelectionOrder() {
            const {win, panel} = open(harness.writeNumberedPdf("numbered.pdf", 10))
            win.pageSelection = [7, 2]
            const menu = rightClick(panel, 2)
            compare(menu.itemAt(4).text, "선택한 2개 페이지 추출…")
            trigger(menu, 4)
            tryVerify(() => win.extractDialog.visible)
            const target = harness.freshPath("extracted.pdf")
            win.extractDialog.selectedFile = App.fileUrl(target)
            win.extractDialog.accepted()
            win.extractDialog.close()
            compare(win.pageSelection, [7, 2])
            const text = harness.runTool("pdftotext", [target, "-"]).split("\f").map(t => t.trim()).filter(t => t !== "")
            compare(text, ["8", "3"])
        }

        function test_splitLeftAndRight() {
            const {win, panel} = a4("split.pdf", 1)
            trigger(rightClick(panel, 0), 5)
            compare(win.doc.pageCount, 2)
            compare(win.pageSelection, [])
            compare(pageInfo(saveCopy("halves.pdf"), "CropBox", 2), [[0, 0, 297.5, 842], [297.5, 0, 595, 842]])
        }

        // The entry follows the favourites, on the right-clicked page only.
        function test_favoriteEntry() {
            const {win, panel} = a4("favorite.pdf", 3)
            win.pageSelection = [0, 1]
            let menu = rightClick(panel, 1)
            compare(menu.itemAt(2).text, "이 쪽 즐겨찾기에 추가")
            verify(menu.itemAt(2).enabled)
            trigger(menu, 2)
            compare(toastOf(win).message, "2쪽을 즐겨찾기에 추가했습니다")
            compare(App.favoriteIndex(win.doc.filePath, 1), 0)
            compare(App.favoriteIndex(win.doc.filePath, 0), -1)
            menu = rightClick(panel, 1)
            compare(menu.itemAt(2).text, "즐겨찾기에서 빼기")
            // Changed elsewhere while the menu is open.
            App.removeFavorite(0)
            compare(menu.itemAt(2).text, "이 쪽 즐겨찾기에 추가")
            App.addFavorite(win.doc.filePath, 1, "")
            compare(menu.itemAt(2).text, "즐겨찾기에서 빼기")
            trigger(menu, 2)
            compare(toastOf(win).message, "2쪽을 즐겨찾기에서 뺐습니다")
            compare(App.favorites.length, 0)
        }

        // The document's page labels, where it has them.
        function test_pageLabels() {
            const {win, panel} = open(harness.writePagesPdf("labels.pdf", 4,
                                                            "/PageLabels << /Nums [0 << /S /r >> 2 << /S /D >>] >>"))
            const labels = () => [0, 1, 2, 3].map(page => cellParts(panel, page).label.text)
            compare(labels(), ["i", "ii", "1", "2"])
        }

        // Ten thousand pages: cells only near the visible part, and after a
        // fling through them the cells it stops at get their pictures.
        function test_longDocument() {
            const {win, panel} = a4("tenthousand.pdf", 10000)
            compare(panel.count, 10000)
            const existing = () => {
                let cells = 0
                for (let page = 0; page < panel.count; ++page)
                    cells += panel.itemAtIndex(page) !== null ? 1 : 0
                return cells
            }
            const most = Math.ceil((panel.height + 2 * 800) / 272) + 2
            verify(existing() <= most, existing())
            for (let page = 0; page < 6000; page += 150) {
                panel.positionViewAtIndex(page, ListView.Beginning)
                wait(0)
            }
            panel.positionViewAtIndex(6000, ListView.Beginning)
            verify(existing() <= most, existing())
            for (let page = 6000; page < 6003; ++page)
                tryCompare(cellParts(panel, page).image, "status", Image.Ready, 20000)
        }

        // Created on the current page; then the least scroll that shows it,
        // and none while the user moves the list.
        function test_positioning() {
            const {win, panel} = a4("long.pdf", 30)
            // Made with the document, before the window gave it a height:
            // the first page, as far up as the list goes.
            compare(panel.itemAtIndex(0).y - panel.contentY, 0)
            win.view.goToPage(20, -1, false)
            tryCompare(win.view, "currentPage", 20)
            const side = win.contentItem.children[0].children[3].children[0]
            win.leftPanel = "favorites"
            win.leftPanel = "thumbs"
            const fresh = side.panel
            verify(fresh !== panel)
            const cell = fresh.itemAtIndex(20)
            verify(cell)
            fuzzyCompare(cell.y + cell.height / 2 - fresh.contentY, fresh.height / 2, 1)
            win.view.goToPage(25, -1, false)
            tryCompare(win.view, "currentPage", 25)
            const shown = fresh.itemAtIndex(25)
            fuzzyCompare(shown.y + shown.height - fresh.contentY, fresh.height, 1)
        }
    }
}

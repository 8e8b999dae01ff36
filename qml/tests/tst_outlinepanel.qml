import QtQuick
import QtTest
import Kestrel

// The outline panel in the real main window on the real engine, with files
// whose outlines the test writes: rows and branches, the active row,
// opening a bookmark, the title's weight and colour, the empty state.
Item {
    id: root

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "OutlinePanel"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.themeMode = "light"
        }

        // Three top-level bookmarks on pages 1, 5 and 3, two children each.
        function threeByTwo() {
            const items = []
            const pages = [0, 4, 2]
            for (let t = 0; t < 3; ++t) {
                items.push({level: 0, title: "Chapter " + (t + 1), page: pages[t]})
                for (let c = 0; c < 2; ++c)
                    items.push({level: 1, title: "Chapter " + (t + 1) + "." + (c + 1), page: pages[t]})
            }
            return items
        }

        // A shown window on a file of pageCount pages with the bookmarks,
        // its outline panel and list once the outline is read.
        function open(pageCount, bookmarks, name) {
            const path = harness.writeOutlinePdf(name || "outline.pdf", pageCount, bookmarks)
            verify(path !== "")
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            win.leftPanel = "outline"
            const panel = findChild(win.contentItem, "outlinePanel")
            verify(panel)
            tryVerify(() => panel.model !== null && panel.model.generation > 0, 5000)
            const list = findChild(panel, "outlineList")
            verify(list)
            list.forceLayout()
            return {win: win, panel: panel, list: list}
        }

        // Items below item (itself included) for which test holds.
        function itemsBelow(item, test) {
            let found = test(item) ? [item] : []
            for (let i = 0; i < item.children.length; ++i)
                found = found.concat(itemsBelow(item.children[i], test))
            return found
        }

        // A row's title and page labels (both plain labels, title first).
        function labels(row) {
            return itemsBelow(row, item => item.textFormat === Text.PlainText && item.elide !== undefined)
        }

        function chevronOf(row) {
            return itemsBelow(row, item => item.Accessible.role === Accessible.Button)[0]
        }

        function titles(list) {
            const found = []
            for (let i = 0; i < list.count; ++i)
                found.push(list.itemAtIndex(i).title)
            return found
        }

        function test_rowsAndBranches() {
            const {panel, list} = open(6, threeByTwo())
            compare(list.count, 9)
            verify(list.visible)
            const first = list.itemAtIndex(0)
            compare(first.height, 32)
            const chevron = chevronOf(first)
            verify(chevron.visible)
            // A child is indented by 14 more and has no chevron.
            const child = list.itemAtIndex(1)
            verify(!chevronOf(child).visible)
            compare(labels(child)[0].mapToItem(child, 0, 0).x - labels(first)[0].mapToItem(first, 0, 0).x, 14)
            // The chevron closes the branch without opening the bookmark.
            mouseClick(chevron)
            compare(list.count, 7)
            compare(titles(list).slice(0, 3), ["Chapter 1", "Chapter 2", "Chapter 2.1"])
            // Expand all, collapse all.
            const buttons = itemsBelow(panel, item => item.iconName === "chevrons-up-down"
                                                     || item.iconName === "chevrons-down-up")
            compare(buttons.length, 2)
            verify(buttons.every(button => button.visible))
            mouseClick(buttons[1])
            compare(titles(list), ["Chapter 1", "Chapter 2", "Chapter 3"])
            mouseClick(buttons[0])
            compare(list.count, 9)
            // The page column shows the one-based page.
            compare(labels(list.itemAtIndex(3))[1].text, "5")
        }

        function test_activeRow() {
            const {win, list} = open(6, [{level: 0, title: "One", page: 0}, {level: 0, title: "Five", page: 4},
                                         {level: 0, title: "Three", page: 2}])
            compare(list.activeRow, 0)
            win.view.jumpTo(3)
            tryCompare(win.view, "currentPage", 3)
            compare(list.activeRow, 2)
            verify(list.itemAtIndex(2).active)
            // Uncoloured: the accent on the active row only.
            verify(Qt.colorEqual(labels(list.itemAtIndex(2))[0].color, Theme.accent))
            verify(Qt.colorEqual(labels(list.itemAtIndex(0))[0].color, Theme.text))
        }

        // A bookmark hidden in a collapsed branch is never active: its
        // ancestor is.
        function test_activeRowFollowsCollapse() {
            const {win, list} = open(6, [{level: 0, title: "A", page: 0}, {level: 1, title: "A.1", page: 3},
                                         {level: 0, title: "B", page: 5}])
            win.view.jumpTo(3)
            tryCompare(win.view, "currentPage", 3)
            compare(list.activeRow, 1)
            mouseClick(chevronOf(list.itemAtIndex(0)))
            compare(list.count, 2)
            compare(list.activeRow, 0)
            list.forceLayout()
            verify(list.itemAtIndex(0).active)
        }

        function test_clickJumps_data() {
            return [
                {tag: "point and zoom", y: 300, zoom: 2, page: 4},
                {tag: "top of page, zoom kept", y: undefined, zoom: 0, page: 3},
            ]
        }

        function test_clickJumps(data) {
            const bookmark = {level: 0, title: "Target", page: data.page, zoom: data.zoom}
            if (data.y !== undefined)
                bookmark.y = data.y
            const {win, list} = open(6, [bookmark, {level: 0, title: "Nowhere"}])
            const zoomBefore = win.view.zoom
            mouseClick(labels(list.itemAtIndex(0))[0])
            tryCompare(win.view, "currentPage", data.page)
            if (data.zoom > 0)
                tryCompare(win.view, "zoom", data.zoom)
            else
                compare(win.view.zoom, zoomBefore)
            // A bookmark without a page has no page column and goes nowhere.
            const nowhere = list.itemAtIndex(1)
            verify(!labels(nowhere)[1].visible)
            mouseClick(labels(nowhere)[0])
            wait(50)
            compare(win.view.currentPage, data.page)
        }

        // The title's weight: DemiBold for bold, and for an uncoloured,
        // upright top-level bookmark.
        function test_titleWeight() {
            const {list} = open(2, [
                {level: 0, title: "Top plain", page: 0, open: true},
                {level: 1, title: "Child plain", page: 0},
                {level: 1, title: "Child bold", page: 0, flags: 2},
                {level: 0, title: "Top coloured", page: 0, color: "#2563EB"},
                {level: 0, title: "Top italic", page: 0, flags: 1},
                {level: 0, title: "Top black", page: 0, color: "#000000"},
            ])
            const weights = []
            for (let i = 0; i < list.count; ++i)
                weights.push(labels(list.itemAtIndex(i))[0].font.weight)
            compare(weights, [Font.DemiBold, Font.Normal, Font.DemiBold, Font.Normal, Font.Normal, Font.DemiBold])
            verify(labels(list.itemAtIndex(4))[0].font.italic)
        }

        function test_darkColours_data() {
            return [
                {tag: "red", color: "#FF0000", darkOwn: false},
                {tag: "navy", color: "#000080", darkOwn: false},
                {tag: "grey 89", color: "#595959", darkOwn: false},
                {tag: "grey 90", color: "#5A5A5A", darkOwn: true},
                {tag: "table's lowest", color: "#DC2626", darkOwn: true},
            ]
        }

        function test_darkColours(data) {
            const {win, list} = open(2, [{level: 0, title: "First", page: 0},
                                         {level: 0, title: "Coloured", page: 0, color: data.color}])
            const label = labels(list.itemAtIndex(1))[0]
            verify(Qt.colorEqual(label.color, data.color), "light: " + label.color)
            App.themeMode = "dark"
            verify(Theme.dark)
            verify(Qt.colorEqual(label.color, data.darkOwn ? data.color : Theme.text), "dark: " + label.color)
        }

        function test_longTitleTip() {
            const name = "A title of twenty-seven ch"
            compare(name.length, 26)
            const {list} = open(1, [{level: 0, title: name, page: 0}, {level: 0, title: name + "s", page: 0}])
            // The tool tips are popups, among the rows' data.
            const tipOf = row => Array.from(row.data).find(item => item.delay === 700)
            const tips = [0, 1].map(i => tipOf(list.itemAtIndex(i)))
            verify(tips[0] && tips[1])
            mouseMove(list.itemAtIndex(0), 40, 16)
            verify(!tips[0].visible)
            mouseMove(list.itemAtIndex(1), 40, 16)
            tryVerify(() => tips[1].visible, 3000)
            verify(!tips[0].visible)
        }

        function test_emptyOutline() {
            const {panel, list} = open(2, [])
            verify(panel.model.empty)
            verify(!list.visible)
            const empty = itemsBelow(panel, item => item.text === "이 문서에는 목차가 없습니다")
            compare(empty.length, 1)
            verify(empty[0].visible)
            const buttons = itemsBelow(panel, item => item.iconName === "chevrons-up-down")
            verify(!buttons[0].visible)
        }

        // The panel follows the current document; the expansion lives in
        // the model and survives the switch.
        function test_followsDocument() {
            const {win, panel, list} = open(6, threeByTwo(), "a.pdf")
            panel.model.toggle(0)
            compare(list.count, 7)
            verify(App.openPath(harness.writeOutlinePdf("b.pdf", 2, [{level: 0, title: "Other", page: 1}])))
            tryVerify(() => panel.model !== null && panel.model.count === 1 && list.count === 1, 5000)
            compare(list.itemAtIndex(0).title, "Other")
            App.currentIndex = 0
            tryCompare(list, "count", 7)
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function headerButton(panel, name) {
            const button = findChild(panel, name)
            verify(button)
            return button
        }

        // The open input dialog's field; the text typed in, then OK.
        function answer(win, text) {
            let field = null
            tryVerify(() => (field = findChild(win.contentItem.parent, "inputField")) !== null && field.visible)
            field.text = text
            mouseClick(findChild(win.contentItem.parent, "okButton"))
            tryVerify(() => !field.visible)
        }

        function dialogText(win, name) {
            return findChild(win.contentItem.parent, name).text
        }

        // The row menu opened by a right click on the row; the entry with text.
        function menuOn(panel, list, row) {
            mouseClick(labels(list.itemAtIndex(row))[0], 5, 5, Qt.RightButton)
            const menu = findChild(panel, "outlineRowMenu")
            tryVerify(() => menu.opened)
            return menu
        }

        function menuEntry(menu, text) {
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                if (item.text === text)
                    return item
            }
            return null
        }

        // Equal to the 8-bit step: the file keeps colours as fractions.
        function sameColour(a, b) {
            const x = Qt.color(a), y = Qt.color(b)
            if (x.a === 0 || y.a === 0)
                return x.a === y.a
            return Math.abs(x.r - y.r) * 255 <= 1 && Math.abs(x.g - y.g) * 255 <= 1 && Math.abs(x.b - y.b) * 255 <= 1
        }

        // The saved file's top-level bookmark titles as qpdf reads them.
        function savedTitles(win) {
            verify(win.doc.save(), win.doc.lastError())
            const json = JSON.parse(harness.runTool("qpdf", ["--json", "--json-key=outlines", win.doc.filePath]))
            return json.outlines.map(item => item.title)
        }

        // The page is the one at the click, although the view scrolls
        // while the dialog is open; the bookmark goes among the top-level
        // ones in page order (pages 1, 5, 3 here).
        function test_addButton() {
            const {win, panel, list} = open(6, threeByTwo())
            win.view.jumpTo(3)
            tryCompare(win.view, "currentPage", 3)
            const button = headerButton(panel, "addBookmarkButton")
            verify(button.enabled)
            compare(button.text, "책갈피")
            mouseClick(button)
            let field = null
            tryVerify(() => (field = findChild(win.contentItem.parent, "inputField")) !== null && field.visible)
            compare(field.text, "4쪽")
            compare(dialogText(win, "hintText"), "4쪽에 책갈피를 만듭니다")
            win.view.jumpTo(5)
            tryCompare(win.view, "currentPage", 5)
            answer(win, "Added")
            tryCompare(list, "count", 10)
            compare(titles(list).slice(2, 5), ["Chapter 1.2", "Added", "Chapter 2"])
            compare(list.itemAtIndex(3).page, 3)
            compare(savedTitles(win), ["Chapter 1", "Added", "Chapter 2", "Chapter 3"])
        }

        function test_addHereButton() {
            const {win, panel, list} = open(6, threeByTwo())
            win.view.jumpTo(2)
            tryCompare(win.view, "currentPage", 2)
            const button = headerButton(panel, "addBookmarkHereButton")
            verify(button.enabled)
            mouseClick(button)
            answer(win, "Here")
            tryCompare(list, "count", 10)
            const row = titles(list).indexOf("Here")
            verify(row > 0)
            compare(list.itemAtIndex(row).page, 2)
        }

        // Each entry of the row menu on "Chapter 2" (red, italic), read back
        // through the model.
        function test_rowMenu_data() {
            return [
                {tag: "rename", entry: "이름 바꾸기", title: "Renamed", color: "#DC2626", bold: false, italic: true},
                {tag: "bold keeps colour", entry: "굵게", title: "Chapter 2", color: "#DC2626", bold: true, italic: true},
                {tag: "italic off", entry: "기울임", title: "Chapter 2", color: "#DC2626", bold: false, italic: false},
                {tag: "colour keeps flags", swatch: 5, title: "Chapter 2", color: "#2563EB", bold: false, italic: true},
                {tag: "no colour", swatch: 0, title: "Chapter 2", color: "transparent", bold: false, italic: true},
            ]
        }

        function test_rowMenu(data) {
            const {win, panel, list} = open(6, [{level: 0, title: "Chapter 1", page: 0},
                                                {level: 0, title: "Chapter 2", page: 1, color: "#DC2626", flags: 1},
                                                {level: 0, title: "Chapter 3", page: 2}])
            const menu = menuOn(panel, list, 1)
            compare(menu.itemTitle, "Chapter 2")
            const seen = panel.model.generation
            if (data.swatch !== undefined) {
                const swatches = findChild(menu.contentItem, "bookmarkColors")
                verify(swatches)
                swatches.picked(data.swatch === 0 ? "transparent" : panel.styleColors[data.swatch])
            } else {
                const entry = menuEntry(menu, data.entry)
                verify(entry && entry.enabled)
                mouseClick(entry)
                if (data.tag === "rename") {
                    compare(findChild(win.contentItem.parent, "inputField").text, "Chapter 2")
                    answer(win, data.title)
                }
            }
            tryVerify(() => !menu.visible)
            // The edit ends on its worker: its rows are a rebuild.
            tryVerify(() => panel.model.generation !== seen && list.itemAtIndex(1) !== null
                      && list.itemAtIndex(1).title === data.title)
            const row = list.itemAtIndex(1)
            verify(sameColour(row.itemColor, data.color), String(row.itemColor))
            compare(row.bold, data.bold)
            compare(row.italic, data.italic)
            compare(savedTitles(win), ["Chapter 1", data.title, "Chapter 3"])
        }

        // Delete takes the children along.
        function test_deleteBranch() {
            const {win, panel, list} = open(6, threeByTwo())
            mouseClick(menuEntry(menuOn(panel, list, 3), "삭제"))
            tryCompare(list, "count", 6)
            compare(titles(list), ["Chapter 1", "Chapter 1.1", "Chapter 1.2", "Chapter 3", "Chapter 3.1", "Chapter 3.2"])
            compare(savedTitles(win), ["Chapter 1", "Chapter 3"])
        }

        // A menu or rename dialog opened before an undo names a row that may
        // now be another bookmark: it changes nothing and says so.
        function test_staleMenu_data() {
            return [
                {tag: "delete", entry: "삭제"},
                {tag: "bold", entry: "굵게"},
                {tag: "rename after the dialog opened", entry: "이름 바꾸기", late: true},
            ]
        }

        function test_staleMenu(data) {
            const {win, panel, list} = open(6, [{level: 0, title: "A", page: 0}, {level: 0, title: "B", page: 1}])
            verify(win.doc.bookmarks.renameBookmark(list.itemAtIndex(0).node, "A2"))
            tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).title === "A2")
            const menu = menuOn(panel, list, 1)
            const undo = () => {
                const seen = panel.model.generation
                win.doc.undo()
                tryVerify(() => panel.model.generation !== seen)
            }
            if (!data.late) {
                undo()
                verify(menu.opened)
            }
            mouseClick(menuEntry(menu, data.entry))
            if (data.late) {
                undo()
                answer(win, "Stale")
            }
            tryCompare(toastOf(win), "message", "책갈피 목록이 바뀌었습니다. 다시 시도하세요.")
            tryVerify(() => list.itemAtIndex(1) !== null)
            compare(titles(list), ["A", "B"])
            verify(!list.itemAtIndex(1).bold)
        }

        // Drags from row from at (40, 16) to the point (40, y) of the list.
        function dragTo(list, from, y) {
            const row = list.itemAtIndex(from)
            mousePress(row, 40, 16)
            mouseMove(row, 46, 20, -1, Qt.LeftButton)
            mouseMove(list, 40, y, -1, Qt.LeftButton)
        }

        function depths(list) {
            const found = []
            for (let i = 0; i < list.count; ++i)
                found.push(list.itemAtIndex(i).depth)
            return found
        }

        // C dropped on A's 32-pixel row, that many pixels below its top.
        function test_dropBands_data() {
            return [
                {tag: "9: before", offset: 9, pos: 0, titles: ["C", "A", "B"], depths: [0, 0, 0]},
                {tag: "10: inside", offset: 10, pos: 2, titles: ["A", "C", "B"], depths: [0, 1, 0]},
                {tag: "22: inside", offset: 22, pos: 2, titles: ["A", "C", "B"], depths: [0, 1, 0]},
                {tag: "23: after", offset: 23, pos: 1, titles: ["A", "C", "B"], depths: [0, 0, 0]},
            ]
        }

        function test_dropBands(data) {
            const {panel, list} = open(3, [{level: 0, title: "A", page: 0}, {level: 0, title: "B", page: 1},
                                           {level: 0, title: "C", page: 2}])
            const a = list.itemAtIndex(0)
            dragTo(list, 2, a.y - list.contentY + data.offset)
            compare(panel.dragNode, list.itemAtIndex(2).node)
            compare(panel.dropRow, 0)
            compare(panel.dropPos, data.pos)
            mouseRelease(list, 40, a.y - list.contentY + data.offset)
            compare(panel.dragNode, -1)
            tryVerify(() => list.count === 3 && titles(list).join() === data.titles.join())
            compare(depths(list), data.depths)
        }

        // More than 8 pixels across and down together start a drag.
        function test_dragThreshold_data() {
            return [
                {tag: "5 + 3", dx: 5, dy: 3, drag: false},
                {tag: "5 + 4", dx: 5, dy: 4, drag: true},
            ]
        }

        function test_dragThreshold(data) {
            const {panel, list} = open(3, [{level: 0, title: "A", page: 0}, {level: 0, title: "B", page: 1}])
            const row = list.itemAtIndex(1)
            mousePress(row, 40, 16)
            mouseMove(row, 40 + data.dx, 16 + data.dy, -1, Qt.LeftButton)
            compare(panel.dragNode >= 0, data.drag)
            mouseRelease(row, 40 + data.dx, 16 + data.dy)
            compare(panel.dragNode, -1)
        }

        // Into its own child: refused with the document's reason; onto its
        // own row: nothing at all.
        function test_dropRefused() {
            const {win, panel, list} = open(3, [{level: 0, title: "A", page: 0, open: true},
                                                {level: 1, title: "A.1", page: 1}, {level: 0, title: "B", page: 2}])
            const child = list.itemAtIndex(1)
            dragTo(list, 0, child.y - list.contentY + 16)
            mouseRelease(list, 40, child.y - list.contentY + 16)
            tryCompare(toastOf(win), "message", "책갈피를 자기 안으로 옮길 수 없습니다.")
            tryVerify(() => list.count === 3 && titles(list).join() === "A,A.1,B")
            compare(depths(list), [0, 1, 0])
            // Back onto its own row: no move, no message; the release is a
            // click there and opens the bookmark.
            toastOf(win).message = ""
            const b = list.itemAtIndex(2)
            win.view.jumpTo(0)
            tryCompare(win.view, "currentPage", 0)
            dragTo(list, 2, b.y - list.contentY + 20)
            mouseRelease(list, 46, b.y - list.contentY + 20)
            compare(panel.dragNode, -1)
            tryCompare(win.view, "currentPage", 2)
            compare(toastOf(win).message, "")
            compare(titles(list), ["A", "A.1", "B"])
        }

        // The edge band scrolls the list, and each step finds the row under
        // the resting pointer again.
        function test_edgeScroll() {
            const items = []
            for (let i = 0; i < 60; ++i)
                items.push({level: 0, title: "Row " + i, page: 0})
            const {panel, list} = open(1, items)
            verify(list.contentHeight > list.height)
            const y = list.height - 10
            dragTo(list, 0, y)
            compare(list.edgeDir, 1)
            const first = panel.dropRow
            tryVerify(() => list.contentY > 100, 3000)
            verify(panel.dropRow > first, panel.dropRow + " after " + first)
            compare(panel.dropRow, list.indexAt(10, y + list.contentY))
            mouseRelease(list, 40, y)
            compare(list.edgeDir, 0)
        }

        // A document that is not a PDF file: no add button, menu entry,
        // swatch or drag changes anything; opening and the menu still work.
        function test_notPdfEditsNothing() {
            const {win, panel, list} = open(6, threeByTwo())
            const seen = panel.model.generation
            verify(harness.reopenAsPicture(win.doc, "scan.png"))
            tryVerify(() => !win.doc.isPdf && panel.model.generation !== seen, 5000)
            verify(!panel.editable)
            list.forceLayout()
            compare(list.count, 9)
            for (const name of ["addBookmarkButton", "addBookmarkHereButton"]) {
                const button = headerButton(panel, name)
                verify(!button.enabled, name)
                mouseClick(button)
            }
            wait(50)
            const field = findChild(win.contentItem.parent, "inputField")
            verify(field === null || !field.visible)
            const menu = menuOn(panel, list, 3)
            for (const text of ["이름 바꾸기", "굵게", "기울임", "삭제"])
                verify(!menuEntry(menu, text).enabled, text)
            const swatches = findChild(menu.contentItem, "bookmarkColors")
            verify(!swatches.enabled)
            const red = itemsBelow(swatches, item => item.Accessible.name === String(Qt.color("#DC2626")))
            compare(red.length, 1)
            let picked = 0
            swatches.picked.connect(() => ++picked)
            mouseClick(red[0])
            compare(picked, 0)
            menu.close()
            tryVerify(() => !menu.visible)
            // A drag from Chapter 2 onto Chapter 1 starts nothing.
            const first = list.itemAtIndex(0)
            dragTo(list, 3, first.y - list.contentY + 16)
            compare(panel.dragNode, -1)
            mouseRelease(list, 40, first.y - list.contentY + 16)
            compare(titles(list), threeByTwo().map(item => item.title))
            verify(!win.doc.canUndo)
            // Opening a bookmark still works.
            mouseClick(labels(list.itemAtIndex(3))[0])
            tryCompare(win.view, "currentPage", 4)
        }

        function near(a, b, tolerance) {
            return Math.abs(a.r - b.r) <= tolerance && Math.abs(a.g - b.g) <= tolerance
                    && Math.abs(a.b - b.b) <= tolerance
        }

        // C held over A.1 (a child: the line starts 14 further in) in each
        // band: the line along the top or the bottom edge, or the row
        // framed; the dragged row pressed. Drawn as stated, in the list's
        // own pixels.
        function test_dropIndicator_data() {
            return [
                {tag: "before", offset: 4, pos: 0},
                {tag: "inside", offset: 16, pos: 2},
                {tag: "after", offset: 28, pos: 1},
            ]
        }

        function test_dropIndicator(data) {
            const {win, panel, list} = open(3, [{level: 0, title: "A", page: 0, open: true},
                                                {level: 1, title: "A.1", page: 0}, {level: 1, title: "A.2", page: 1},
                                                {level: 0, title: "C", page: 2}])
            const target = list.itemAtIndex(1)
            const top = target.y - list.contentY
            // Pixels of the window at a point of the target row.
            const pixel = (image, x, y) => {
                const at = target.mapToItem(win.contentItem, x, y)
                return image.pixel(Math.floor(at.x), Math.floor(at.y))
            }
            const idle = grabImage(win.contentItem)
            dragTo(list, 3, top + data.offset)
            compare(panel.dropRow, 1)
            compare(panel.dropPos, data.pos)
            verify(target.dropHere)
            const line = findChild(target, "dropLine")
            const background = findChild(target, "rowBackground")
            const dragged = findChild(list.itemAtIndex(3), "rowBackground")
            verify(Qt.colorEqual(dragged.color, Theme.pressed))
            compare(line.visible, data.pos !== 2)
            compare(line.x, 18 + 14)
            compare(line.width, target.width - 32 - 12)
            compare(line.height, 2)
            if (line.visible)
                compare(line.y, data.pos === 1 ? target.height - 2 : 0)
            compare(Qt.colorEqual(background.color, Theme.accentSoft), data.pos === 2)
            compare(background.border.width, data.pos === 2 ? 1.5 : 0)
            // No other row shows a line or a frame.
            for (const i of [0, 2]) {
                verify(!findChild(list.itemAtIndex(i), "dropLine").visible)
                compare(findChild(list.itemAtIndex(i), "rowBackground").border.width, 0)
            }
            const shot = grabImage(win.contentItem)
            if (data.pos !== 2) {
                const y = line.y + 1
                verify(near(pixel(shot, 32 + 2, y), Theme.accent, 0.06), String(pixel(shot, 34, y)))
                verify(near(pixel(shot, target.width - 18, y), Theme.accent, 0.06))
                // It starts at 32 and stops 12 before the row's end.
                verify(near(pixel(shot, 30, y), pixel(idle, 30, y), 0.02), String(pixel(shot, 30, y)))
                verify(near(pixel(shot, target.width - 10, y), pixel(idle, target.width - 10, y), 0.02))
            } else {
                verify(near(pixel(shot, 8, 16), Theme.accent, 0.08), String(pixel(shot, 8, 16)))
                const soft = Theme.accentSoft
                // Over the panel's own surface, as below the last row.
                const under = pixel(idle, 70, 3 * 32 + 4)
                const blend = Qt.rgba(soft.r * soft.a + under.r * (1 - soft.a), soft.g * soft.a + under.g * (1 - soft.a),
                                      soft.b * soft.a + under.b * (1 - soft.a), 1)
                verify(near(pixel(shot, 70, 4), blend, 0.03), String(pixel(shot, 70, 4)) + " for " + blend)
            }
            mouseRelease(list, 40, top + data.offset)
        }

        // A drag called off (Escape, the pointer taken away) or let go
        // where no row is (over the page, below the last row) moves
        // nothing, edits nothing and says nothing; the rest of a called-off
        // press neither drags again nor opens the bookmark.
        function test_cancelledDrag_data() {
            return [
                {tag: "escape", how: "escape"},
                {tag: "pointer taken", how: "taken"},
                {tag: "released over the page", how: "page"},
                {tag: "released below the rows", how: "below"},
            ]
        }

        function test_cancelledDrag(data) {
            const {win, panel, list} = open(3, [{level: 0, title: "A", page: 0}, {level: 0, title: "B", page: 1},
                                                {level: 0, title: "C", page: 2}])
            const seen = panel.model.generation
            const a = list.itemAtIndex(0)
            const over = a.y - list.contentY + 16
            dragTo(list, 2, over)
            compare(panel.dropRow, 0)
            if (data.how === "escape") {
                keyClick(Qt.Key_Escape)
                compare(panel.dragNode, -1)
                mouseMove(list, 40, over + 4, -1, Qt.LeftButton)
                compare(panel.dragNode, -1)
                mouseRelease(list, 40, over + 4)
            } else if (data.how === "taken") {
                // A disabled list loses the pointer, as a window can.
                list.enabled = false
                list.enabled = true
                compare(panel.dragNode, -1)
                compare(list.edgeDir, 0)
                mouseRelease(list, 40, over)
            } else {
                const x = data.how === "page" ? list.width + 120 : 40
                const y = data.how === "page" ? over : list.itemAtIndex(2).y - list.contentY + 60
                mouseMove(list, x, y, -1, Qt.LeftButton)
                compare(panel.dropRow, -1)
                mouseRelease(list, x, y)
            }
            compare(panel.dragNode, -1)
            compare(panel.dropRow, -1)
            wait(50)
            compare(panel.model.generation, seen)
            compare(titles(list), ["A", "B", "C"])
            verify(!win.doc.canUndo)
            compare(toastOf(win).message, "")
            compare(win.view.currentPage, 0)
        }

        // A, B, C: C onto the middle of B becomes B's last child with B
        // shown open; A onto the lower part of C then follows C at its
        // level, as B's last child. Each drop is one step and says nothing.
        function test_dropTwice() {
            const {win, panel, list} = open(3, [{level: 0, title: "A", page: 0}, {level: 0, title: "B", page: 1},
                                                {level: 0, title: "C", page: 2}])
            const b = list.itemAtIndex(1)
            dragTo(list, 2, b.y - list.contentY + 16)
            compare(panel.dropPos, 2)
            mouseRelease(list, 40, b.y - list.contentY + 16)
            // The titles were these before: the move has landed once C is a child.
            tryVerify(() => titles(list).join() === "A,B,C" && depths(list).join() === "0,0,1")
            verify(list.itemAtIndex(1).expanded)
            compare(toastOf(win).message, "")
            list.forceLayout()
            const c = list.itemAtIndex(2)
            dragTo(list, 0, c.y - list.contentY + 28)
            compare(panel.dropRow, 2)
            compare(panel.dropPos, 1)
            mouseRelease(list, 40, c.y - list.contentY + 28)
            tryVerify(() => titles(list).join() === "B,C,A")
            compare(depths(list), [0, 1, 1])
            compare(toastOf(win).message, "")
            compare(savedTitles(win), ["B"])
            const json = JSON.parse(harness.runTool("qpdf", ["--json", "--json-key=outlines", win.doc.filePath]))
            compare(json.outlines[0].kids.map(item => item.title), ["C", "A"])
        }

        // On an expanded branch's own row the line is drawn under the row,
        // above its first child, yet the drop goes after the branch's last
        // descendant; the middle of the row makes it the last child.
        function test_dropOnExpandedBranch_data() {
            return [
                {tag: "lower part", offset: 28, pos: 1, titles: ["A", "A.1", "A.2", "C", "B"], depths: [0, 1, 1, 0, 0]},
                {tag: "middle", offset: 16, pos: 2, titles: ["A", "A.1", "A.2", "C", "B"], depths: [0, 1, 1, 1, 0]},
            ]
        }

        function test_dropOnExpandedBranch(data) {
            const {win, panel, list} = open(3, [{level: 0, title: "A", page: 0, open: true},
                                                {level: 1, title: "A.1", page: 0}, {level: 1, title: "A.2", page: 1},
                                                {level: 0, title: "B", page: 1}, {level: 0, title: "C", page: 2}])
            const a = list.itemAtIndex(0)
            verify(a.expanded)
            dragTo(list, 4, a.y - list.contentY + data.offset)
            compare(panel.dropRow, 0)
            compare(panel.dropPos, data.pos)
            const line = findChild(a, "dropLine")
            compare(line.visible, data.pos === 1)
            if (data.pos === 1)
                compare(line.mapToItem(list, 0, line.height).y, list.itemAtIndex(1).mapToItem(list, 0, 0).y)
            mouseRelease(list, 40, a.y - list.contentY + data.offset)
            tryVerify(() => titles(list).join() === data.titles.join())
            compare(depths(list), data.depths)
            compare(toastOf(win).message, "")
        }

        // An outline deeper than the engine reads (300 levels, a bookmark
        // before them) cannot be edited: every edit fails, the window says
        // why in the document's words, and nothing changes.
        function test_failedEditToasts_data() {
            return [
                {tag: "add", button: "addBookmarkButton"},
                {tag: "add here", button: "addBookmarkHereButton"},
                {tag: "rename", entry: "이름 바꾸기"},
                {tag: "bold", entry: "굵게"},
                {tag: "colour", swatch: "#2563EB"},
                {tag: "delete", entry: "삭제"},
                {tag: "move", drag: true},
            ]
        }

        function test_failedEditToasts(data) {
            const items = [{level: 0, title: "Top", page: 0}]
            for (let i = 0; i < 300; ++i)
                items.push({level: i, title: "Level " + i, page: 0})
            const {win, panel, list} = open(2, items)
            compare(list.count, 2)
            const seen = panel.model.generation
            if (data.button) {
                mouseClick(headerButton(panel, data.button))
                answer(win, "New")
            } else if (data.drag) {
                const second = list.itemAtIndex(1)
                dragTo(list, 0, second.y - list.contentY + 16)
                mouseRelease(list, 40, second.y - list.contentY + 16)
            } else {
                const menu = menuOn(panel, list, 1)
                if (data.swatch) {
                    findChild(menu.contentItem, "bookmarkColors").picked(data.swatch)
                } else {
                    mouseClick(menuEntry(menu, data.entry))
                    if (data.entry === "이름 바꾸기")
                        answer(win, "Renamed")
                }
            }
            tryVerify(() => toastOf(win).message !== "")
            compare(toastOf(win).message, win.doc.lastError())
            verify(toastOf(win).message.indexOf("read only in part (deeper than 256 levels)") >= 0,
                   toastOf(win).message)
            compare(panel.model.generation, seen + 1)
            list.forceLayout()
            compare(titles(list), ["Top", "Level 0"])
            verify(!list.itemAtIndex(1).bold)
            verify(!win.doc.canUndo)
            verify(!win.doc.modified)
        }

        // A rebuild during a drag (an undo) ends it without a move.
        function test_dragAcrossRebuild() {
            const {win, panel, list} = open(3, [{level: 0, title: "A", page: 0}, {level: 0, title: "B", page: 1},
                                                {level: 0, title: "C", page: 2}])
            verify(win.doc.bookmarks.renameBookmark(list.itemAtIndex(0).node, "A2"))
            tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).title === "A2")
            const a = list.itemAtIndex(0)
            dragTo(list, 2, a.y - list.contentY + 16)
            verify(panel.dragNode >= 0)
            const seen = panel.model.generation
            win.doc.undo()
            tryVerify(() => panel.model.generation !== seen)
            compare(panel.dragNode, -1)
            compare(toastOf(win).message, "책갈피 목록이 바뀌었습니다. 다시 시도하세요.")
            mouseRelease(list, 40, 16)
            tryVerify(() => list.itemAtIndex(2) !== null)
            compare(titles(list), ["A", "B", "C"])
        }
    }
}

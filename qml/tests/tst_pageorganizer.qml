import QtQuick
import QtTest
import Kestrel

// The page grid of "pages" mode in the real window on the real App and
// engine, with numbered documents (page n says "Pn"): the click rule, drags
// and where they drop, the hover buttons, the keys, and what the saved file
// holds afterwards (pdftotext, pdfinfo).
Item {
    id: root

    width: 400
    height: 300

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
        name: "PageOrganizer"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.language = "ko"
        }

        // A shown window in "pages" mode on a new numbered document, its
        // grid laid out.
        function organise(count, name) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            verify(App.openPath(harness.writeNumberedPdf(name ? name : "numbered-" + count + ".pdf",
                                                         Math.max(count, 1), "P")))
            // No file opens without pages; a recovered copy may have none.
            if (count === 0)
                verify(harness.recoverFromObjects(App.current, ["<< /Type /Catalog /Pages 2 0 R >>",
                                                                "<< /Type /Pages /Kids [] /Count 0 >>"]))
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.width > 0)
            win.setMode("pages")
            tryVerify(() => organizer(win) !== null && grid(win).height > 0)
            settle(win)
            grid(win).positionViewAtBeginning()
            tryVerify(() => count === 0 || cell(win, 0) !== null)
            waitForRendering(organizer(win))
            return win
        }

        // The thumbnail panel closes for "pages" mode, animated: the grid
        // has its width once the panel has reached its own and two looks
        // 50 ms apart agree.
        function settle(win) {
            const side = firstBelow(win.contentItem, item => item.panelWidth !== undefined
                                                             && item.focusSearch !== undefined)
            verify(side, "the side panel")
            tryVerify(() => side.width === Theme.railWidth + (win.leftPanelOpen ? side.panelWidth : 0), 3000)
            let last = -1
            tryVerify(() => {
                const now = grid(win).width
                const same = now === last
                last = now
                return same
            }, 3000)
        }

        // The first item from item down for which test holds, or null.
        function firstBelow(item, test) {
            if (test(item))
                return item
            for (const child of Array.from(item.children)) {
                const found = firstBelow(child, test)
                if (found)
                    return found
            }
            return null
        }

        function organizer(win) {
            return findChild(win.docPage, "pageOrganizer")
        }

        function grid(win) {
            return findChild(organizer(win), "pageGrid")
        }

        // The cell of page index, when it exists.
        function cell(win, index) {
            const g = grid(win)
            if (!g)
                return null
            const cells = g.contentItem.children
            for (let i = 0; i < cells.length; ++i) {
                if (cells[i].objectName === "pageCell" && cells[i].index === index)
                    return cells[i]
            }
            return null
        }

        function cells(win) {
            return Array.from(grid(win).contentItem.children).filter(c => c.objectName === "pageCell")
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // The middle of a cell's frame, where presses and clicks go.
        readonly property point middle: Qt.point(95, 108)

        function press(win, index) {
            mousePress(cell(win, index), middle.x, middle.y)
        }

        // The pressed pointer to a point of the grid's content.
        function moveTo(win, x, y) {
            mouseMove(grid(win).contentItem, x, y, -1, Qt.LeftButton)
        }

        // A drag of page index to a point of the grid's content, released
        // there.
        function dragTo(win, index, x, y) {
            const c = cell(win, index)
            press(win, index)
            mouseMove(c, middle.x + 20, middle.y, -1, Qt.LeftButton)
            verify(organizer(win).dragFrom >= 0)
            moveTo(win, x, y)
            const at = organizer(win).dropAt
            mouseRelease(grid(win).contentItem, x, y, Qt.LeftButton)
            return at
        }

        // The point of the grid's content a given way into the cell of
        // page index.
        function inCell(win, index, dx, dy) {
            const c = cell(win, index)
            verify(c, "cell " + index)
            return Qt.point(c.x + dx, c.y + dy)
        }

        // The saved document's pages as pdftotext reads them, one text each.
        function savedPages(win, count) {
            const target = harness.freshPath("organised.pdf")
            saveFinished.clear()
            verify(App.saveCurrentAs(App.fileUrl(target)))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            const pages = []
            for (let n = 1; n <= count; ++n)
                pages.push(harness.runTool("pdftotext", ["-f", String(n), "-l", String(n), target, "-"]).trim())
            return {path: target, pages: pages}
        }

        function numbered(order) {
            return order.map(n => "P" + n)
        }

        // ---- Click rule

        function test_clickRule_data() {
            const shift = Qt.ShiftModifier
            const ctrl = Qt.ControlModifier
            return [
                {tag: "plain click replaces", start: [1, 4], clicks: [[6, 0]], expected: [6]},
                {tag: "shift ranges from the last entry", start: [5], clicks: [[2, shift]], expected: [5, 2, 3, 4]},
                {tag: "a second shift runs on from the range's top", start: [5], clicks: [[2, shift], [7, shift]],
                 expected: [5, 2, 3, 4, 6, 7]},
                {tag: "shift with nothing selected", start: [], clicks: [[3, shift]], expected: [3]},
                {tag: "ctrl adds", start: [4], clicks: [[1, ctrl]], expected: [4, 1]},
                {tag: "ctrl on the only selected", start: [3], clicks: [[3, ctrl]], expected: []},
                {tag: "ctrl removes, keeping the order", start: [6, 2, 4], clicks: [[2, ctrl]], expected: [6, 4]},
                {tag: "shift wins over ctrl", start: [1], clicks: [[3, shift | ctrl]], expected: [1, 2, 3]},
                {tag: "shift and ctrl with nothing selected append", start: [], clicks: [[5, shift | ctrl]],
                 expected: [5]},
            ]
        }

        function test_clickRule(data) {
            const win = organise(8)
            const org = organizer(win)
            win.pageSelection = data.start
            const before = win.pageSelection
            for (const [index, modifiers] of data.clicks)
                org.toggle(index, modifiers)
            compare(Array.from(win.pageSelection), data.expected)
            // Replaced, never changed in place.
            compare(before, data.start)
        }

        // Clicks on frames run the rule with their modifiers, and a press
        // gives the organiser the keys.
        function test_clicksOnFrames() {
            const win = organise(8)
            mouseClick(cell(win, 5), middle.x, middle.y)
            compare(Array.from(win.pageSelection), [5])
            mouseClick(cell(win, 2), middle.x, middle.y, Qt.LeftButton, Qt.ShiftModifier)
            compare(Array.from(win.pageSelection), [5, 2, 3, 4])
            mouseClick(cell(win, 3), middle.x, middle.y, Qt.LeftButton, Qt.ControlModifier)
            compare(Array.from(win.pageSelection), [5, 2, 4])
            verify(organizer(win).activeFocus)
            const c = cell(win, 2)
            verify(c.selected)
            compare(c.Accessible.name, "3")
        }

        // ---- Drags

        // A press and moves of Manhattan distance 8 are still a click; one
        // more pixel drags.
        function test_dragThreshold_data() {
            return [{tag: "8 px", dx: 5, dy: 3, drags: false}, {tag: "9 px", dx: 5, dy: 4, drags: true},
                    {tag: "9 px back and up", dx: -6, dy: -3, drags: true}]
        }

        function test_dragThreshold(data) {
            const win = organise(6)
            win.pageSelection = [4]
            const org = organizer(win)
            const c = cell(win, 1)
            press(win, 1)
            mouseMove(c, middle.x + data.dx, middle.y + data.dy, -1, Qt.LeftButton)
            compare(org.dragFrom >= 0, data.drags)
            compare(org.dropAt >= 0, data.drags)
            // The dragged page alone is selected from the start of the drag.
            compare(Array.from(win.pageSelection), data.drags ? [1] : [4])
            // Released with Ctrl over its own frame: a click, which would
            // take the page out again, only when it did not drag.
            mouseRelease(c, middle.x + data.dx, middle.y + data.dy, Qt.LeftButton, Qt.ControlModifier)
            compare(org.dragFrom, -1)
            compare(org.dropAt, -1)
            compare(Array.from(win.pageSelection), data.drags ? [1] : [4, 1])
        }

        // A window in "pages" mode on a numbered document whose page count
        // follows from the grid's columns (countOf(columns)), found in that
        // window on a first document.
        function organiseFitted(countOf, name) {
            const win = organise(1, name + "-probe.pdf")
            const columns = organizer(win).columns
            verify(columns >= 2, "columns " + columns)
            App.closeDocument(0, true)
            verify(App.openPath(harness.writeNumberedPdf(name, countOf(columns), "P")))
            win.setMode("pages")
            tryVerify(() => organizer(win) !== null && grid(win).height > 0 && win.doc.pageCount === countOf(columns))
            settle(win)
            compare(organizer(win).columns, columns)
            grid(win).positionViewAtBeginning()
            tryVerify(() => cell(win, 0) !== null)
            waitForRendering(organizer(win))
            return {win: win, columns: columns}
        }

        // Where a drag would put the pages: cells' halves, exactly half a
        // cell, the margins left and right of rows and below the last row,
        // in three rows and one page more.
        function test_dropPosition_data() {
            return [
                {tag: "left half of a cell", at: (w, c) => inCell(w, c + 1, 20, 100), expected: c => c + 1},
                {tag: "exactly 95 px in", at: (w, c) => inCell(w, c + 1, 95, 100), expected: c => c + 1},
                {tag: "96 px in", at: (w, c) => inCell(w, c + 1, 96, 100), expected: c => c + 2},
                {tag: "strip right of row 2", at: (w, c) => Qt.point(grid(w).width - 1, 250 + 100),
                 expected: c => 2 * c},
                {tag: "left margin of row 2", at: (w, c) => Qt.point(-12, 250 + 100), expected: c => c},
                {tag: "right half of the last cell", at: (w, c) => inCell(w, 3 * c, 150, 100),
                 expected: c => 3 * c + 1},
                {tag: "right of the last cell", at: (w, c) => inCell(w, 3 * c, 300, 100), expected: c => 3 * c + 1},
                {tag: "below the last row", at: (w, c) => Qt.point(20, 4 * 250 + 30), expected: c => 3 * c},
            ]
        }

        function test_dropPosition(data) {
            const fitted = organiseFitted(c => 3 * c + 1, "drop-positions.pdf")
            const win = fitted.win
            const c = fitted.columns
            const p = data.at(win, c)
            const drop = data.expected(c)
            press(win, 0)
            mouseMove(cell(win, 0), middle.x + 20, middle.y, -1, Qt.LeftButton)
            moveTo(win, p.x, p.y)
            compare(organizer(win).dropAt, drop)
            // The bar shows at that place: before its page, or after the
            // last page for the end.
            const owner = cell(win, Math.min(drop, 3 * c))
            const bar = findChild(owner, "dropBar")
            verify(bar.visible)
            compare(bar.x, drop === 3 * c + 1 ? owner.width - 1 : -3)
            compare(cells(win).filter(other => findChild(other, "dropBar").visible).length, 1)
            mouseRelease(grid(win).contentItem, p.x, p.y, Qt.LeftButton)
        }

        // Moves read back from the saved file, with the selection the
        // moved pages at their new places (c is the number of columns).
        function test_moves_data() {
            return [
                {tag: "two pages dropped between others", count: c => 8, selection: [6, 1], from: 6,
                 to: (w, c) => inCell(w, 3, 20, 100), dropAt: c => 3, order: c => [1, 3, 2, 7, 4, 5, 6, 8],
                 selected: c => [2, 3]},
                {tag: "page to the end", count: c => 5, selection: [], from: 1,
                 to: (w, c) => inCell(w, 4, 150, 100), dropAt: c => 5, order: c => [1, 3, 4, 5, 2],
                 selected: c => [4]},
                {tag: "right of row 2, not the end", count: c => 3 * c + 2, selection: [], from: 0,
                 to: (w, c) => Qt.point(grid(w).width - 1, 250 + 100), dropAt: c => 2 * c,
                 order: c => Array.from({length: 3 * c + 1}, (v, i) => i + 2)
                                  .reduce((o, n) => o.concat(n === 2 * c ? [n, 1] : [n]), []),
                 selected: c => [2 * c - 1]},
            ]
        }

        function test_moves(data) {
            const fitted = organiseFitted(data.count, "moves.pdf")
            const win = fitted.win
            const c = fitted.columns
            const count = data.count(c)
            win.pageSelection = data.selection
            const steps = win.doc.undoPosition()
            const p = data.to(win, c)
            compare(dragTo(win, data.from, p.x, p.y), data.dropAt(c))
            compare(Array.from(win.pageSelection), data.selected(c))
            compare(organizer(win).dragFrom, -1)
            // One step.
            compare(win.doc.undoPosition(), steps + 1)
            compare(savedPages(win, count).pages, numbered(data.order(c)))
        }

        // A drop on the places just before and after a selected block, or
        // inside it, leaves the document and its history alone.
        function test_dropInsideTheBlock_data() {
            return [{tag: "before the block", cell: 2, dx: 20}, {tag: "inside", cell: 3, dx: 20},
                    {tag: "after the block", cell: 4, dx: 150}]
        }

        function test_dropInsideTheBlock(data) {
            const win = organise(8)
            win.pageSelection = [2, 3, 4]
            const steps = win.doc.undoPosition()
            const p = inCell(win, data.cell, data.dx, 100)
            dragTo(win, 3, p.x, p.y)
            compare(win.doc.undoPosition(), steps)
            compare(win.doc.canUndo, false)
            compare(Array.from(win.pageSelection), [2, 3, 4])
        }

        // A move the document refuses (a selection naming a page that is
        // not there) changes neither the pages nor the selection.
        function test_refusedMove() {
            const win = organise(5)
            win.pageSelection = [1, 9]
            const p = inCell(win, 4, 150, 100)
            dragTo(win, 1, p.x, p.y)
            compare(Array.from(win.pageSelection), [1, 9])
            compare(win.doc.canUndo, false)
            compare(savedPages(win, 5).pages, numbered([1, 2, 3, 4, 5]))
        }

        // Leaving "pages" mode in the middle of a drag and coming back finds
        // no drag, the selection as the drag left it and nothing moved.
        function test_leavingMidDrag() {
            const win = organise(6)
            win.pageSelection = [2, 3]
            const p = inCell(win, 5, 150, 100)
            press(win, 2)
            mouseMove(cell(win, 2), middle.x + 20, middle.y, -1, Qt.LeftButton)
            moveTo(win, p.x, p.y)
            compare(organizer(win).dropAt, 6)
            win.setMode("view")
            tryVerify(() => organizer(win) === null)
            mouseRelease(win.view, 20, 20, Qt.LeftButton)
            win.setMode("pages")
            tryVerify(() => organizer(win) !== null && cell(win, 0) !== null)
            compare(organizer(win).dragFrom, -1)
            compare(organizer(win).dropAt, -1)
            compare(Array.from(win.pageSelection), [2, 3])
            compare(win.doc.canUndo, false)
        }

        // ---- Hover buttons

        function hoverButton(win, index, name) {
            const c = cell(win, index)
            mouseMove(c, middle.x, middle.y)
            const button = findChild(c, name)
            verify(button, name)
            tryVerify(() => button.visible)
            return button
        }

        // Turning from the hover row turns that page alone, from its own
        // rotation, and keeps the selection.
        function test_hoverTurn_data() {
            return [{tag: "right", name: "turnRight", rot: 90}, {tag: "left", name: "turnLeft", rot: 270}]
        }

        function test_hoverTurn(data) {
            const win = organise(3)
            win.pageSelection = [0, 2]
            const button = hoverButton(win, 1, data.name)
            // Over its buttons the pointer is still over the frame.
            mouseMove(button, 14, 14)
            verify(button.visible)
            mouseClick(button)
            compare(Array.from(win.pageSelection), [0, 2])
            compare(organizer(win).dragFrom, -1)
            const saved = savedPages(win, 3)
            const info = harness.runTool("pdfinfo", ["-f", "1", "-l", "3", saved.path])
            const rotations = []
            const pattern = /^Page\s+\d+ rot:\s+(\d+)/gm
            let match
            while ((match = pattern.exec(info)) !== null)
                rotations.push(Number(match[1]))
            compare(rotations, [0, data.rot, 0])
        }

        // The buttons' presses are theirs: no drag, no selection change, and
        // a double-click stays in "pages" mode.
        function test_hoverButtonsKeepTheSelection() {
            const win = organise(3)
            win.pageSelection = [2]
            const button = hoverButton(win, 0, "turnRight")
            mousePress(button)
            mouseMove(button, 27, 27, -1, Qt.LeftButton)
            mouseRelease(button, 27, 27)
            mouseDoubleClickSequence(button)
            compare(win.mode, "pages")
            compare(Array.from(win.pageSelection), [2])
            compare(organizer(win).dragFrom, -1)
        }

        // The trash button deletes its page with an undo bound to that
        // step; the selection, which would name other pages, goes.
        function test_trash() {
            const win = organise(4)
            win.pageSelection = [3]
            mouseClick(hoverButton(win, 1, "trashPage"))
            compare(win.doc.pageCount, 3)
            compare(Array.from(win.pageSelection), [])
            const toast = toastOf(win)
            compare(toast.message, "페이지를 삭제했습니다")
            compare(toast.actionText, "되돌리기")
            const undo = toast.action
            // A newer step is never undone in the deletion's place.
            win.doc.pages.rotatePages([0], 90)
            const steps = win.doc.undoPosition()
            undo()
            compare(win.doc.undoPosition(), steps)
            compare(toastOf(win).message, "그 뒤에 다른 편집이 있어 되돌리지 않았습니다")
            win.doc.undo()
            undo()
            compare(win.doc.pageCount, 4)
            compare(savedPages(win, 4).pages, numbered([1, 2, 3, 4]))
        }

        function test_trashTheOnlyPage() {
            const win = organise(1)
            mouseClick(hoverButton(win, 0, "trashPage"))
            compare(win.doc.pageCount, 1)
            compare(toastOf(win).message, "모든 페이지를 삭제할 수는 없습니다.")
            compare(toastOf(win).actionText, "")
            compare(win.doc.canUndo, false)
        }

        function test_accessibleNames_data() {
            return [{tag: "ko", language: "ko", names: ["왼쪽으로 회전", "오른쪽으로 회전", "페이지 삭제"]},
                    {tag: "en", language: "en", names: ["Rotate left", "Rotate right", "Delete page"]}]
        }

        function test_accessibleNames(data) {
            App.language = data.language
            const win = organise(2)
            const names = ["turnLeft", "turnRight", "trashPage"].map(n => hoverButton(win, 0, n).Accessible.name)
            compare(names, data.names)
            compare(cell(win, 1).Accessible.name, "2")
            compare(cell(win, 1).Accessible.role, Accessible.ListItem)
        }

        // ---- Keys

        // A held Delete deletes once, not the next page on every repeat.
        function test_heldDelete() {
            const win = organise(6)
            win.pageSelection = [1, 2]
            mouseClick(cell(win, 4), middle.x, middle.y, Qt.LeftButton, Qt.ControlModifier)
            verify(organizer(win).activeFocus)
            harness.holdKey(organizer(win), Qt.Key_Delete, 5)
            compare(win.doc.pageCount, 3)
            compare(savedPages(win, 3).pages, numbered([1, 4, 6]))
        }

        function test_selectAll_data() {
            return [{tag: "five pages", count: 5, all: [0, 1, 2, 3, 4]}, {tag: "no pages", count: 0, all: []}]
        }

        function test_selectAll(data) {
            const win = organise(data.count, "all-" + data.count + ".pdf")
            compare(cells(win).length, data.count)
            win.pageSelection = [3]
            verify(organizer(win).activeFocus)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(Array.from(win.pageSelection), data.all)
        }

        // ---- Opening a page, thumbnails, cells

        function test_doubleClickOpensThePage() {
            const win = organise(12)
            mouseDoubleClickSequence(cell(win, 7), middle.x, middle.y)
            compare(win.mode, "view")
            compare(win.tool, "select")
            tryVerify(() => organizer(win) === null)
            tryCompare(win.view, "currentPage", 7)
            // At once, the page's top at the view's top but for the gap
            // between pages.
            verify(!win.view.animating)
            const top = win.view.pageRectToView(7, Qt.rect(0, 0, 1, 1)).y
            verify(top >= 0 && top < 20, top)
            verify(win.view.activeFocus)
        }

        function test_thumbnailAddresses() {
            const win = organise(3)
            const doc = win.doc
            const address = i => findChild(cell(win, i), "pageThumb").source.toString()
            win.darkPages = false
            compare(address(2), "image://thumb/" + doc.docId + "/2/" + doc.revision)
            win.darkPages = true
            compare(address(2), "image://thumb/" + doc.docId + "/2/" + doc.revision + "/dark")
            const before = doc.revision
            doc.pages.rotatePages([0], 90)
            verify(doc.revision !== before)
            compare(address(0), "image://thumb/" + doc.docId + "/0/" + doc.revision + "/dark")
        }

        // Only the cells in view and about 600 px beyond exist, in a long
        // document (a row more may stand half made at either end).
        function test_onlyNearCellsExist() {
            const win = organise(300, "long.pdf")
            const g = grid(win)
            g.positionViewAtIndex(150, GridView.Center)
            waitForRendering(g)
            const rows = Math.ceil((g.height + 2 * 600) / g.cellHeight) + 2
            const near = c => c.y + c.height > g.contentY - 600 - g.cellHeight
                && c.y < g.contentY + g.height + 600 + g.cellHeight
            const made = () => cells(win).filter(c => c.visible && c.index !== g.currentIndex)
            // A cell made in the background stands at the top until the
            // view places it.
            tryVerify(() => made().every(near))
            verify(made().length > 0 && made().length <= rows * organizer(win).columns, made().length)
        }

        // The grid opens on the view's page.
        function test_centresTheViewsPage() {
            const win = createTemporaryObject(mainWindow, null)
            win.visible = true
            verify(App.openPath(harness.writeNumberedPdf("centre.pdf", 200)))
            tryVerify(() => win.view !== null && win.view.width > 0 && win.view.contentHeight > 0)
            win.view.goToPage(150, -1, false)
            tryCompare(win.view, "currentPage", 150)
            win.setMode("pages")
            tryVerify(() => organizer(win) !== null && cell(win, 150) !== null)
            const g = grid(win)
            const c = cell(win, 150)
            verify(c.y + c.height > g.contentY && c.y < g.contentY + g.height)
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// The favourites panel in the real main window on the real App, with files
// written for the test.
Item {
    id: root

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "FavoritesPanel"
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

        // A shown window on path with the favourites panel.
        function open(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            verify(waitForRendering(win.contentItem))
            win.leftPanel = "favorites"
            const panel = win.contentItem.children[0].children[3].children[0].panel
            compare(panel.objectName, "favoritesPanel")
            return {win: win, panel: panel}
        }

        function partsOf(panel) {
            const column = panel.children[0]
            return {button: column.children[0], empty: column.children[1], list: column.children[2]}
        }

        // A favourite row's page line and buttons.
        function rowParts(row) {
            const line = row.children[1].children[0].children[0]
            return {pageLine: line.children[1].children[1], rename: line.children[2], remove: line.children[3]}
        }

        // What the rows show: a header's title, or a favourite's page line.
        function shown(panel) {
            return panel.rows.map(row => row.header !== undefined ? row.header
                                                                   : (row.here ? "here " : "") + (row.page + 1))
        }

        function test_groups() {
            const path = harness.writePagesPdf("this.pdf", 12)
            const other = harness.writePagesPdf("other.pdf", 6)
            App.addFavorite(other, 4, "")
            App.addFavorite(path, 9, "")
            App.addFavorite(path, 2, "")
            const {win, panel} = open(path)
            compare(shown(panel), ["이 문서", "here 3", "here 10", "다른 문서", "5"])
            compare(panel.count, 3)
            verify(!partsOf(panel).empty.visible)
            // The indexes name the stored entries.
            compare(panel.rows.map(row => row.index), [undefined, 0, 1, undefined, 2])
            const list = partsOf(panel).list
            tryCompare(list, "count", 5)
            list.forceLayout()
            const otherRow = list.itemAtIndex(4)
            compare(rowParts(otherRow).pageLine.text, "5쪽 · other.pdf")
            compare(otherRow.Accessible.name, "other · 5쪽, 5쪽 · other.pdf")
        }

        // Files differing only in the case of their letters are two files.
        function test_letterCaseNamesAnotherFile() {
            const upper = harness.writePagesPdf("A.pdf", 3)
            const lower = harness.writePagesPdf("a.pdf", 3)
            App.addFavorite(lower, 1, "")
            App.addFavorite(upper, 0, "")
            const {win, panel} = open(upper)
            compare(shown(panel), ["이 문서", "here 1", "다른 문서", "2"])
        }

        function test_emptyAndToggle() {
            const path = harness.writePagesPdf("toggle.pdf", 5)
            const {win, panel} = open(path)
            const parts = partsOf(panel)
            verify(parts.empty.visible)
            compare(panel.rows, [])
            compare(parts.button.text, "이 쪽을 즐겨찾기에 추가")
            compare(parts.button.iconName, "star")
            verify(parts.button.enabled)
            mouseClick(parts.button)
            compare(App.favoriteIndex(path, 0), 0)
            verify(!parts.empty.visible)
            compare(parts.button.text, "이 쪽 즐겨찾기 해제")
            compare(parts.button.iconName, "star-filled")
            // The row of the page in view is the current one; it follows
            // the view.
            tryCompare(parts.list, "count", 2)
            const row = parts.list.itemAtIndex(1)
            verify(row.current)
            win.view.goToPage(3, -1, false)
            tryCompare(win.view, "currentPage", 3)
            verify(!row.current)
            compare(parts.button.text, "이 쪽을 즐겨찾기에 추가")
            win.view.goToPage(0, -1, false)
            tryCompare(win.view, "currentPage", 0)
            mouseClick(parts.button)
            compare(App.favorites.length, 0)
            verify(parts.empty.visible)
        }

        // The buttons show while the pointer is over the row; remove acts at
        // once, rename through the window's input dialog.
        function test_rowButtons() {
            const path = harness.writePagesPdf("rows.pdf", 4)
            App.addFavorite(path, 2, "Chapter")
            const {win, panel} = open(path)
            const list = partsOf(panel).list
            tryCompare(list, "count", 2)
            list.forceLayout()
            const row = list.itemAtIndex(1)
            const {rename, remove} = rowParts(row)
            verify(!rename.visible && !remove.visible)
            mouseMove(row, 20, row.height / 2)
            tryVerify(() => rename.visible && remove.visible)
            // The row places the buttons at its next layout pass.
            verify(waitForRendering(row))
            compare(rename.Accessible.name, "이름 바꾸기")
            compare(remove.Accessible.name, "즐겨찾기에서 빼기")
            mouseMove(rename, rename.width / 2, rename.height / 2)
            verify(rename.visible)
            mouseClick(rename)
            // The window's one-line input dialog.
            const dialog = Array.from(win.contentItem.data).find(item => item.callback !== undefined && item.hint !== undefined)
            tryVerify(() => dialog.opened)
            compare(dialog.title, "즐겨찾기 이름")
            compare(dialog.hint, "목록에 보일 이름을 정하세요.")
            compare(dialog.okText, "바꾸기")
            compare(dialog.field.text, "Chapter")
            dialog.field.text = "  Summary "
            dialog.submit()
            compare(App.favorites[0].name, "Summary")
            list.forceLayout()
            const renamed = list.itemAtIndex(1)
            mouseMove(renamed, 20, renamed.height / 2)
            const removeNow = rowParts(renamed).remove
            tryVerify(() => removeNow.visible)
            verify(waitForRendering(renamed))
            mouseClick(removeNow)
            compare(App.favorites.length, 0)
        }

        // A favourite of another open file switches to its tab.
        function test_openAFavorite() {
            const first = harness.writePagesPdf("first.pdf", 6)
            const second = harness.writePagesPdf("second.pdf", 6)
            App.addFavorite(second, 4, "")
            const {win, panel} = open(first)
            verify(App.openPath(second))
            App.currentIndex = 0
            const list = partsOf(panel).list
            tryCompare(list, "count", 2)
            mouseClick(list.itemAtIndex(1), 30, 20)
            compare(App.currentIndex, 1)
            tryCompare(win.view, "currentPage", 4)
            compare(shown(panel), ["이 문서", "here 5"])
        }
    }
}

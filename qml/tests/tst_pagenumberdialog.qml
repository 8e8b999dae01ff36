import QtQuick
import QtTest
import Kestrel
import "fixtures/stampedText.js" as Stamped

// The page number dialog in the real window on the real App and engine:
// its first-opening choices, the code each place button stands for, the
// numbers it stamps and where, read back from a saved copy with poppler's
// pdftotext, the format a translated interface passes, the undo of the
// toast, the document it took at the opening and its closing with the tab.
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
        name: "PageNumberDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
            App.language = "ko"
        }

        // A shown window on the files, the last one current.
        function openWindow(paths) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1200
            win.visible = true
            for (const path of paths)
                verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => win.pageNumberDialog !== null)
            return win
        }

        function piece(win, name) {
            const found = findChild(win.pageNumberDialog.contentItem, name) || findChild(win.pageNumberDialog, name)
            verify(found, name)
            return found
        }

        function openDialog(win) {
            win.pageNumberDialog.open()
            tryCompare(win.pageNumberDialog, "opened", true)
        }

        // The numbers are written on a worker: its end is the toast that
        // follows the one of its progress.
        function apply(win) {
            mouseClick(piece(win, "pageNumberApply"))
            tryCompare(win.pageNumberDialog, "visible", false)
            tryVerify(() => toastOf(win) !== null && toastOf(win).message !== ""
                      && !toastOf(win).message.endsWith("%"), 20000)
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // The current document saved to a fresh file, through the App.
        function saveCopy(name) {
            const target = harness.freshPath(name)
            saveFinished.clear()
            verify(App.saveCurrentAs(App.fileUrl(target)))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            return target
        }

        // Pages of 612 x 792 points, their text only near the top.
        function pages(name, count) {
            return harness.writeNumberedPdf(name, count, "Body ")
        }

        // The six place buttons, by code.
        function placeButtons(win) {
            const found = []
            for (let code = 0; code < 6; ++code)
                found.push(piece(win, "position" + code))
            return found
        }

        // The first opening: the first format, bottom centre, start 1,
        // size 10.
        function test_firstOpening() {
            const win = openWindow([pages("defaults.pdf", 2)])
            openDialog(win)
            compare(piece(win, "format").currentIndex, 0)
            compare(piece(win, "format").currentText, "{n}")
            compare(piece(win, "format").count, 5)
            compare(win.pageNumberDialog.position, 0)
            compare(placeButtons(win).filter(b => b.chosen).map(b => b.text), ["아래 가운데"])
            compare(piece(win, "start").value, 1)
            compare(piece(win, "fsize").value, 10)
        }

        // Each place button, found by its label, sets its code and is then
        // the only one chosen.
        function test_placeCodes_data() {
            return [
                {tag: "top left", label: "위 왼쪽", code: 5},
                {tag: "top centre", label: "위 가운데", code: 3},
                {tag: "top right", label: "위 오른쪽", code: 4},
                {tag: "bottom left", label: "아래 왼쪽", code: 2},
                {tag: "bottom centre", label: "아래 가운데", code: 0},
                {tag: "bottom right", label: "아래 오른쪽", code: 1}
            ]
        }

        function test_placeCodes(data) {
            const win = openWindow([pages("places.pdf", 1)])
            openDialog(win)
            // Start away from the code under test.
            win.pageNumberDialog.position = (data.code + 3) % 6
            const buttons = placeButtons(win)
            const button = buttons.find(b => b.text === data.label)
            verify(button, data.label)
            mouseClick(button)
            compare(win.pageNumberDialog.position, data.code)
            compare(buttons.filter(b => b.chosen), [button])
        }

        // "{n} / {total}" from 5 on ten pages runs 5 / 14 to 14 / 14; the
        // toast's undo takes all of it back in one step.
        function test_numberAndTotal() {
            const win = openWindow([pages("ten.pdf", 10)])
            const doc = App.current
            openDialog(win)
            piece(win, "format").currentIndex = 1
            piece(win, "start").value = 5
            apply(win)
            compare(toastOf(win).message, "페이지 번호를 넣었습니다")
            compare(toastOf(win).actionText, "되돌리기")
            compare(doc.undoLabel, "페이지 번호")
            toastOf(win).action()
            verify(!doc.canUndo)
            for (const page of Stamped.wordsOf(harness, saveCopy("ten-undone.pdf")))
                compare(Stamped.textBelow(page, 700), "")
            openDialog(win)
            apply(win)
            const stamped = Stamped.wordsOf(harness, saveCopy("ten-numbered.pdf"))
            compare(stamped.length, 10)
            for (let i = 0; i < 10; ++i)
                compare(Stamped.textBelow(stamped[i], 700), (5 + i) + " / 14", "page " + (i + 1))
        }

        // Bottom right ends 28 points from the right edge, on the bottom
        // baseline; start 0 numbers the first page 0.
        function test_bottomRightEdge() {
            const win = openWindow([pages("right.pdf", 2)])
            openDialog(win)
            piece(win, "format").currentIndex = 0
            piece(win, "start").value = 0
            mouseClick(piece(win, "position1"))
            apply(win)
            const stamped = Stamped.wordsOf(harness, saveCopy("right-numbered.pdf"))
            for (let i = 0; i < 2; ++i) {
                const number = stamped[i].words.filter(w => w.yMin >= 700)
                compare(number.map(w => w.text), [String(i)])
                verify(Math.abs(number[0].xMax - 584) <= 1, JSON.stringify(number[0]))
                verify(number[0].yMax <= 792 - 28 + 4 && number[0].yMax > 792 - 28 - 2, JSON.stringify(number[0]))
            }
        }

        // The fourth format is passed as shown: translated in a translated
        // interface. (The English row needs the English translations.)
        function test_fourthFormat_data() {
            return [
                {tag: "Korean", language: "ko", entry: "{n}쪽", stamped: "1쪽"},
                {tag: "English", language: "en", entry: "Page {n}", stamped: "Page 1"}
            ]
        }

        function test_fourthFormat(data) {
            App.language = data.language
            const win = openWindow([pages("fourth.pdf", 2)])
            openDialog(win)
            piece(win, "format").currentIndex = 3
            compare(piece(win, "format").currentText, data.entry)
            apply(win)
            compare(Stamped.textBelow(Stamped.wordsOf(harness, saveCopy("fourth-numbered.pdf"))[0], 700), data.stamped)
        }

        // Choices stay over Cancel, which changes nothing; Apply after a tab
        // switch numbers the document the dialog opened on; closing that
        // document's tab closes the dialog.
        function test_keepsChoicesAndDocument() {
            const first = pages("first.pdf", 2)
            const win = openWindow([first, pages("second.pdf", 2)])
            App.currentIndex = 0
            const doc = App.current
            openDialog(win)
            piece(win, "format").currentIndex = 2
            piece(win, "start").value = 7
            piece(win, "fsize").value = 14
            mouseClick(piece(win, "position4"))
            mouseClick(piece(win, "pageNumberCancel"))
            tryCompare(win.pageNumberDialog, "visible", false)
            verify(!doc.canUndo)
            openDialog(win)
            compare(piece(win, "format").currentText, "- {n} -")
            compare(piece(win, "start").value, 7)
            compare(piece(win, "fsize").value, 14)
            compare(win.pageNumberDialog.position, 4)
            App.currentIndex = 1
            const other = App.current
            apply(win)
            verify(doc.canUndo)
            verify(!other.canUndo)
            openDialog(win)
            compare(win.pageNumberDialog.document, other)
            App.closeDocument(App.indexOfDocument(other), true)
            tryCompare(win.pageNumberDialog, "visible", false)
        }
    }
}

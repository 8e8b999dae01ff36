import QtQuick
import QtTest
import Kestrel
import "fixtures/stampedText.js" as Stamped

// The header and footer dialog in the real window on the real App and
// engine: a new dialog's footer and the Bates set-up as stamped, read back
// from a saved copy with poppler's pdftotext; the refusal of six blank
// slots; the set-up kept over a later opening; the options it hands over;
// the document it took at the opening and its closing with the tab.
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

    TestCase {
        name: "HeaderFooterDialog"
        when: windowShown

        readonly property var slotNames: ["hl", "hc", "hr", "fl", "fc", "fr"]

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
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
            tryVerify(() => win.headerFooterDialog !== null)
            return win
        }

        function piece(win, name) {
            const found = findChild(win.headerFooterDialog.contentItem, name) || findChild(win.headerFooterDialog, name)
            verify(found, name)
            return found
        }

        function shown(win) {
            tryCompare(win.headerFooterDialog, "opened", true)
        }

        function apply(win) {
            mouseClick(piece(win, "headerFooterApply"))
            tryCompare(win.headerFooterDialog, "visible", false)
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

        // Pages of 612 x 792 points, their text ("Body n") only near the top.
        function pages(name, count) {
            return harness.writeNumberedPdf(name, count, "Body ")
        }

        // A new dialog applied as it is: the file's name less its last
        // extension at the left, "- n -" in the middle and today's date at
        // the right of every footer, nothing at the top.
        function test_newDialogDefaults() {
            const win = openWindow([pages("minutes.final.pdf", 3)])
            win.headerFooterDialog.open()
            shown(win)
            compare(piece(win, "fsize").value, 9)
            compare(piece(win, "start").value, 1)
            compare(piece(win, "margin").value, 28)
            compare(piece(win, "digits").value, 6)
            compare(piece(win, "prefix").text, "")
            apply(win)
            compare(toastOf(win).message, "머리글/바닥글을 넣었습니다")
            compare(toastOf(win).actionText, "되돌리기")
            compare(App.current.undoLabel, "머리글/바닥글")
            const stamped = Stamped.wordsOf(harness, saveCopy("minutes-stamped.pdf"))
            compare(stamped.length, 3)
            for (let i = 0; i < 3; ++i) {
                const page = stamped[i]
                const footer = page.words.filter(w => w.yMin >= 700).sort((a, b) => a.xMin - b.xMin)
                compare(footer.map(w => w.text).slice(0, 4), ["minutes.final", "-", String(i + 1), "-"], "page " + (i + 1))
                compare(footer.length, 5)
                verify(Math.abs(footer[0].xMin - 28) <= 1, JSON.stringify(footer[0]))
                const middle = (footer[1].xMin + footer[3].xMax) / 2
                verify(Math.abs(middle - page.width / 2) <= 1, String(middle))
                verify(/^\d{4}\.\d\d\.\d\d$/.test(footer[4].text), footer[4].text)
                verify(Math.abs(footer[4].xMax - (page.width - 28)) <= 1, JSON.stringify(footer[4]))
                compare(page.words.filter(w => w.yMin < 700).map(w => w.text), ["Body", String(i + 1)])
            }
        }

        // Bates numbering on three pages: the numbers at the bottom right
        // and nothing else; a later plain opening still shows that set-up.
        function test_batesNumbers() {
            const win = openWindow([pages("bates.pdf", 3)])
            win.headerFooterDialog.openBates()
            shown(win)
            apply(win)
            const stamped = Stamped.wordsOf(harness, saveCopy("bates-stamped.pdf"))
            compare(stamped.length, 3)
            for (let i = 0; i < 3; ++i) {
                const page = stamped[i]
                compare(page.words.map(w => w.text), ["Body", String(i + 1), "KESTREL00000" + (i + 1)])
                const bates = page.words[2]
                verify(Math.abs(bates.xMax - (page.width - 28)) <= 1, JSON.stringify(bates))
                verify(bates.yMin >= 700, JSON.stringify(bates))
            }
            win.headerFooterDialog.open()
            shown(win)
            compare(slotNames.map(name => piece(win, name).text), ["", "", "", "", "", "{bates}"])
            compare(piece(win, "prefix").text, "KESTREL")
        }

        // Six slots of spaces: the toast says there is nothing to write, with
        // no undo, and the document has no step.
        function test_allBlank() {
            const win = openWindow([pages("blank.pdf", 2)])
            const doc = App.current
            win.headerFooterDialog.open()
            shown(win)
            for (const name of slotNames)
                piece(win, name).text = "  "
            apply(win)
            compare(toastOf(win).message, "넣을 문구가 없습니다.")
            compare(toastOf(win).actionText, "")
            verify(!doc.canUndo)
            verify(!doc.modified)
        }

        // Every key of the back end's map but colour and page range, each
        // from its control; the one start number serves both counters.
        function test_optionsMap() {
            const win = openWindow([pages("options.pdf", 1)])
            const dialog = win.headerFooterDialog
            dialog.open()
            shown(win)
            const texts = ["좌상", "중상", "우상", "좌하", "중하", "우하"]
            for (let i = 0; i < 6; ++i)
                piece(win, slotNames[i]).text = texts[i]
            piece(win, "fsize").value = 12
            piece(win, "start").value = 100
            piece(win, "margin").value = 40
            piece(win, "prefix").text = "ABC-"
            piece(win, "digits").value = 3
            compare(dialog.options(), {
                headerLeft: "좌상", headerCenter: "중상", headerRight: "우상",
                footerLeft: "좌하", footerCenter: "중하", footerRight: "우하",
                fontSize: 12, startAt: 100, margin: 40,
                batesPrefix: "ABC-", batesStart: 100, batesDigits: 3
            })
        }

        // Apply after a tab switch writes to the document the dialog opened
        // on; closing that document's tab closes the dialog.
        function test_staysWithItsDocument() {
            const win = openWindow([pages("first.pdf", 2), pages("second.pdf", 2)])
            App.currentIndex = 0
            const doc = App.current
            win.headerFooterDialog.open()
            shown(win)
            App.currentIndex = 1
            const other = App.current
            apply(win)
            verify(doc.canUndo)
            verify(!other.canUndo)
            toastOf(win).action()
            verify(!doc.canUndo)
            win.headerFooterDialog.open()
            shown(win)
            compare(win.headerFooterDialog.document, other)
            App.closeDocument(App.indexOfDocument(other), true)
            tryCompare(win.headerFooterDialog, "visible", false)
        }
    }
}

import QtQuick
import QtTest
import Kestrel
import "fixtures/stampedText.js" as Stamped

// The header and footer dialog in the real window on the real App, engine
// and worker: a new dialog's footer, the Bates set-up and the numbering
// options as stamped, read back from a saved copy with poppler's pdftotext;
// the refusal of six blank slots; the set-up kept over a later opening; the
// document it took at the opening and its closing with the tab; a long run
// shown by a progress toast and stopped from it.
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

    // Work that takes the document's engine lock: its answer comes only
    // after a run holding that lock has let it go.
    PageToolJob {
        id: lockBarrier
    }

    SignalSpy {
        id: barrierPassed

        target: lockBarrier
        signalName: "finished"
    }

    KestrelTestCase {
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
            barrierPassed.clear()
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

        // Applied, and the worker's answer told by the toast.
        function applied(win, message) {
            apply(win)
            tryCompare(toastOf(win), "message", message, 20000)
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
            applied(win, "머리글/바닥글을 넣었습니다")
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
            applied(win, "머리글/바닥글을 넣었습니다")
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
            applied(win, "넣을 문구가 없습니다.")
            compare(toastOf(win).actionText, "")
            verify(!doc.canUndo)
            verify(!doc.modified)
        }

        // Numbering from 100 in three digits with a prefix and a margin of
        // 40 on ten pages, in the size chosen: "{n}/{total}" at the top left,
        // the file's name in the middle and "p{n}" at the right, the Bates
        // number at the bottom right.
        function test_numberingOptions() {
            const win = openWindow([pages("numbered.pdf", 10)])
            win.headerFooterDialog.open()
            shown(win)
            const texts = ["{n}/{total}", "{file}", "p{n}", "", "", "{bates}"]
            for (let i = 0; i < 6; ++i)
                piece(win, slotNames[i]).text = texts[i]
            piece(win, "fsize").value = 12
            piece(win, "start").value = 100
            piece(win, "margin").value = 40
            piece(win, "prefix").text = "ABC-"
            piece(win, "digits").value = 3
            applied(win, "머리글/바닥글을 넣었습니다")
            const saved = saveCopy("numbered-stamped.pdf")
            const stamped = Stamped.wordsOf(harness, saved)
            compare(stamped.length, 10)
            for (let i = 0; i < 10; ++i) {
                const page = stamped[i]
                const number = String(100 + i)
                const header = [number + "/109", "numbered", "p" + number]
                compare(page.words.map(w => w.text).sort(), header.concat(["ABC-" + number, "Body", String(i + 1)]).sort(),
                        "page " + (i + 1))
                const [left, middle, right] = header.map(text => page.words.find(w => w.text === text))
                verify(Math.abs(left.xMin - 40) <= 1, JSON.stringify(left))
                verify(Math.abs((middle.xMin + middle.xMax) / 2 - page.width / 2) <= 1, JSON.stringify(middle))
                verify(Math.abs(right.xMax - (page.width - 40)) <= 1, JSON.stringify(right))
                for (const word of [left, middle, right])
                    verify(word.yMax <= 60, JSON.stringify(word))
                const bates = page.words.find(w => w.text === "ABC-" + number)
                verify(Math.abs(bates.xMax - (page.width - 40)) <= 1, JSON.stringify(bates))
                verify(bates.yMin >= page.height - 60, JSON.stringify(bates))
            }
            compare(fontSizesOf(saved, "100/109"), [12])
        }

        // The sizes of the fonts MuPDF reads the line of text in, on the
        // first page.
        function fontSizesOf(path, text) {
            const json = JSON.parse(harness.runTool("mutool", ["draw", "-q", "-F", "stext.json", "-o", "-", path, "1"]))
            const lines = [].concat(...json.pages[0].blocks.map(b => b.lines || []))
            return lines.filter(l => l.text === text).map(l => l.font.size)
        }

        // A long run leaves the window free: the toast shows its progress
        // as the pages go, and its "취소" stops it with no step and nothing
        // written, and no toast after it.
        function test_stoppedFromTheToast() {
            const win = openWindow([pages("long.pdf", 400)])
            const doc = App.current
            win.headerFooterDialog.open()
            shown(win)
            apply(win)
            const toast = toastOf(win)
            const percent = () => {
                const working = /^머리글\/바닥글을 넣는 중입니다… (\d+)%$/.exec(toast.message)
                return working ? Number(working[1]) : -1
            }
            const first = percent()
            verify(first >= 0 && first < 100, toast.message)
            compare(toast.actionText, "취소")
            tryVerify(() => percent() > first && percent() < 100, 20000, toast.message)
            compare(toast.actionText, "취소")
            const shownAtStop = toast.message
            toast.action()
            lockBarrier.document = doc
            lockBarrier.start("comments", {path: harness.freshPath("barrier.txt")})
            tryCompare(barrierPassed, "count", 1, 20000)
            verify(!doc.canUndo)
            verify(!doc.modified)
            compare(toast.message, shownAtStop)
            const stamped = Stamped.wordsOf(harness, saveCopy("long-stopped.pdf"))
            compare(stamped.length, 400)
            for (const i of [0, 399])
                compare(stamped[i].words.map(w => w.text), ["Body", String(i + 1)])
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
            applied(win, "머리글/바닥글을 넣었습니다")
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

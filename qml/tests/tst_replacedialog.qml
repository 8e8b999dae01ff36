import QtQuick
import QtTest
import Kestrel

// The find-and-replace dialog in the real window over the real engine: the
// count on its worker 250 ms after typing, the case switch, the
// replacements reported as written, one undo for every line while nothing
// was edited since and a refusal after another edit, a replacement stopped
// by closing, an empty replacement at every opening, and Ctrl+H taking the
// selection's first line.
Item {
    id: root

    width: 400
    height: 300

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "ReplaceDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        // The window on a fresh file of those pages, its dialog built.
        function openWindow(pages) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1100
            win.height = 800
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            verify(App.openPath(harness.writeTextPdf("replace.pdf", pages)))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => win.replaceDialog !== null)
            return win
        }

        function part(dialog, name) {
            const item = findChild(dialog.contentItem, name)
            verify(item, name)
            return item
        }

        function footerButton(dialog, name) {
            const item = findChild(dialog, name)
            verify(item, name)
            return item
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function pageTexts(doc) {
            const texts = []
            for (let i = 0; i < doc.pageCount; ++i)
                texts.push(doc.pageText(i).trim())
            return texts
        }

        // Opened empty, then the find text typed: the count waits 250 ms,
        // runs on the worker, and only then does `matches` change.
        function typeAndCount(dialog, text) {
            const events = []
            const started = Date.now()
            let waited = -1
            const onCounting = () => {
                events.push("counting " + dialog.counting)
                if (dialog.counting && waited < 0)
                    waited = Date.now() - started
            }
            const onMatches = () => events.push("matches " + dialog.matches)
            dialog.countingChanged.connect(onCounting)
            dialog.matchesChanged.connect(onMatches)
            part(dialog, "findField").text = text
            verify(!dialog.counting)
            tryVerify(() => events.length >= 3)
            dialog.countingChanged.disconnect(onCounting)
            dialog.matchesChanged.disconnect(onMatches)
            // A coarse timer may fire up to 5 % early.
            verify(waited >= 230, waited)
            return events
        }

        // Overlapping occurrences count, none across a line break; the
        // label follows; the case switch counts again at once.
        function test_countsAfterTyping() {
            const win = openWindow(["aaa bbb\nAAA aaa", "Hello wor\nld"])
            const dialog = win.replaceDialog
            dialog.openWith("")
            tryCompare(dialog, "opened", true)
            compare(dialog.matches, 0)
            const label = part(dialog, "countLabel")
            compare(label.text, "")
            verify(!footerButton(dialog, "replaceAll").enabled)

            compare(typeAndCount(dialog, "aa"), ["counting true", "counting false", "matches 6"])
            compare(label.text, "6개 찾음")
            compare(label.color, Theme.accent)
            verify(footerButton(dialog, "replaceAll").enabled)

            const caseSwitch = part(dialog, "caseSwitch")
            mouseClick(caseSwitch)
            verify(caseSwitch.checked)
            verify(dialog.counting)
            tryCompare(dialog, "matches", 4)
            mouseClick(caseSwitch)
            tryCompare(dialog, "matches", 6)
            tryCompare(dialog, "counting", false)

            compare(typeAndCount(dialog, "world"), ["counting true", "counting false", "matches 0"])
            compare(label.text, "찾은 항목 없음")
            verify(!footerButton(dialog, "replaceAll").enabled)
            dialog.close()
        }

        // Clearing the find text empties the label at once; until the count
        // comes, Enter replaces nothing.
        function test_clearedFindTextReplacesNothing() {
            const win = openWindow(["aaa"])
            const dialog = win.replaceDialog
            dialog.openWith("aa")
            tryCompare(dialog, "opened", true)
            tryCompare(dialog, "matches", 2)
            part(dialog, "findField").text = ""
            compare(part(dialog, "countLabel").text, "")
            compare(dialog.matches, 2)
            part(dialog, "replaceField").accepted()
            verify(!dialog.replacing)
            verify(dialog.opened)
            tryCompare(dialog, "matches", 0)
            verify(!footerButton(dialog, "replaceAll").enabled)
            verify(!win.doc.canUndo)
            dialog.close()
        }

        // "aa" in "aaa" is counted twice but written once: the toast says 1.
        function test_reportsTheReplacementsWritten() {
            const win = openWindow(["aaa"])
            const dialog = win.replaceDialog
            dialog.openWith("aa")
            tryCompare(dialog, "matches", 2)
            part(dialog, "replaceField").text = "b"
            mouseClick(footerButton(dialog, "replaceAll"))
            const toast = toastOf(win)
            tryCompare(toast, "message", "1개를 바꿨습니다")
            compare(toast.actionText, "되돌리기")
            tryCompare(dialog, "visible", false)
            compare(pageTexts(win.doc), ["ba"])
        }

        // Three lines on two pages rewritten in one step: one "되돌리기"
        // takes them all back while nothing happened since, one redo writes
        // them all again.
        function test_undoRestoresEveryLine() {
            const pages = ["cat one\ncat two", "cat three"]
            const win = openWindow(pages)
            const dialog = win.replaceDialog
            dialog.openWith("cat")
            tryCompare(dialog, "matches", 3)
            part(dialog, "replaceField").text = "dog"
            part(dialog, "replaceField").accepted()
            const toast = toastOf(win)
            tryCompare(toast, "message", "3개를 바꿨습니다")
            compare(pageTexts(win.doc), ["dog one\ndog two", "dog three"])
            toast.action()
            compare(pageTexts(win.doc), pages)
            verify(!win.doc.canUndo)
            win.doc.redo()
            compare(pageTexts(win.doc), ["dog one\ndog two", "dog three"])
            verify(!win.doc.canRedo)
        }

        // An edit made after the replacement: the undo refuses and says why,
        // and both edits stay.
        function test_undoRefusedAfterAnotherEdit() {
            const win = openWindow(["cat one\ncat two"])
            const dialog = win.replaceDialog
            dialog.openWith("cat")
            tryCompare(dialog, "matches", 2)
            part(dialog, "replaceField").text = "dog"
            mouseClick(footerButton(dialog, "replaceAll"))
            const toast = toastOf(win)
            tryCompare(toast, "message", "2개를 바꿨습니다")
            const undo = toast.action
            verify(win.doc.pages.insertBlankPage(1))
            undo()
            compare(toast.message, "그 뒤에 다른 편집이 있어 바꾸기를 되돌릴 수 없습니다. 편집 메뉴의 되돌리기를 쓰세요.")
            compare(pageTexts(win.doc), ["dog one\ndog two", ""])
        }

        // Opened again, after a replacement or a cancel, the dialog starts
        // with an empty replacement; the find text stays unless the opener
        // hands a new one.
        function test_replacementStartsEmpty_data() {
            return [
                {tag: "after replacing", opener: "", find: "cat", replaceAll: true},
                {tag: "after cancelling", opener: "", find: "cat", replaceAll: false},
                {tag: "with a selection", opener: "one", find: "one", replaceAll: false}
            ]
        }

        function test_replacementStartsEmpty(data) {
            const win = openWindow(["cat one\ncat two"])
            const dialog = win.replaceDialog
            dialog.openWith("cat")
            tryCompare(dialog, "matches", 2)
            const replaceField = part(dialog, "replaceField")
            replaceField.text = "dog"
            if (data.replaceAll)
                mouseClick(footerButton(dialog, "replaceAll"))
            else
                mouseClick(footerButton(dialog, "replaceCancel"))
            tryCompare(dialog, "visible", false)
            dialog.openWith(data.opener)
            tryCompare(dialog, "opened", true)
            compare(part(dialog, "findField").text, data.find)
            compare(replaceField.text, "")
            dialog.close()
            tryCompare(dialog, "visible", false)
        }

        // While the lines are rewritten the dialog shows how far; closing it
        // then stops the replacement and says so, and no result follows.
        function test_closingStopsTheReplacement() {
            const win = openWindow(["cat one\ncat two", "cat three"])
            const dialog = win.replaceDialog
            dialog.openWith("cat")
            tryCompare(dialog, "opened", true)
            tryCompare(dialog, "matches", 3)
            dialog.submit()
            verify(dialog.replacing)
            verify(part(dialog, "replaceProgress").visible)
            verify(!footerButton(dialog, "replaceAll").enabled)
            mouseClick(footerButton(dialog, "replaceCancel"))
            verify(!dialog.replacing)
            const stopped = "바꾸기를 멈췄습니다. 이미 바꾼 줄은 편집 메뉴의 되돌리기로 되돌릴 수 있습니다."
            const toast = toastOf(win)
            compare(toast.message, stopped)
            tryCompare(dialog, "visible", false)
            wait(300)
            compare(toast.message, stopped)
        }

        // Ctrl+H over a selection of two lines opens the dialog on the first
        // line alone, at most 80 UTF-16 units of it.
        function test_ctrlHTakesTheFirstLine() {
            // Narrow letters, so the long line stays on the page.
            const win = openWindow(["i".repeat(90) + "\nsecond line"])
            win.view.selectAllOnPage(0)
            verify(win.view.selectedText.indexOf("\n") > 0)
            win.view.forceActiveFocus()
            keyClick(Qt.Key_H, Qt.ControlModifier)
            const dialog = win.replaceDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.objectName, "replaceDialog")
            const findField = part(dialog, "findField")
            compare(findField.text, "i".repeat(80))
            // Ready to be typed over.
            verify(findField.activeFocus)
            compare(findField.selectedText, findField.text)
            // Overlapping occurrences of 80 in 90.
            tryCompare(dialog, "matches", 11)
            dialog.close()
            tryCompare(dialog, "visible", false)
            win.view.clearSelection()
            // Without a selection the find text from before stays.
            keyClick(Qt.Key_H, Qt.ControlModifier)
            tryCompare(dialog, "opened", true)
            compare(part(dialog, "findField").text, "i".repeat(80))
            dialog.close()
        }
    }
}

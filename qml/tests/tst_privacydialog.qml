import QtQuick
import QtTest
import Kestrel

// The privacy dialog in the real window over the real engine: the search on
// the worker and its findings listed masked, per kind and by page, the
// switches searching again, the pages that hold no text named, marking only
// (protect mode, one undo step) and marking for the window's redaction
// confirmation, a cancelled search that marks nothing, and the masking rule.
Item {
    id: root

    width: 400
    height: 300

    // Pages 1 and 2 hold personal data, page 3 no text at all.
    readonly property var pages: ["Tel 010-1234-5678 mail kim@example.com\nRRN 900101-1234568",
                                  "Card 4111-1111-1111-1112\nOffice 02-123-4567", ""]
    // As the search lists them: by page, then by the table's kind order on
    // each line.
    readonly property var hitTexts: ["010-1234-5678", "kim@example.com", "900101-1234568", "4111-1111-1111-1112",
                                     "02-123-4567"]

    Component {
        id: mainWindow

        Main {}
    }

    Component {
        id: bareDialog

        PrivacyDialog {}
    }

    // The engine takes every mark of a well-formed or damaged page alike, so
    // its failure comes from this stand-in document: it fails as markFound
    // does, with -1 and the reason in lastError.
    QtObject {
        id: failingDoc

        function lastError() { return "주석을 만들 수 없습니다" }
        readonly property QtObject redaction: QtObject {
            function markFound(hits) { return -1 }
            function redactionCount() { return 3 }
        }
    }

    KestrelTestCase {
        name: "PrivacyDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.language = "ko"
        }

        // The window on a fresh file of those pages.
        function openWindow(pageTexts) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1100
            win.height = 800
            win.visible = true
            verify(App.openPath(harness.writeTextPdf("personal.pdf", pageTexts || root.pages)))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => win.privacyDialog !== null)
            return win
        }

        // The dialog opened and its first search done.
        function openDialog(win) {
            const dialog = win.privacyDialog
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryCompare(dialog, "searching", false)
            return dialog
        }

        function piece(dialog, name) {
            const item = findChild(dialog.contentItem, name)
            verify(item, name)
            return item
        }

        function countText(dialog, key) {
            return findChild(piece(dialog, "kind_" + key), "kindCount").text
        }

        function kindSwitch(dialog, key) {
            return findChild(piece(dialog, "kind_" + key), "kindSwitch")
        }

        function rowText(dialog, row, name) {
            return findChild(piece(dialog, "hitRow" + row), name).text
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // In the window of a 1280x800 screen every label shows whole, in
        // Korean and in the longer English: a kind's name beside its count
        // wraps instead of running under it, and a two-digit page keeps its
        // number.
        function test_labelsWhole_data() {
            return [{tag: "ko", language: "ko"}, {tag: "en", language: "en"}]
        }

        function test_labelsWhole(data) {
            App.language = data.language
            const pageTexts = new Array(12).fill("")
            pageTexts[0] = "RRN 900101-1234568 Driver 11-12-345678-90 Tel 010-1234-5678"
            pageTexts[11] = "Card 4111-1111-1111-1112 mail kim@example.com"
            const win = openWindow(pageTexts)
            win.width = 1280
            const dialog = openDialog(win)
            verify(countText(dialog, "rrn") !== "–")
            tryVerify(() => findChild(dialog.contentItem, "hitRow3") !== null)
            laidOut(dialog.contentItem)
            compare(cutLabels(dialog.contentItem), [])
        }

        function test_masked_data() {
            return [
                {tag: "phone, 13", text: "010-1234-5678", shown: "010••••••••78"},
                {tag: "rrn, 14", text: "900101-1234567", shown: "900•••••••••67"},
                {tag: "5 whole", text: "a@b.k", shown: "a@b.k"},
                {tag: "6 hides 1", text: "abcdef", shown: "abc•ef"},
                {tag: "4 all bullets", text: "1234", shown: "••••"},
                {tag: "1 all bullets", text: "7", shown: "•"},
                {tag: "15 ten bullets", text: "123456789012345", shown: "123••••••••••45"},
                {tag: "30 ten bullets", text: "abcdefghijklmnopqrstuvwxyz0123", shown: "abc••••••••••23"},
                {tag: "Korean counted by unit", text: "서울시 강남구 테헤란로 1", shown: "서울시••••••••• 1"}
            ]
        }

        function test_masked(data) {
            const dialog = createTemporaryObject(bareDialog, root)
            verify(dialog)
            compare(dialog.masked(data.text), data.shown)
        }

        // The opening searches on the worker; the list, the counts per kind,
        // the total and the unread page follow its findings. Texts from the
        // document show masked and as plain text.
        function test_scanListsHits() {
            const win = openWindow()
            const dialog = openDialog(win)
            verify(!piece(dialog, "searchingIndicator").visible)
            compare(dialog.found.map(hit => hit.text), root.hitTexts)
            compare(dialog.found.map(hit => hit.page), [0, 0, 0, 1, 1])
            compare(rowText(dialog, 0, "hitPage"), "1쪽")
            compare(rowText(dialog, 0, "hitLabel"), "전화번호")
            compare(rowText(dialog, 0, "hitText"), "010••••••••78")
            compare(findChild(piece(dialog, "hitRow0"), "hitText").textFormat, Text.PlainText)
            compare(rowText(dialog, 2, "hitText"), "900•••••••••68")
            compare(rowText(dialog, 4, "hitPage"), "2쪽")
            compare(dialog.counts, {phone: 2, email: 1, rrn: 1, card: 1})
            const shown = {rrn: "1곳", phone: "2곳", email: "1곳", account: "–", card: "1곳", address: "–",
                           passport: "–", driver: "–"}
            for (const key in shown)
                compare(countText(dialog, key), shown[key], key)
            compare(piece(dialog, "totalText").text,
                    "모두 5곳 · 적용하기 전에 문서에서 빨간 표시를 확인하고 필요 없는 표시는 지울 수 있습니다.")
            compare(piece(dialog, "unreadPages").text, "글자가 없는 쪽은 찾지 못했습니다: 3 · 먼저 글자 인식(OCR)을 하세요")
            verify(!piece(dialog, "emptyText").visible)
            verify(piece(dialog, "privacyMarkOnly").enabled)
            verify(piece(dialog, "privacyRedactAll").enabled)
            compare(kindSwitch(dialog, "phone").Accessible.name, "전화번호")
        }

        // A switch flipped searches again: the old list stays, dimmed, until
        // the new findings come; the kind switched off is gone and back again
        // when switched on. Every kind off empties the list.
        function test_switches() {
            const win = openWindow()
            const dialog = openDialog(win)
            mouseClick(kindSwitch(dialog, "email"))
            // Not come back yet: the old findings, the search shown, buttons off.
            verify(dialog.searching)
            compare(dialog.found.length, 5)
            verify(piece(dialog, "searchingIndicator").visible)
            verify(!piece(dialog, "privacyMarkOnly").enabled)
            verify(!piece(dialog, "privacyRedactAll").enabled)
            tryCompare(dialog, "searching", false)
            compare(dialog.found.map(hit => hit.kind), ["phone", "rrn", "card", "phone"])
            compare(countText(dialog, "email"), "–")
            verify(!kindSwitch(dialog, "email").checked)
            compare(dialog.enabledKinds, ["rrn", "phone", "account", "card", "address", "passport", "driver"])
            verify(piece(dialog, "privacyRedactAll").enabled)

            // Back on, at the end of the kinds searched; the findings keep the search's order.
            mouseClick(kindSwitch(dialog, "email"))
            tryCompare(dialog, "searching", false)
            compare(dialog.enabledKinds, ["rrn", "phone", "account", "card", "address", "passport", "driver", "email"])
            compare(dialog.found.map(hit => hit.text), root.hitTexts)
            compare(countText(dialog, "email"), "1곳")
            verify(kindSwitch(dialog, "email").checked)

            for (const kind of dialog.kinds)
                mouseClick(kindSwitch(dialog, kind.key))
            tryCompare(dialog, "searching", false)
            compare(dialog.enabledKinds, [])
            compare(dialog.found, [])
            verify(piece(dialog, "emptyText").visible)
            compare(piece(dialog, "emptyText").text, "찾은 개인정보가 없습니다")
            verify(!piece(dialog, "privacyMarkOnly").enabled)
            verify(!piece(dialog, "privacyRedactAll").enabled)
            for (const kind of dialog.kinds)
                compare(countText(dialog, kind.key), "–")
        }

        function test_unreadPages_data() {
            const many = ["Tel 010-1234-5678"]
            for (let i = 0; i < 12; ++i)
                many.push("")
            return [
                {tag: "none", pages: ["Tel 010-1234-5678"], line: ""},
                {tag: "one", pages: root.pages, line: "3"},
                {tag: "first ten of twelve", pages: many, line: "2, 3, 4, 5, 6, 7, 8, 9, 10, 11…"},
                {tag: "no text at all", pages: ["", ""], line: "1, 2"}
            ]
        }

        // Pages without text are named, by number from 1, at most ten of them.
        function test_unreadPages(data) {
            const win = openWindow(data.pages)
            const dialog = openDialog(win)
            const line = piece(dialog, "unreadPages")
            compare(line.visible, data.line !== "")
            if (data.line !== "")
                compare(line.text, "글자가 없는 쪽은 찾지 못했습니다: " + data.line + " · 먼저 글자 인식(OCR)을 하세요")
        }

        // A document without personal data: empty text, buttons off.
        function test_nothingFound() {
            const win = openWindow(["Nothing personal here", "Due 2024-01-15"])
            const dialog = openDialog(win)
            compare(dialog.found, [])
            verify(piece(dialog, "emptyText").visible)
            verify(!piece(dialog, "privacyMarkOnly").enabled)
            verify(!piece(dialog, "privacyRedactAll").enabled)
            compare(piece(dialog, "totalText").text,
                    "모두 0곳 · 적용하기 전에 문서에서 빨간 표시를 확인하고 필요 없는 표시는 지울 수 있습니다.")
        }

        // Marking only: every finding marked in one step, the window in
        // protect mode, and the toast's undo takes the whole step back.
        function test_markOnly() {
            const win = openWindow()
            const dialog = openDialog(win)
            compare(win.mode, "view")
            const doc = win.doc
            mouseClick(piece(dialog, "privacyMarkOnly"))
            verify(dialog.searching)
            compare(doc.redaction.redactionCount(), 0)
            tryCompare(dialog, "visible", false)
            compare(doc.redaction.redactionCount(), 5)
            compare(win.mode, "protect")
            const toast = toastOf(win)
            compare(toast.message, "5곳을 가리기 표시했습니다. 확인 후 '가리기 적용'을 누르세요")
            compare(toast.actionText, "되돌리기")
            toast.action()
            compare(doc.redaction.redactionCount(), 0)
            verify(!doc.canUndo)
        }

        // Redact all asks to apply every mark of the document, those made
        // before included, and applies nothing by itself.
        function test_redactAll() {
            const win = openWindow()
            const doc = win.doc
            // Two marks made earlier, on the page without text.
            compare(doc.redaction.markFound([{page: 2, kind: "x", label: "x", text: "x", rect: Qt.rect(50, 50, 40, 20)},
                                             {page: 2, kind: "x", label: "x", text: "x", rect: Qt.rect(50, 100, 40, 20)}]),
                    2)
            const dialog = openDialog(win)
            mouseClick(piece(dialog, "privacyRedactAll"))
            const confirm = findChild(win, "redactConfirm")
            verify(confirm)
            tryCompare(confirm, "opened", true)
            compare(confirm.count, 7)
            verify(!dialog.visible)
            compare(doc.redaction.redactionCount(), 7)
            compare(win.mode, "view")
            confirm.close()
            tryCompare(confirm, "visible", false)
            compare(doc.redaction.redactionCount(), 7)
        }

        // The pages changed behind the dialog: the mark searches again and
        // finds nothing, so it says so and leaves the mode alone.
        function test_nothingLeftToMark() {
            const win = openWindow()
            const dialog = openDialog(win)
            const doc = win.doc
            verify(doc.pages.deletePages([0, 1]))
            mouseClick(piece(dialog, "privacyMarkOnly"))
            tryCompare(dialog, "visible", false)
            compare(toastOf(win).message, "가릴 개인정보를 찾지 못했습니다")
            compare(win.mode, "view")
            compare(doc.redaction.redactionCount(), 0)
        }

        // An engine failure is told as such, not as nothing found; nothing
        // goes on to the confirmation or the protect mode.
        function test_markFailure() {
            const win = openWindow()
            const dialog = openDialog(win)
            dialog.finishMark(failingDoc, dialog.found)
            tryCompare(dialog, "visible", false)
            compare(toastOf(win).message, "주석을 만들 수 없습니다")
            compare(win.mode, "view")
            verify(!findChild(win, "redactConfirm").visible)
        }

        // Escape while the mark's search runs drops it: nothing is marked,
        // later either.
        function test_escapeCancels() {
            const win = openWindow()
            const dialog = openDialog(win)
            const doc = win.doc
            mouseClick(piece(dialog, "privacyMarkOnly"))
            verify(dialog.searching)
            keyClick(Qt.Key_Escape)
            verify(!dialog.searching)
            tryCompare(dialog, "visible", false)
            wait(200)
            compare(doc.redaction.redactionCount(), 0)
            compare(win.mode, "view")
            verify(!toastOf(win).shown)
        }
    }
}

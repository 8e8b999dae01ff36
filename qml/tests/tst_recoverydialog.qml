import QtQuick
import QtTest
import Kestrel

// The recovery offer in the real window on the real App and recovery
// manager, over records left in this run's private recovery folder as a run
// that ended without saving leaves them: the list, restoring (with the
// password row for an encrypted copy), deleting, and a copy that cannot be
// opened.
Item {
    id: root

    width: 400
    height: 300

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "RecoveryDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.recovery.discardAll()
        }

        // A plain document of some pages as an earlier run's copy of it.
        function leavePlain(name, time, pages) {
            const copy = harness.writeNumberedPdf(name, pages)
            return harness.leaveRecoveryRecord(copy, {
                original: "/home/user/" + name, name: name, time: time, page: 0, zoom: 1,
                encrypted: false, pages: pages
            })
        }

        // An AES-256 copy whose user password is "usersecret".
        function leaveEncrypted(name, time) {
            return harness.leaveRecoveryRecord(harness.corpusFile("pdfminer/encryption/aes-256-r6.pdf"), {
                original: "/home/user/" + name, name: name, time: time, page: 0, zoom: 1,
                encrypted: true, pages: 1
            })
        }

        // The window, offered what the folder holds as the start-up check
        // offers it.
        function offered() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1200
            win.height = 800
            win.visible = true
            harness.checkRecovery()
            tryVerify(() => win.recoveryDialog !== null && win.recoveryDialog.opened)
            compare(win.recoveryDialog.objectName, "recoveryDialog")
            return win
        }

        // The cards as laid out, so a click lands on the one it names.
        function cards(win) {
            laidOut(win.recoveryDialog.contentItem)
            const list = findChild(win.recoveryDialog.contentItem, "recoveryEntries")
            const found = []
            for (let i = 0; i < list.count; ++i)
                found.push(list.itemAt(i))
            return found
        }

        function partOf(item, name) {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }

        function passwordRow(win) {
            return partOf(win.recoveryDialog.contentItem, "recoveryPasswordRow")
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function test_listNewestFirst() {
            leavePlain("older.pdf", "2026-03-02T09:00:00", 2)
            const copy = harness.writeNumberedPdf("big.pdf", 3)
            verify(harness.padFile(copy, 1572864))
            harness.leaveRecoveryRecord(copy, {
                original: "/home/user/보고서/big.pdf", name: "big.pdf", time: "2026-03-03T14:05:00",
                pages: 3, encrypted: false
            })
            const win = offered()
            const dialog = win.recoveryDialog
            compare(dialog.title, "복구할 수 있는 문서가 있습니다")
            const shown = cards(win)
            compare(shown.length, 2)
            compare(partOf(shown[0], "recoveryName").text, "big.pdf")
            compare(partOf(shown[0], "recoveryOriginal").text, "/home/user/보고서/big.pdf")
            compare(partOf(shown[0], "recoveryDetail").text, "2026-03-03 14:05에 자동 저장 · 3쪽 · 1.5 MB")
            compare(partOf(shown[1], "recoveryName").text, "older.pdf")
            verify(partOf(shown[1], "recoveryDetail").text.startsWith("2026-03-02 09:00에 자동 저장 · 2쪽 · "))
            verify(!passwordRow(win).visible)
        }

        // Shortened in the middle on one line, never wrapped.
        function test_longNamesElide() {
            const name = "아주 긴 이름 ".repeat(20) + "끝.pdf"
            const copy = harness.writeNumberedPdf("long.pdf", 1)
            harness.leaveRecoveryRecord(copy, {
                original: "/home/user/" + "깊은 폴더/".repeat(20) + name, name: name,
                time: "2026-03-03T14:05:00", pages: 1, encrypted: false
            })
            const win = offered()
            for (const part of ["recoveryName", "recoveryOriginal"]) {
                const label = partOf(cards(win)[0], part)
                verify(label.truncated, part)
                compare(label.lineCount, 1)
                verify(label.width <= win.recoveryDialog.width, part)
            }
        }

        function test_restoreKeepsTheRestThenCloses() {
            leavePlain("first.pdf", "2026-03-02T09:00:00", 2)
            leavePlain("second.pdf", "2026-03-03T09:00:00", 4)
            const win = offered()
            const dialog = win.recoveryDialog
            mouseClick(partOf(cards(win)[0], "recoveryRestore"))
            compare(App.count, 1)
            compare(win.doc.filePath, "/home/user/second.pdf")
            verify(win.doc.modified)
            compare(win.doc.pageCount, 4)
            compare(toastOf(win).message, "복구했습니다. 저장하면 원래 파일에 반영됩니다.")
            verify(dialog.visible)
            tryCompare(dialog.entries, "length", 1)
            compare(cards(win).length, 1)

            mouseClick(partOf(cards(win)[0], "recoveryRestore"))
            compare(App.count, 2)
            compare(win.doc.filePath, "/home/user/first.pdf")
            tryCompare(dialog, "visible", false)
        }

        // The first answer only asks; an empty or wrong password asks again,
        // only the wrong one with a word; the right one restores.
        function test_passwordRow() {
            leaveEncrypted("locked.pdf", "2026-03-03T09:00:00")
            leaveEncrypted("locked2.pdf", "2026-03-02T09:00:00")
            leavePlain("open.pdf", "2026-03-01T09:00:00", 1)
            const win = offered()
            const dialog = win.recoveryDialog
            const field = partOf(dialog.contentItem, "recoveryPassword")
            const message = () => toastOf(win).shown ? toastOf(win).message : ""

            mouseClick(partOf(cards(win)[0], "recoveryRestore"))
            verify(passwordRow(win).visible)
            compare(dialog.passwordFor, dialog.entries[0].id)
            tryVerify(() => field.activeFocus)
            compare(message(), "")

            // Return with nothing typed: the row stays, empty and focused.
            keyClick(Qt.Key_Return)
            verify(dialog.visible)
            verify(passwordRow(win).visible)
            compare(field.text, "")
            verify(field.activeFocus)
            compare(message(), "")

            // The row moves to another encrypted entry without a word.
            mouseClick(partOf(cards(win)[1], "recoveryRestore"))
            compare(dialog.passwordFor, dialog.entries[1].id)
            compare(message(), "")

            field.text = "wrong"
            mouseClick(partOf(dialog.contentItem, "recoveryOpen"))
            compare(message(), "암호가 맞지 않습니다.")
            compare(field.text, "")
            verify(passwordRow(win).visible)
            compare(App.count, 0)

            // A copy without a password restores and hides the row.
            mouseClick(partOf(cards(win)[2], "recoveryRestore"))
            verify(!passwordRow(win).visible)
            compare(App.count, 1)
            compare(win.doc.fileName, "open.pdf")

            mouseClick(partOf(cards(win)[0], "recoveryRestore"))
            tryVerify(() => field.activeFocus)
            field.text = "usersecret"
            keyClick(Qt.Key_Return)
            compare(App.count, 2)
            compare(win.doc.fileName, "locked.pdf")
            verify(win.doc.encrypted)
            verify(!passwordRow(win).visible)
            verify(dialog.visible)
            compare(cards(win).length, 1)
        }

        function test_deleting() {
            const kept = leavePlain("kept.pdf", "2026-03-02T09:00:00", 1)
            const gone = leavePlain("gone.pdf", "2026-03-03T09:00:00", 1)
            const folder = harness.recoveryFolder()
            const win = offered()
            const dialog = win.recoveryDialog

            mouseClick(partOf(cards(win)[0], "recoveryDiscard"))
            tryCompare(dialog.entries, "length", 1)
            compare(cards(win).length, 1)
            verify(!harness.exists(folder + "/" + gone + ".pdf"))
            verify(!harness.exists(folder + "/" + gone + ".json"))
            verify(harness.exists(folder + "/" + kept + ".pdf"))

            // The last one deleted: the dialog stays, with no cards.
            mouseClick(partOf(cards(win)[0], "recoveryDiscard"))
            tryCompare(dialog.entries, "length", 0)
            compare(cards(win).length, 0)
            verify(dialog.visible)
            verify(!harness.exists(folder + "/" + kept + ".json"))
            compare(App.count, 0)
        }

        function test_discardAllCloses() {
            const ids = [leavePlain("a.pdf", "2026-03-02T09:00:00", 1), leavePlain("b.pdf", "2026-03-03T09:00:00", 1)]
            const folder = harness.recoveryFolder()
            const win = offered()
            mouseClick(findChild(win.recoveryDialog, "recoveryDiscardAll"))
            tryCompare(win.recoveryDialog, "visible", false)
            for (const id of ids)
                verify(!harness.exists(folder + "/" + id + ".json"), id)
            // Nothing is offered at the next start.
            compare(App.recovery.scan().length, 0)
        }

        // Closing decides nothing: the records wait for the next start.
        function test_closingKeepsTheRecords() {
            const id = leavePlain("later.pdf", "2026-03-02T09:00:00", 1)
            const win = offered()
            keyClick(Qt.Key_Escape)
            tryCompare(win.recoveryDialog, "visible", false)
            verify(harness.exists(harness.recoveryFolder() + "/" + id + ".pdf"))
            compare(App.recovery.scan().length, 1)
        }

        // A copy that is no PDF: the error dialog says so, the entry stays.
        function test_failedRestore() {
            const broken = harness.writeFile("broken.pdf", "this is not a PDF file")
            harness.leaveRecoveryRecord(broken, {
                original: "/home/user/broken.pdf", name: "broken.pdf", time: "2026-03-03T09:00:00", pages: 2,
                encrypted: false
            })
            const win = offered()
            mouseClick(partOf(cards(win)[0], "recoveryRestore"))
            const error = findChild(win.contentItem.parent, "errorDialog")
            tryCompare(error, "opened", true)
            verify(error.message.startsWith("'broken.pdf'을(를) 복구하지 못했습니다.\n"), error.message)
            compare(App.count, 0)
            verify(win.recoveryDialog.visible)
            compare(win.recoveryDialog.entries.length, 1)
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// The save options dialog in the real window on the real App and engine:
// the record it hands to the window's save-as, the password form's rules,
// what survives closing, and the copies the save thread writes, read back
// with qpdf.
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
        name: "SaveOptionsDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.language = "ko"
            saveFinished.clear()
        }

        // ---- Helpers

        // A shown window on a fresh copy of a three-page file, or on the file
        // at path, the dialog built.
        function openWindow(name, path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1200
            win.visible = true
            verify(App.openPath(path ? path : harness.writeNumberedPdf(name ? name : "report.pdf", 3, "page")))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => win.saveOptionsDialog !== null)
            return win
        }

        function part(win, name) {
            const found = findChild(win.saveOptionsDialog.contentItem, name)
            verify(found, name)
            return found
        }

        function openForm(win, kind) {
            const dialog = win.saveOptionsDialog
            if (kind === "encrypt")
                dialog.openEncrypt()
            else
                dialog.openCompress()
            tryVerify(() => dialog.opened)
            return dialog
        }

        // The primary button pressed; the window's chooser opens in its place.
        function pressSave(win) {
            const button = part(win, "saveButton")
            verify(button.enabled)
            mouseClick(button)
            tryVerify(() => !win.saveOptionsDialog.visible)
            verify(win.saveAsDialog.visible)
        }

        // The chooser answered with a new file; the save's outcome awaited.
        function saveTo(win, path) {
            win.saveAsDialog.selectedFile = App.fileUrl(path)
            win.saveAsDialog.accepted()
            win.saveAsDialog.close()
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function typePasswords(win, first, second) {
            part(win, "pw1").text = first
            part(win, "pw2").text = second
        }

        function setSwitches(win, on) {
            for (const name of ["allowPrint", "allowCopy", "allowEdit"])
                part(win, name).checked = on
        }

        // ---- The record

        // Each preset card gives its resolution and quality; the rest of the
        // record is the same for all three.
        function test_compressRecord_data() {
            return [
                {tag: "light", level: 0, dpi: 0, quality: 75},
                {tag: "recommended", level: 1, dpi: 150, quality: 75},
                {tag: "maximum", level: 2, dpi: 96, quality: 60},
            ]
        }

        function test_compressRecord(data) {
            const win = openWindow()
            openForm(win, "compress")
            mouseClick(part(win, "presetCard" + data.level))
            compare(win.saveOptionsDialog.level, data.level)
            pressSave(win)
            const record = win.saveAsDialog.pendingOptions
            compare(record.imageDpi, data.dpi)
            compare(record.jpegQuality, data.quality)
            for (const key of ["garbage", "compress", "subsetFonts", "reportSize"])
                compare(record[key], true, key)
            compare(record.suffix, "_압축")
            verify(record.encrypt === undefined)
            win.saveAsDialog.reject()
        }

        // The password form asks the save for its own owner password and
        // holds none itself.
        function test_encryptRecord() {
            const win = openWindow()
            openForm(win, "encrypt")
            typePasswords(win, "se\"cr\\et", "se\"cr\\et")
            part(win, "allowCopy").checked = false
            pressSave(win)
            const record = win.saveAsDialog.pendingOptions
            compare(record.encrypt, true)
            compare(record.userPassword, "se\"cr\\et")
            compare(record.randomOwnerPassword, true)
            verify(record.ownerPassword === undefined)
            compare([record.allowPrint, record.allowCopy, record.allowEdit], [true, false, false])
            compare(record.suffix, "_보호")
            verify(record.imageDpi === undefined)
            win.saveAsDialog.reject()
            verify(win.saveAsDialog.pendingOptions.userPassword === undefined, "the password is not kept")
        }

        // The name the chooser proposes beside the file, in each language.
        // The English rows need the interface's English texts.
        function test_proposedName_data() {
            return [
                {tag: "Korean compress", language: "ko", kind: "compress", ending: "_압축.pdf"},
                {tag: "Korean encrypt", language: "ko", kind: "encrypt", ending: "_보호.pdf"},
                {tag: "English compress", language: "en", kind: "compress", ending: "_compressed.pdf"},
                {tag: "English encrypt", language: "en", kind: "encrypt", ending: "_protected.pdf"},
            ]
        }

        function test_proposedName(data) {
            const win = openWindow("minutes.final.pdf")
            App.language = data.language
            openForm(win, data.kind)
            if (data.kind === "encrypt")
                typePasswords(win, "a", "a")
            pressSave(win)
            compare(win.saveAsDialog.selectedFile.toString(),
                    App.fileUrl(win.doc.filePath.replace(/\.pdf$/, data.ending)).toString())
            win.saveAsDialog.reject()
        }

        // A signed document's copy, written whole, would hold invalid
        // signatures: the dialog says the copy goes without them, its button
        // says so, and the copy written holds none while the original file
        // keeps its own.
        function test_signedDocumentCopy_data() {
            return [
                {tag: "compress", kind: "compress", button: "서명을 지우고 압축해서 저장…"},
                {tag: "encrypt", kind: "encrypt", button: "서명을 지우고 암호 걸고 저장…"},
            ]
        }

        function test_signedDocumentCopy(data) {
            const source = harness.writeSignedPdf("signed.pdf")
            const win = openWindow("", source)
            openForm(win, data.kind)
            verify(part(win, "signaturesDropped").visible)
            compare(part(win, "saveButton").text, data.button)
            if (data.kind === "encrypt")
                typePasswords(win, "pw", "pw")
            pressSave(win)
            compare(win.saveAsDialog.pendingOptions.dropSignatures, true)
            const copy = harness.freshPath("signed-copy.pdf")
            saveTo(win, copy)
            // The tab now shows the copy.
            compare(win.doc.filePath, copy)
            verify(!win.doc.isSigned())
            verify(App.openPath(source))
            tryCompare(App, "count", 2)
            verify(App.current.isSigned(), "the original keeps its signature")
        }

        // An unsigned document's copy is written as ever.
        function test_unsignedDocumentCopy() {
            const win = openWindow()
            openForm(win, "compress")
            verify(!part(win, "signaturesDropped").visible)
            compare(part(win, "saveButton").text, "압축해서 저장…")
            pressSave(win)
            compare(win.saveAsDialog.pendingOptions.dropSignatures, false)
            win.saveAsDialog.reject()
        }

        // ---- The password form

        // Every character counts; the warning waits for a confirmation.
        function test_passwordRules_data() {
            return [
                {tag: "trailing space", first: "a", second: "a ", warning: true, enabled: false},
                {tag: "partial confirmation", first: "secret", second: "sec", warning: true, enabled: false},
                {tag: "case differs", first: "Secret", second: "secret", warning: true, enabled: false},
                {tag: "equal", first: "secret", second: "secret", warning: false, enabled: true},
                {tag: "confirmation empty", first: "secret", second: "", warning: false, enabled: false},
                {tag: "both empty", first: "", second: "", warning: false, enabled: false},
            ]
        }

        function test_passwordRules(data) {
            const win = openWindow()
            openForm(win, "encrypt")
            typePasswords(win, data.first, data.second)
            compare(part(win, "mismatchWarning").visible, data.warning)
            compare(part(win, "saveButton").enabled, data.enabled)
            // Return presses the button only while it is enabled.
            mouseClick(part(win, "pw2"))
            keyClick(Qt.Key_Return)
            compare(win.saveAsDialog.visible, data.enabled)
            if (data.enabled)
                win.saveAsDialog.reject()
        }

        // The preset and the switches stay for the next opening; the typed
        // passwords leave the fields as soon as the dialog closes.
        function test_stateAcrossOpenings() {
            const win = openWindow()
            const dialog = openForm(win, "compress")
            mouseClick(part(win, "presetCard2"))
            mouseClick(part(win, "cancelButton"))
            tryVerify(() => !dialog.visible)
            openForm(win, "compress")
            compare(dialog.level, 2)
            verify(part(win, "presetCard2").Accessible.checked)
            mouseClick(part(win, "cancelButton"))
            tryVerify(() => !dialog.visible)

            openForm(win, "encrypt")
            typePasswords(win, "secret", "secret")
            part(win, "allowPrint").checked = false
            mouseClick(part(win, "pw1"))
            keyClick(Qt.Key_Escape)
            tryVerify(() => !dialog.visible)
            compare(part(win, "pw1").text, "")
            compare(part(win, "pw2").text, "")
            openForm(win, "encrypt")
            compare(part(win, "pw1").text, "")
            compare(part(win, "pw2").text, "")
            verify(!part(win, "allowPrint").checked)
            verify(part(win, "allowCopy").checked)
            verify(!part(win, "allowEdit").checked)
            verify(!part(win, "saveButton").enabled)
        }

        // ---- Real saves

        // A protected copy: AES-256, the permissions of the switches, an
        // owner password of its own (the user's one opens the file as a
        // user only), and the tab shows it without asking for a password.
        function test_protectedSave_data() {
            return [
                {tag: "nothing allowed", on: false, permissions: "P = -3392"},
                {tag: "everything allowed", on: true, permissions: "P = -4"},
            ]
        }

        function test_protectedSave(data) {
            const win = openWindow()
            openForm(win, "encrypt")
            typePasswords(win, "a", "a")
            setSwitches(win, data.on)
            pressSave(win)
            const out = harness.freshPath("protected.pdf")
            saveTo(win, out)
            const shown = harness.runTool("qpdf", ["--show-encryption", "--password=a", out])
            verify(shown.indexOf("R = 6") >= 0, shown)
            verify(shown.indexOf(data.permissions + "\n") >= 0, shown)
            verify(shown.indexOf("Supplied password is owner password") < 0, shown)
            verify(shown.indexOf("Supplied password is user password") >= 0, shown)
            compare(App.count, 1)
            tryCompare(win.doc, "filePath", out)
            verify(win.doc.encrypted)
            verify(!findChild(win, "passwordDialog").visible)
            compare(win.doc.pageCount, 3)
            compare(toastOf(win).message, "저장했습니다")
        }

        // The light preset keeps the images and still reports both sizes.
        function test_compressedSaveReportsSizes() {
            const win = openWindow()
            const before = App.formatSize(win.doc.fileSize)
            openForm(win, "compress")
            mouseClick(part(win, "presetCard0"))
            pressSave(win)
            const out = harness.freshPath("smaller.pdf")
            saveTo(win, out)
            tryCompare(win.doc, "filePath", out)
            compare(toastOf(win).message, "저장했습니다 · " + before + " → " + App.formatSize(win.doc.fileSize))
            verify(harness.runTool("qpdf", ["--check", out]).indexOf("No syntax or stream encoding errors") >= 0)
        }

        // The copy is made of the document the dialog was opened on, though
        // another tab became current while it and then the chooser were open.
        function test_savesTheDialogsDocument() {
            const win = openWindow("first.pdf")
            const first = win.doc
            const second = harness.writeNumberedPdf("second.pdf", 5, "other")
            const secondBefore = harness.sha256(second)
            openForm(win, "compress")
            mouseClick(part(win, "presetCard0"))
            verify(App.openPath(second))
            compare(App.currentIndex, 1)
            verify(win.saveOptionsDialog.visible)
            pressSave(win)
            compare(win.doc, first)
            compare(win.saveAsDialog.selectedFile.toString(),
                    App.fileUrl(first.filePath.replace(/\.pdf$/, "_압축.pdf")).toString())
            App.currentIndex = 1
            const out = harness.freshPath("first-copy.pdf")
            saveTo(win, out)
            compare(first.filePath, out)
            compare(App.documentAt(1).filePath, second)
            compare(harness.sha256(second), secondBefore)
            verify(/^Pages:\s+3$/m.test(harness.runTool("pdfinfo", [out])))
        }

        // Its document's tab closing closes either form, typed passwords
        // and all, with no script error.
        function test_closesWithItsTab_data() {
            return [{tag: "compress", kind: "compress"}, {tag: "encrypt", kind: "encrypt"}]
        }

        function test_closesWithItsTab(data) {
            const win = openWindow()
            const dialog = openForm(win, data.kind)
            typePasswords(win, "secret", "secret")
            App.closeDocument(0, true)
            tryVerify(() => !dialog.visible)
            compare(part(win, "pw1").text, "")
            compare(part(win, "pw2").text, "")
            verify(!win.saveAsDialog.visible)
        }
    }
}

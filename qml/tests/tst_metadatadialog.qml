import QtQuick
import QtTest
import Kestrel

// The document properties dialog in the real window on the real App and
// engine: the facts it shows of written and corpus files, the entries it
// writes (read back with pdfinfo once saved), a refused change, and markup
// in the file's entries shown as text without fetching anything.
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
        name: "MetadataDialog"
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

        // ---- Fixtures

        // One empty page of the media box given, with an information
        // dictionary of the entries given (none when empty).
        function infoPdf(name, box, info) {
            const objects = ["<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] >>"]
            if (info === "")
                return harness.writeObjectsPdf(name, objects)
            objects.push("<< " + info + " >>")
            // The trailer follows the cross-reference table: naming the
            // dictionary there moves no offset.
            const path = harness.writeObjectsPdf(name, objects)
            return harness.writeFile(name, harness.readText(path).replace("/Root 1 0 R", "/Root 1 0 R /Info 4 0 R"))
        }

        // ---- Helpers

        function openWindow(path, password) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1200
            win.visible = true
            verify(App.openPath(path, password ? password : ""))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => win.metadataDialog !== null)
            return win
        }

        function openDialog(win) {
            const dialog = win.metadataDialog
            dialog.open()
            tryVerify(() => dialog.opened)
            return dialog
        }

        function part(win, name) {
            const found = findChild(win.metadataDialog.contentItem, name)
            verify(found, name)
            return found
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function pdfInfo(path) {
            return harness.runTool("pdfinfo", [path])
        }

        // ---- Facts

        // The page size in millimetres, the makers joined, the size row and
        // "None" for an unencrypted file.
        function test_facts_data() {
            return [
                {tag: "letter, both makers", box: "0 0 612 792", info: "/Creator (Writer) /Producer (Engine)",
                 pageSize: "216 × 279 mm", makers: "Writer · Engine"},
                {tag: "A4, producer only", box: "0 0 595 842", info: "/Producer (Engine)",
                 pageSize: "210 × 297 mm", makers: "Engine"},
                {tag: "creator only", box: "0 0 595 842", info: "/Creator (Writer)",
                 pageSize: "210 × 297 mm", makers: "Writer"},
                {tag: "no information", box: "0 0 200 100", info: "", pageSize: "71 × 35 mm", makers: ""},
            ]
        }

        function test_facts(data) {
            const path = infoPdf("facts.pdf", data.box, data.info)
            const win = openWindow(path)
            openDialog(win)
            compare(part(win, "pageSizeValue").text, data.pageSize)
            compare(part(win, "makersValue").text, data.makers)
            compare(part(win, "sizeValue").text, App.formatSize(win.doc.fileSize) + " · 1쪽")
            compare(part(win, "encryptionValue").text, "없음")
            compare(part(win, "pathValue").text, path)
            const format = part(win, "formatValue").text
            verify(format !== "" && format === win.doc.metadata().format, format)
        }

        // An encrypted file shows the engine's description of its encryption.
        function test_encryptedFile_data() {
            return [
                {tag: "no password needed", file: "openpreserve/pdfCabinetOfHorrors/encryption_nocopy.pdf", password: ""},
                {tag: "AES-256 with a user password", file: "pdfminer/encryption/aes-256-r6.pdf", password: "usersecret"},
            ]
        }

        function test_encryptedFile(data) {
            const win = openWindow(harness.corpusFile(data.file), data.password)
            openDialog(win)
            const shown = part(win, "encryptionValue").text
            verify(shown !== "" && shown !== "없음", shown)
            compare(shown, win.doc.metadata().encryption)
        }

        // The page count follows the translated word directly. The English
        // row needs the interface's English texts.
        function test_sizeRowLanguage_data() {
            return [
                {tag: "Korean", language: "ko", ending: " · 3쪽"},
                {tag: "English", language: "en", ending: " · 3Page"},
            ]
        }

        function test_sizeRowLanguage(data) {
            const win = openWindow(harness.writeNumberedPdf("three.pdf", 3, "page"))
            App.language = data.language
            openDialog(win)
            compare(part(win, "sizeValue").text, App.formatSize(win.doc.fileSize) + data.ending)
        }

        // ---- Editing

        // A title applied is one undoable step and reaches the file with the
        // save; an emptied one removes the entry.
        function test_titleSaved_data() {
            return [
                {tag: "new title", title: "X", line: /^Title:\s+X$/m},
                {tag: "emptied", title: "", line: null},
            ]
        }

        function test_titleSaved(data) {
            const win = openWindow(infoPdf("titled.pdf", "0 0 595 842", "/Title (Old) /Author (Kim)"))
            const doc = win.doc
            const dialog = openDialog(win)
            compare(part(win, "fTitle").text, "Old")
            compare(part(win, "fAuthor").text, "Kim")
            part(win, "fTitle").text = data.title
            mouseClick(part(win, "applyButton"))
            tryVerify(() => !dialog.visible)
            compare(toastOf(win).message, "문서 정보를 바꿨습니다. 저장하면 반영됩니다.")
            verify(doc.modified)
            compare(doc.metadata().title, data.title)
            doc.undo()
            compare(doc.metadata().title, "Old")
            doc.redo()
            compare(doc.metadata().author, "Kim")
            const out = harness.freshPath("retitled.pdf")
            verify(App.saveCurrentAs(App.fileUrl(out)))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            const info = pdfInfo(out)
            if (data.line)
                verify(data.line.test(info), info)
            else
                verify(!/^Title:/m.test(info), info)
            verify(/^Author:\s+Kim$/m.test(info), info)
        }

        // Closing drops what was typed: the next opening shows the
        // document's entries again, and the document is unchanged.
        function test_closeDropsTyping() {
            const win = openWindow(infoPdf("kept.pdf", "0 0 595 842", "/Title (Old)"))
            const dialog = openDialog(win)
            part(win, "fTitle").text = "Typed"
            mouseClick(part(win, "closeButton"))
            tryVerify(() => !dialog.visible)
            openDialog(win)
            compare(part(win, "fTitle").text, "Old")
            verify(!win.doc.modified)
        }

        // A change the engine refuses (the file under the document was
        // replaced before its information dictionary was read, so it can no
        // longer be) says why instead of claiming success, and changes
        // nothing.
        function test_refusedEdit() {
            const path = harness.writeDistantInfoPdf("far.pdf")
            const win = openWindow(path)
            const doc = win.doc
            verify(harness.writeFile("far.pdf", "%PDF-1.7 something else entirely") !== "")
            const dialog = openDialog(win)
            part(win, "fTitle").text = "Near"
            mouseClick(part(win, "applyButton"))
            tryVerify(() => !dialog.visible)
            const message = toastOf(win).message
            verify(message !== "" && message !== "문서 정보를 바꿨습니다. 저장하면 반영됩니다.", message)
            compare(message, doc.lastError())
            compare(toastOf(win).actionText, "")
            verify(!doc.modified)
            verify(!doc.canUndo)
        }

        // A document that is not a PDF shows its facts but offers no Apply.
        function test_applyNeedsPdf() {
            const win = openWindow(harness.writeNumberedPdf("scan.pdf", 1, "scan"))
            verify(harness.reopenAsPicture(win.doc, "scan.png"))
            verify(!win.doc.isPdf)
            openDialog(win)
            verify(!part(win, "applyButton").enabled)
            compare(part(win, "sizeValue").text, App.formatSize(win.doc.fileSize) + " · 1쪽")
        }

        // Without a document: zero sizes, no encryption, nothing to apply.
        function test_withoutDocument() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            tryVerify(() => win.metadataDialog !== null)
            openDialog(win)
            compare(part(win, "sizeValue").text, App.formatSize(0) + " · 0쪽")
            compare(part(win, "encryptionValue").text, "없음")
            compare(part(win, "pathValue").text, "")
            compare(part(win, "fTitle").text, "")
            verify(!part(win, "applyButton").enabled)
            win.metadataDialog.close()
        }

        // Apply goes to the document the dialog was opened on, though
        // another tab became current meanwhile.
        function test_appliesToItsDocument() {
            const win = openWindow(infoPdf("first.pdf", "0 0 595 842", "/Title (First)"))
            const first = win.doc
            openDialog(win)
            verify(App.openPath(infoPdf("second.pdf", "0 0 595 842", "/Title (Second)")))
            compare(App.currentIndex, 1)
            part(win, "fTitle").text = "Changed"
            mouseClick(part(win, "applyButton"))
            compare(first.metadata().title, "Changed")
            compare(App.current.metadata().title, "Second")
            verify(!App.current.modified)
        }

        // Markup in the file's entries is shown as it is written and
        // fetches nothing; the probe shows the server logs what it is asked.
        function test_producerMarkupFetchesNothing() {
            const port = harness.startWebServer()
            verify(port > 0)
            const markup = "<img src=\"http://127.0.0.1:" + port + "/x.png\">"
            const win = openWindow(infoPdf("markup.pdf", "0 0 595 842",
                                           "/Producer (" + markup + ") /Title (<b>bold</b>)"))
            openDialog(win)
            compare(part(win, "makersValue").text, markup)
            compare(part(win, "fTitle").text, "<b>bold</b>")
            wait(300)
            harness.runTool("python3", ["-c", "import urllib.request\ntry: urllib.request.urlopen("
                                        + "'http://127.0.0.1:" + port + "/probe.png')\nexcept Exception: pass"])
            tryVerify(() => harness.webServerLog().indexOf("/probe.png") >= 0)
            verify(harness.webServerLog().indexOf("/x.png") < 0, harness.webServerLog())
            compare(part(win, "makersValue").textFormat, Text.PlainText)
        }

        // Its document's tab closing closes the dialog with no script error.
        function test_closesWithItsTab() {
            const win = openWindow(harness.writeNumberedPdf("closing.pdf", 2, "page"))
            const dialog = openDialog(win)
            App.closeDocument(0, true)
            tryVerify(() => !dialog.visible)
        }
    }
}

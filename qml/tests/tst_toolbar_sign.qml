import QtQuick
import QtTest
import Kestrel

// The Sign, Protect, Convert and Tools rows of the context toolbar in the
// real window, on corpus files and files written for the test; what they
// write is read back with qpdf and poppler's tools.
Item {
    id: root

    width: 400
    height: 300

    // Title, author, subject and keywords all set, on two pages.
    readonly property string infoFile: harness.corpusFile("openpreserve/govdocs1-error-pdfs/error_set_1/436857.pdf")
    // Opened with the user password "baz".
    readonly property string lockedFile: harness.corpusFile("pdfminer/encryption/rc4-128.pdf")

    Component {
        id: mainWindow

        Main {}
    }

    // Reads the clipboard's text.
    TextEdit {
        id: clipboardReader

        visible: false
    }

    SignalSpy {
        id: saveFinished

        target: App
        signalName: "saveFinished"
    }

    KestrelTestCase {
        name: "ToolbarSign"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.language = "ko"
            harness.removeSetting("signName")
            saveFinished.clear()
            for (const url of App.savedPictures())
                App.forgetPicture(url)
        }

        // A shown window on the file in the mode, its view laid out.
        function openWindow(path, mode, password) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1400
            win.visible = true
            verify(App.openPath(path, password ? password : ""))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            win.mode = mode
            tryVerify(() => rowOf(win) !== null && rowOf(win).opacity === 1)
            return win
        }

        function rowOf(win) {
            return findChild(win, "toolbarRow").item
        }

        function button(win, name) {
            const found = findChild(rowOf(win), name)
            verify(found, name)
            return found
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function clipboard() {
            clipboardReader.text = ""
            clipboardReader.paste()
            return clipboardReader.text
        }

        // The document saved to a fresh file of the test folder.
        function savedCopy(win, name) {
            const path = harness.freshPath(name)
            verify(App.saveCurrentAs(App.fileUrl(path), {}))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            saveFinished.clear()
            return path
        }

        // The visible children of a row in order, separators as "|".
        function shape(row) {
            const parts = []
            for (let i = 0; i < row.children.length; ++i) {
                const child = row.children[i]
                if (child.visible)
                    parts.push(child.isSep === true ? "|" : child.objectName)
            }
            return parts
        }

        // ---- Separators

        // Only the controls that work now are there, each group apart from
        // the next by one separator and none at either end.
        function test_rowsHoldTheirControls_data() {
            return [
                {tag: "sign", mode: "sign",
                 shape: ["drawSignatureButton", "typeSignatureButton", "imageSignatureButton", "sealButton",
                         "restampTool", "|", "certificateSignButton", "sealAllButton", "|", "dateStampButton",
                         "nameStampButton"]},
                {tag: "protect", mode: "protect",
                 shape: ["setPasswordButton", "removePasswordButton", "|", "redactTool", "redactTextButton", "applyRedactionsButton", "|",
                         "privacyButton", "sanitizeButton", "clearInfoButton"]},
                {tag: "convert, a PDF", mode: "convert",
                 shape: ["wordButton", "textButton", "htmlButton", "pngButton", "jpgButton", "|", "ocrButton", "|",
                         "compressButton", "mergeButton", "imagesToPdfButton", "officeButton", "extractImagesButton",
                         "compareButton", "|", "excelButton", "powerPointButton", "pdfaButton", "printPdfButton",
                         "grayscaleButton", "bookletButton"]},
                {tag: "tools", mode: "tools",
                 shape: ["watermarkButton", "pageNumbersButton", "headerFooterButton", "batesButton", "mergeButton",
                         "compareButton", "extractImagesButton", "measureTool", "nupButton", "autoLinkButton",
                         "commentsExportButton", "|", "scanFixButton", "autoBookmarksButton", "batchButton", "qrButton",
                         "|", "propertiesButton", "repairButton", "printButton",
                         "copyPageTextButton", "snapshotTool", "ocrAreaTool"]},
            ]
        }

        function test_rowsHoldTheirControls(data) {
            const win = openWindow(root.infoFile, data.mode)
            compare(shape(rowOf(win)), data.shape)
        }

        // The buttons that open a chooser of the window or its question.
        function test_buttonsOpen_data() {
            return [
                {tag: "office files", mode: "convert", button: "officeButton", chooser: "officeDialog"},
                {tag: "compare from Convert", mode: "convert", button: "compareButton", chooser: "compareDialog"},
                {tag: "compare from Tools", mode: "tools", button: "compareButton", chooser: "compareDialog"},
                {tag: "booklet", mode: "convert", button: "bookletButton", chooser: "bookletDialog"},
                {tag: "comment list", mode: "tools", button: "commentsExportButton", chooser: "commentsExportDialog"},
                {tag: "QR code", mode: "tools", button: "qrButton"},
            ]
        }

        function test_buttonsOpen(data) {
            const win = openWindow(root.infoFile, data.mode)
            mouseClick(button(win, data.button))
            if (data.chooser) {
                const chooser = win[data.chooser]
                const shown = chooser.visible
                chooser.reject()
                verify(shown)
            } else {
                const field = findChild(win.contentItem.parent, "inputField")
                verify(field && field.visible)
                compare(field.text, "https://")
            }
        }

        // A picture document offers to be saved as a PDF file, through the
        // save-as chooser; a PDF file does not.
        function test_pictureDocumentSavesAsPdf() {
            const win = openWindow(harness.copyFile(root.infoFile, "picture.pdf"), "convert")
            const exports = ["wordButton", "textButton", "htmlButton", "pngButton", "jpgButton", "|", "ocrButton", "|"]
            const copies = ["excelButton", "powerPointButton", "pdfaButton", "printPdfButton", "grayscaleButton",
                            "bookletButton"]
            const files = ["compressButton", "mergeButton", "imagesToPdfButton", "officeButton", "extractImagesButton",
                           "compareButton", "|"]
            compare(shape(rowOf(win)), exports.concat(files, copies))
            verify(harness.reopenAsPicture(win.doc, "scan.png"))
            tryVerify(() => !win.doc.isPdf)
            tryCompare(win, "mode", "convert")
            tryVerify(() => shape(rowOf(win)).length === 22)
            compare(shape(rowOf(win)), exports.concat(files, copies, ["saveAsPdfButton"]))
            // The archive copy is made of any document, the print copy of a
            // PDF only.
            verify(button(win, "pdfaButton").enabled)
            verify(!button(win, "printPdfButton").enabled)
            verify(!button(win, "grayscaleButton").enabled)
            mouseClick(button(win, "saveAsPdfButton"))
            const shown = win.saveAsDialog.visible
            win.saveAsDialog.reject()
            verify(shown)
        }

        // ---- Sign: date and name stamps

        function test_stamps_data() {
            const today = Qt.formatDate(new Date(), "yyyy. MM. dd.")
            return [
                {tag: "date", button: "dateStampButton", text: today, color: "#16181D"},
                {tag: "date in the text colour", button: "dateStampButton", text: today, color: "#0A8F3C"},
                {tag: "stored name", button: "nameStampButton", stored: "김서명", text: "김서명", color: "#0A8F3C"},
                {tag: "no stored name", button: "nameStampButton", text: App.userName, color: "#0A8F3C"},
            ]
        }

        // The stamp is placed centred on the click, 160 points wide and as
        // tall as its picture is for that width; the saved file holds the
        // very picture the stamp maker makes of the expected text, drawn in
        // the text colour.
        function test_stamps(data) {
            if (data.stored !== undefined)
                App.setSetting("signName", data.stored)
            const win = openWindow(harness.writePagesPdf("blank.pdf", 1), "sign")
            win.textColor = data.color
            const placeAt = (x, y) => {
                compare(win.view.tool, "place")
                const spot = win.view.pageRectToView(0, Qt.rect(x, y, 0, 0))
                mouseClick(win.view, spot.x, spot.y)
                tryCompare(win.view, "tool", "select")
                compare(win.view.selectedAnnot.contents, "스탬프")
                return win.view.selectedAnnot.rect
            }
            mouseClick(button(win, data.button))
            const rect = placeAt(250, 300)
            findChild(win, "stampMaker").makeText(data.text, data.color)
            placeAt(250, 120)

            const saved = savedCopy(win, "stamped.pdf")
            // page, num, type, width, height, …; the masks left out.
            const images = harness.runTool("pdfimages", ["-list", saved]).split("\n")
                .map(l => l.trim().split(/\s+/)).filter(c => c[2] === "image")
            compare(images.length, 2)
            const width = Number(images[0][3])
            const height = Number(images[0][4])
            fuzzyCompare(rect.width, 160, 0.01)
            fuzzyCompare(rect.height, 160 * height / width, 0.01)
            // The click lands on a whole view pixel.
            fuzzyCompare(rect.x + rect.width / 2, 250, 0.5)
            fuzzyCompare(rect.y + rect.height / 2, 300, 0.5)

            const prefix = harness.freshPath("stamp")
            harness.runTool("pdfimages", ["-png", saved, prefix])
            compare(harness.sha256(prefix + "-000.png"), harness.sha256(prefix + "-002.png"))
            verify(harness.pixelsNear(prefix + "-000.png", data.color) > 50)
        }

        // ---- Sign: signatures, seals and certificates

        // Each opens its dialog; the signature dialog on the tab of the
        // button, with no spot, so what is made there is placed where the
        // user clicks next.
        function test_signButtonsOpen_data() {
            return [
                {tag: "draw", mode: "sign", button: "drawSignatureButton", text: "서명 그리기", dialog: "signatureDialog",
                 tab: 0},
                {tag: "type", mode: "sign", button: "typeSignatureButton", text: "서명 입력", dialog: "signatureDialog",
                 tab: 1},
                {tag: "picture", mode: "sign", button: "imageSignatureButton", text: "이미지 서명",
                 dialog: "signatureDialog", tab: 2},
                {tag: "seal", mode: "sign", button: "sealButton", text: "도장", dialog: "signatureDialog", tab: 3},
                {tag: "certificate", mode: "sign", button: "certificateSignButton", text: "인증서 서명",
                 tip: "인증서로 위변조를 막는 디지털 서명", dialog: "digitalSignDialog"},
                {tag: "tally seal", mode: "sign", button: "sealAllButton", text: "간인 · 모든 쪽",
                 tip: "여러 쪽에 한 번에 도장을 찍습니다", dialog: "sealAllDialog"},
                {tag: "from the Forms row", mode: "forms", button: "formSignatureButton", text: "서명",
                 dialog: "signatureDialog", tab: 0},
            ]
        }

        function test_signButtonsOpen(data) {
            const win = openWindow(harness.writePagesPdf("sign.pdf", 1), data.mode)
            const control = button(win, data.button)
            compare(control.text, data.text)
            compare(control.Accessible.name, data.text)
            if (data.tip)
                compare(control.tip, data.tip)
            mouseClick(control)
            const dialog = findChild(win, data.dialog)
            verify(dialog, data.dialog)
            tryVerify(() => dialog.visible)
            if (data.tab !== undefined) {
                compare(dialog.tab, data.tab)
                compare(dialog.target, null)
            }
            dialog.close()
        }

        // The erase tool under its own name, with its hint while it is on.
        function test_restampTool() {
            const win = openWindow(harness.writePagesPdf("restamp.pdf", 1), "sign")
            const tool = button(win, "restampTool")
            compare(tool.text, "지우고 다시 찍기")
            compare(tool.tip, "기존 도장과 (인) 글자를 드래그해 지운 뒤, 그 자리에 새 도장을 넣습니다")
            const hint = button(win, "restampHint")
            verify(!hint.visible)
            mouseClick(tool)
            compare(win.tool, "erase")
            verify(hint.visible)
            compare(hint.text, "지울 도장과 (인) 글자를 드래그해서 감싸 주세요")
            mouseClick(tool)
            compare(win.tool, "select")
            verify(!hint.visible)
        }

        // The pictures placed last follow the dialog's list after a
        // separator; one is armed for placing with a click, and its remove
        // button, shown on hover, drops it from the list.
        function test_savedSignatures() {
            const win = openWindow(harness.writePagesPdf("saved.pdf", 1), "sign")
            tryVerify(() => win.signatureDialog !== null)
            for (const color of ["#C00000", "#0000C0"])
                win.signatureDialog.remember(App.fileUrl(harness.writePicture(color.slice(1) + ".png", 120, 60, color))
                                             .toString())
            const row = rowOf(win)
            tryCompare(row, "saved", win.signatureDialog.saved)
            tryVerify(() => shape(row).length === 13)
            compare(shape(row).slice(-2), ["|", "savedSignatures"])
            const newest = findChild(row, "savedSignature0")
            compare(newest.modelData, win.signatureDialog.saved[0])
            compare(newest.Accessible.name, "저장한 서명·도장 1")
            compare(newest.implicitWidth, 76)
            compare(newest.implicitHeight, 32)
            mouseClick(newest)
            compare(win.view.tool, "place")

            const older = findChild(row, "savedSignature1")
            const remove = findChild(older, "forgetSavedSignature")
            verify(!remove.visible)
            mouseMove(older, older.width / 2, older.height / 2)
            tryVerify(() => remove.visible)
            compare(remove.tip, "저장된 서명·도장 삭제")
            const kept = win.signatureDialog.saved[0]
            mouseClick(remove)
            compare(win.signatureDialog.saved, [kept])
            compare(App.savedPictures(), [kept])
            tryVerify(() => findChild(row, "savedSignature1") === null)
        }

        // A name cleared on purpose is not stamped: the typing tab of the
        // signature dialog asks for one, and nothing is armed.
        function test_nameButtonWithAClearedName() {
            App.setSetting("signName", "")
            const win = openWindow(harness.writePagesPdf("noname.pdf", 1), "sign")
            mouseClick(button(win, "nameStampButton"))
            const dialog = findChild(win, "signatureDialog")
            verify(dialog)
            tryVerify(() => dialog.visible)
            compare(dialog.tab, 1)
            compare(win.view.tool, "select")
            dialog.close()
        }

        function test_dateText_data() {
            return [
                {tag: "first of October", day: new Date(2026, 9, 1), text: "2026. 10. 01."},
                {tag: "last day of a year", day: new Date(2030, 11, 31), text: "2030. 12. 31."},
            ]
        }

        function test_dateText(data) {
            const win = openWindow(harness.writePagesPdf("blank.pdf", 1), "sign")
            compare(rowOf(win).dateText(data.day), data.text)
        }

        // ---- Protect

        // Only an encrypted document has a password to remove.
        function test_removePasswordNeedsEncryption_data() {
            return [
                {tag: "plain", file: "info", enabled: false},
                {tag: "encrypted", file: "locked", enabled: true},
            ]
        }

        function test_removePasswordNeedsEncryption(data) {
            const win = data.file === "locked" ? openWindow(harness.copyFile(root.lockedFile, "locked.pdf"), "protect", "baz")
                                               : openWindow(root.infoFile, "protect")
            compare(button(win, "removePasswordButton").enabled, data.enabled)
        }

        // The proposed name carries the suffix of the language; the copy
        // written there opens without a password.
        function test_removePassword_data() {
            return [
                {tag: "Korean", language: "ko", suffix: "_암호해제"},
                {tag: "English", language: "en", suffix: "_unlocked"},
            ]
        }

        function test_removePassword(data) {
            const locked = harness.copyFile(root.lockedFile, "locked.pdf")
            const win = openWindow(locked, "protect", "baz")
            verify(win.doc.encrypted)
            App.language = data.language
            mouseClick(button(win, "removePasswordButton"))
            const dialog = win.saveAsDialog
            verify(dialog.visible)
            const proposed = locked.replace(/\.pdf$/, data.suffix + ".pdf")
            compare(dialog.selectedFile.toString(), App.fileUrl(proposed).toString())
            dialog.accepted()
            dialog.reject()
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            compare(harness.runTool("qpdf", ["--show-encryption", proposed]).trim(), "File is not encrypted")
            compare(harness.runTool("pdftotext", [proposed, "-"]).trim(),
                    harness.runTool("pdftotext", ["-upw", "baz", root.lockedFile, "-"]).trim())
        }

        // Redacting selected text waits for a selection; the selection's
        // marks are counted by the apply button's confirmation.
        function test_redactionControls() {
            const win = openWindow(harness.writeNumberedPdf("marks.pdf", 2), "protect")
            const redactText = button(win, "redactTextButton")
            verify(!redactText.enabled)
            mouseClick(button(win, "applyRedactionsButton"))
            compare(toastOf(win).message, "적용할 가리기 표시가 없습니다. 먼저 영역이나 텍스트를 표시하세요.")
            verify(!findChild(win, "redactConfirm").visible)

            win.view.selectAllOnPage(0)
            tryVerify(() => redactText.enabled)
            mouseClick(redactText)
            verify(!win.view.hasSelection)
            verify(!redactText.enabled)
            compare(win.doc.redaction.redactionCount(), 1)
            mouseClick(button(win, "applyRedactionsButton"))
            const confirm = findChild(win, "redactConfirm")
            verify(confirm.visible)
            compare(confirm.count, 1)
            confirm.close()
            tryCompare(confirm, "visible", false)

            const tool = button(win, "redactTool")
            mouseClick(tool)
            compare(win.tool, "redact")
            verify(tool.checked)
            mouseClick(tool)
            compare(win.tool, "select")
        }

        // Each opens its dialog, built on the spot when not yet loaded.
        function test_protectDialogs_data() {
            return [
                {tag: "personal data", button: "privacyButton", dialog: "privacyDialog"},
                {tag: "hidden information", button: "sanitizeButton", dialog: "sanitizeDlg"},
            ]
        }

        function test_protectDialogs(data) {
            const win = openWindow(root.infoFile, "protect")
            mouseClick(button(win, data.button))
            const dialog = findChild(win, data.dialog)
            verify(dialog, data.dialog)
            verify(dialog.visible)
            dialog.close()
        }

        // The toast's undo brings the four entries back; cleared again and
        // saved, they are gone and the rest of the information stays.
        function test_clearDocumentInfo() {
            const win = openWindow(harness.copyFile(root.infoFile, "info.pdf"), "protect")
            const title = "NAvigating the Main Menu Quick Clicks, Department of Veterans Affairs"
            compare(win.doc.metadata().title, title)
            mouseClick(button(win, "clearInfoButton"))
            const toast = toastOf(win)
            compare(toast.message, "제목, 작성자, 주제, 키워드를 지웠습니다. 저장하면 반영됩니다.")
            compare(toast.actionText, "되돌리기")
            compare(win.doc.undoLabel, "문서 정보 변경")
            compare(win.doc.metadata().title, "")
            toast.action()
            compare(win.doc.metadata().title, title)

            mouseClick(button(win, "clearInfoButton"))
            const info = harness.runTool("pdfinfo", [savedCopy(win, "cleared.pdf")])
            for (const key of ["Title", "Author", "Subject", "Keywords"])
                verify(!new RegExp("^" + key + ":", "m").test(info), key + "\n" + info)
            verify(/^Creator:\s+Acrobat PDFMaker 7\.0\.7 for Word$/m.test(info), info)
        }

        // A file changed on disk under the document cannot give its
        // information any more: the toast says so and nothing changes.
        function test_clearDocumentInfoThatFails() {
            const path = harness.writeDistantInfoPdf("far.pdf")
            const win = openWindow(path, "protect")
            verify(harness.writeFile("far.pdf", "%PDF-1.7 something else entirely") !== "")
            mouseClick(button(win, "clearInfoButton"))
            const toast = toastOf(win)
            verify(toast.message.indexOf("the file changed on disk") >= 0, toast.message)
            compare(toast.actionText, "")
            verify(!win.doc.modified)
            verify(!win.doc.canUndo)
        }

        // ---- Tools: links made from printed addresses

        // The addresses become links, found on the worker, with undo; the
        // saved file holds them; a second run finds nothing new.
        function test_autoLink() {
            const win = openWindow(harness.writeTextPdf("addresses.pdf", ["Visit www.example.com.",
                                                                          "Mail kim@example.org, please"]), "tools")
            const linkButton = button(win, "autoLinkButton")
            compare(linkButton.tip, "웹 주소를 링크로 만들기")
            compare(linkButton.iconName, "link")
            verify(linkButton.compact)
            mouseClick(linkButton)
            const toast = toastOf(win)
            tryCompare(toast, "message", "웹 주소 2개를 링크로 만들었습니다")
            compare(toast.actionText, "되돌리기")
            const saved = harness.runTool("qpdf", ["--json", "--json-key=qpdf", savedCopy(win, "linked.pdf")])
            verify(saved.indexOf("\"/URI\": \"u:https://www.example.com\"") >= 0, saved)
            verify(saved.indexOf("\"/URI\": \"u:mailto:kim@example.org\"") >= 0, saved)
            mouseClick(linkButton)
            tryCompare(toast, "message", "링크로 만들 새 웹 주소가 없습니다")
            compare(toast.actionText, "")
        }

        function test_autoLinkNeedsAPdf() {
            const win = openWindow(harness.writeTextPdf("picture.pdf", ["www.example.com"]), "tools")
            verify(harness.reopenAsPicture(win.doc, "scan.png"))
            tryVerify(() => !win.doc.isPdf)
            verify(!button(win, "autoLinkButton").enabled)
        }

        // ---- Tools: the current page's text

        function test_copyPageText_data() {
            return [
                {tag: "page with text", page: 0, clipboard: "Kestrel words", toast: "현재 쪽의 텍스트를 복사했습니다"},
                {tag: "page without text", page: 1, clipboard: "before", toast: "이 쪽에는 복사할 텍스트가 없습니다"},
            ]
        }

        function test_copyPageText(data) {
            const win = openWindow(harness.writeTextPdf("texts.pdf", ["Kestrel words", ""]), "tools")
            win.view.goToPage(data.page, -1, false)
            tryCompare(win.view, "currentPage", data.page)
            App.copyText("before")
            mouseClick(button(win, "copyPageTextButton"))
            compare(clipboard().trim(), data.clipboard)
            compare(toastOf(win).message, data.toast)
            verify(!win.view.hasSelection)
        }

        function test_copyPageTextInEnglish() {
            const win = openWindow(harness.writeTextPdf("empty.pdf", [""]), "tools")
            App.language = "en"
            mouseClick(button(win, "copyPageTextButton"))
            compare(toastOf(win).message, "This page has no text to copy.")
        }
    }
}

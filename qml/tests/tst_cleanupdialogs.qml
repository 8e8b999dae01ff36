import QtQuick
import QtTest
import Kestrel

// The clean-up dialogs in the real window on the real App and save worker:
// the clean copy written from a corpus file and from files written for the
// test, read back with qpdf and poppler's tools.
Item {
    id: root

    width: 400
    height: 300

    // Title, author, subject and keywords all set.
    readonly property string infoFile: harness.corpusFile("openpreserve/govdocs1-error-pdfs/error_set_1/436857.pdf")
    readonly property string otherFile: harness.corpusFile("pdf20examples/Simple_PDF_2.0_file.pdf")

    Component {
        id: mainWindow

        Main {}
    }

    SignalSpy {
        id: saveFinished

        target: App
        signalName: "saveFinished"
    }

    SignalSpy {
        id: toolFinished

        target: App.tools
        signalName: "finished"
    }

    KestrelTestCase {
        name: "CleanupDialogs"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
            tryVerify(() => !App.tools.busy, 20000)
            toolFinished.clear()
        }

        // A shown window on the file, its clean-up dialogs built.
        function openWindow(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => win.cleanup !== null)
            return win
        }

        function part(win, name) {
            const found = findChild(win.cleanup.sanitizeDlg.contentItem, name)
            verify(found, name)
            return found
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function openSanitize(win) {
            win.cleanup.openSanitize()
            tryCompare(win.cleanup.sanitizeDlg, "opened", true)
        }

        // The option dialog's "깨끗한 사본 저장", then the file chosen.
        function saveTo(win, path) {
            mouseClick(part(win, "sanitizeButton"))
            const chooser = win.cleanup.sanitizeSave
            verify(chooser.visible)
            chooser.selectedFile = App.fileUrl(path)
            chooser.accepted()
            chooser.close()
        }

        // The first page's annotations, as qpdf reads the file.
        function annotationCount(path) {
            const json = JSON.parse(harness.runTool("qpdf", ["--json=2", "--json-key=pages", "--json-key=qpdf", path]))
            const objects = json.qpdf[1]
            const resolve = value => typeof value === "string" && objects["obj:" + value] ? objects["obj:" + value].value
                                                                                            : value
            const annots = resolve(resolve(json.pages[0].object)["/Annots"])
            return annots ? annots.length : 0
        }

        function written(path) {
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            verify(App.fileExists(path))
        }

        // What the copy loses, the two switches at their first defaults, and
        // the values the user gave kept for the next opening.
        function test_optionDialog() {
            const win = openWindow(root.otherFile)
            openSanitize(win)
            const dialog = win.cleanup.sanitizeDlg
            compare(dialog.title, "숨은 정보 완전 제거")
            compare(dialog.iconName, "shield-check")
            compare(dialog.dialogWidth, 500)
            const losses = part(win, "sanitizeLosses")
            compare(losses.children.length, 5)
            compare(losses.children[4].text, "보이지 않는 내용 스트림 명령")
            verify(part(win, "sAttach").checked)
            verify(!part(win, "sComments").checked)
            mouseClick(part(win, "sComments"))
            mouseClick(part(win, "sanitizeCancelButton"))
            tryCompare(dialog, "visible", false)
            verify(!win.cleanup.sanitizeSave.visible)
            openSanitize(win)
            verify(part(win, "sComments").checked)
            dialog.close()
        }

        // The name proposed beside the document; the copy written there has
        // no document information left, and the document shows the copy.
        function test_cleanCopyOfACorpusFile() {
            const source = harness.copyFile(root.infoFile, "report.pdf")
            const win = openWindow(source)
            verify(/^Title:/m.test(harness.runTool("pdfinfo", [source])))
            openSanitize(win)
            mouseClick(part(win, "sanitizeButton"))
            const chooser = win.cleanup.sanitizeSave
            verify(chooser.visible)
            compare(chooser.title, "깨끗한 사본 저장")
            compare(chooser.selectedFile.toString(), App.fileUrl(source.replace(/\.pdf$/, "_정리.pdf")).toString())
            chooser.reject()

            const target = harness.freshPath("clean.pdf")
            openSanitize(win)
            saveTo(win, target)
            written(target)
            compare(win.doc.filePath, target)
            compare(toastOf(win).message, "숨은 정보를 지운 사본을 저장하고 열었습니다")
            const trailer = JSON.parse(harness.runTool("qpdf", ["--json=2", "--json-key=qpdf", target])).qpdf[1].trailer.value
            verify(trailer["/Info"] === undefined, JSON.stringify(trailer))
            for (const key of ["Title", "Author", "Subject", "Keywords"])
                verify(!new RegExp("^" + key + ":", "m").test(harness.runTool("pdfinfo", [target])), key)
            compare(win.doc.metadata().title, "")
        }

        // The switches reach the copy: comments and attachments each go only
        // when their switch is on.
        function test_switchesChooseWhatGoes_data() {
            return [
                {tag: "defaults", comments: false, attachments: true},
                {tag: "comments, not attachments", comments: true, attachments: false},
            ]
        }

        function test_switchesChooseWhatGoes(data) {
            const source = harness.writeObjectsPdf("parts.pdf", [
                "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(note.txt) 5 0 R] >> >> >>",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [4 0 R] >>",
                "<< /Type /Annot /Subtype /Text /Rect [100 700 120 720] /Contents (hello) >>",
                "<< /Type /Filespec /F (note.txt) /UF (note.txt) /EF << /F 6 0 R >> >>",
                "<< /Type /EmbeddedFile /Length 5 >>\nstream\nhello\nendstream"])
            const win = openWindow(source)
            openSanitize(win)
            const attach = part(win, "sAttach")
            const comments = part(win, "sComments")
            if (attach.checked !== data.attachments)
                mouseClick(attach)
            if (comments.checked !== data.comments)
                mouseClick(comments)
            const target = harness.freshPath("parts_clean.pdf")
            saveTo(win, target)
            written(target)
            compare(annotationCount(target), data.comments ? 0 : 1)
            const attached = harness.runTool("qpdf", ["--list-attachments", target])
            compare(/note\.txt/.test(attached), !data.attachments, attached)
        }

        // Marks still waiting are applied first, with the user's consent:
        // cancelling writes nothing and keeps the marks; agreeing applies
        // them, and only then is the file asked for, so the copy no longer
        // holds the text they covered.
        function test_pendingMarksFirst() {
            const source = harness.writeNumberedPdf("marked.pdf", 2, "Secret ")
            const win = openWindow(source)
            const doc = win.doc
            compare(doc.redaction.markFound([{page: 0, rect: Qt.rect(0, 0, 595, 842)}]), 1)
            const confirm = findChild(win, "redactConfirm")
            const chooser = win.cleanup.sanitizeSave

            openSanitize(win)
            mouseClick(part(win, "sanitizeButton"))
            tryCompare(confirm, "opened", true)
            compare(confirm.count, 1)
            verify(!chooser.visible)
            mouseClick(findChild(confirm.contentItem, "redactCancelButton"))
            tryCompare(confirm, "visible", false)
            verify(!chooser.visible)
            compare(doc.redaction.redactionCount(), 1)
            compare(saveFinished.count, 0)

            // The cancelled copy is forgotten: the confirmation opened on
            // its own applies the marks and asks for no file.
            win.applyRedactions()
            tryCompare(confirm, "opened", true)
            mouseClick(findChild(confirm.contentItem, "redactApplyButton"))
            compare(doc.redaction.redactionCount(), 0)
            verify(!chooser.visible)
            toastOf(win).action()
            compare(doc.redaction.redactionCount(), 1)
            tryCompare(confirm, "visible", false)

            openSanitize(win)
            mouseClick(part(win, "sanitizeButton"))
            tryCompare(confirm, "opened", true)
            mouseClick(findChild(confirm.contentItem, "redactApplyButton"))
            compare(doc.redaction.redactionCount(), 0)
            verify(chooser.visible)
            const target = harness.freshPath("marked_clean.pdf")
            chooser.selectedFile = App.fileUrl(target)
            chooser.accepted()
            chooser.close()
            written(target)
            const text = harness.runTool("pdftotext", [target, "-"])
            verify(text.indexOf("Secret 1") < 0, text)
            verify(text.indexOf("Secret 2") >= 0, text)
        }

        // A file open in another tab is refused with the window's toast and
        // left as it was; the document's own file may be written over once
        // the user agrees to replace it.
        function test_targets_data() {
            return [
                {tag: "another tab", target: "other", refused: true},
                {tag: "its own file", target: "own", refused: false},
            ]
        }

        function test_targets(data) {
            const other = harness.copyFile(root.otherFile, "other.pdf")
            const own = harness.copyFile(root.infoFile, "own.pdf")
            verify(App.openPath(other))
            const win = openWindow(own)
            compare(App.count, 2)
            const target = data.target === "other" ? other : own
            const before = harness.sha256(target)
            openSanitize(win)
            saveTo(win, target)
            const question = findChild(win, "questionDialog")
            if (data.refused) {
                compare(toastOf(win).message, "지금 열려 있는 파일에는 저장할 수 없습니다. 다른 이름을 고르세요.")
                verify(!question.visible)
                compare(saveFinished.count, 0)
                compare(harness.sha256(target), before)
                return
            }
            verify(question.visible)
            compare(saveFinished.count, 0)
            question.confirm()
            written(target)
            verify(harness.sha256(target) !== before)
            compare(win.doc.filePath, own)
            verify(!/^Title:/m.test(harness.runTool("pdfinfo", [own])))
        }

        // ---- The scan clean-up

        function scanPart(win, name) {
            const found = findChild(win.cleanup.scanDlg.contentItem, name)
            verify(found, name)
            return found
        }

        function openScanFix(win) {
            win.cleanup.openScanFix()
            tryCompare(win.cleanup.scanDlg, "opened", true)
        }

        // Two scans around a page of text.
        function scanFile(name) {
            return harness.writeScanPdf(name, [{scan: "First scanned page"},
                                               {text: "A page of text, long enough to keep"},
                                               {scan: "Second scanned page"}])
        }

        // The texts and first defaults; the values the user gave are there
        // at the next opening, and "취소" starts nothing.
        function test_scanDialog() {
            const win = openWindow(scanFile("scans.pdf"))
            openScanFix(win)
            const dialog = win.cleanup.scanDlg
            compare(dialog.title, "스캔 문서 보정")
            compare(dialog.subtitle, "비뚤어진 스캔을 바로 세우고, 누런 종이를 흰색으로, 흐린 글씨를 진하게 만듭니다.")
            compare(dialog.iconName, "scan")
            compare(dialog.dialogWidth, 480)
            const switches = [["scDeskew", "기울기 자동 바로잡기"], ["scClean", "배경을 희게, 글씨를 선명하게"],
                              ["scOnly", "글자가 없는 스캔 페이지만 (일반 문서 쪽은 그대로)"]]
            for (const [name, text] of switches) {
                compare(scanPart(win, name).text, text)
                verify(scanPart(win, name).checked, name)
            }
            const scope = scanPart(win, "scScope")
            compare(scope.currentIndex, 0)
            compare(scope.model, ["모든 쪽", "현재 쪽만"])
            compare(scope.width, 180)
            compare(scope.Accessible.name, "범위")
            compare(scanPart(win, "scanNote").text, "보정한 쪽은 선명한 이미지로 바뀝니다. 되돌리기로 원래대로 돌릴 수 있습니다.")
            compare(scanPart(win, "scanButton").text, "보정하기")

            mouseClick(scanPart(win, "scDeskew"))
            scope.currentIndex = 1
            scope.activated(1)
            mouseClick(scanPart(win, "scanCancelButton"))
            tryCompare(dialog, "visible", false)
            openScanFix(win)
            verify(!scanPart(win, "scDeskew").checked)
            verify(scanPart(win, "scClean").checked)
            compare(scanPart(win, "scScope").currentIndex, 1)
            dialog.close()
            tryCompare(dialog, "visible", false)
            wait(50)
            verify(!App.tools.busy)
            compare(toolFinished.count, 0)
        }

        // "현재 쪽만" is the view's current page from 0; "모든 쪽" the empty list.
        function test_scanRange() {
            const win = openWindow(scanFile("range.pdf"))
            const scope = findChild(win.cleanup.scanDlg.contentItem, "scScope")
            scope.currentIndex = 0
            compare(win.cleanup.scanPages(), [])
            scope.currentIndex = 1
            win.view.goToPage(2, -1, false)
            tryCompare(win.view, "currentPage", 2)
            compare(win.cleanup.scanPages(), [2])
            scope.currentIndex = 0
        }

        // Every page has text: the job's end is the reason alone, without
        // an undo, and nothing changed.
        function test_scanFixWithoutScans() {
            const win = openWindow(harness.writeTextPdf("text.pdf", ["A page of text, long enough to keep"]))
            openScanFix(win)
            mouseClick(scanPart(win, "scanButton"))
            tryCompare(toolFinished, "count", 1, 20000)
            compare(toolFinished.signalArguments[0][0], false)
            compare(toastOf(win).message, "보정할 스캔 페이지가 없습니다.")
            compare(toastOf(win).actionText, "")
            verify(!win.doc.canUndo)
        }

        // The job runs behind the progress dialog; its end offers the undo,
        // which takes every enhanced page back in one step on the document
        // that was changed, though another one is current by then.
        function test_scanFixAndUndo() {
            const win = openWindow(scanFile("fix.pdf"))
            const doc = win.doc
            openScanFix(win)
            mouseClick(scanPart(win, "scanButton"))
            const progress = findChild(win, "progressDialog")
            verify(progress.visible)
            tryCompare(toolFinished, "count", 1, 60000)
            tryCompare(progress, "visible", false)
            compare(toastOf(win).message, "2개 쪽을 보정했습니다")
            compare(toastOf(win).actionText, "되돌리기")
            compare(doc.undoLabel, "스캔 보정")
            compare(doc.undoPosition(), 1)
            const undo = toastOf(win).action

            verify(App.openPath(root.otherFile))
            tryVerify(() => win.doc !== doc)
            undo()
            compare(doc.undoPosition(), 0)
            verify(!doc.canUndo)
        }

        // Asked for while another job runs: refused with the window's
        // toast, and the running job's end is still told as every job's is
        // (here without an undo), not as this request's.
        function test_scanFixWhileAnotherJobRuns() {
            const pages = []
            for (let i = 1; i <= 60; ++i)
                pages.push({scan: "Scanned page " + i})
            const win = openWindow(harness.writeScanPdf("many.pdf", pages))
            App.tools.enhanceScans(win.doc, [], false, false, true)
            verify(App.tools.busy)
            openScanFix(win)
            mouseClick(scanPart(win, "scanButton"))
            compare(toastOf(win).message, "다른 작업이 진행 중입니다. 끝난 뒤 다시 시도하세요.")
            verify(App.tools.busy)
            tryCompare(toolFinished, "count", 1, 60000)
            compare(toastOf(win).message, "60개 쪽을 보정했습니다")
            compare(toastOf(win).actionText, "")
            compare(win.toolEnding, null)
        }

        // ---- The batch

        function batchPart(win, name) {
            const found = findChild(win.cleanup.batchDlg.contentItem, name)
            verify(found, name)
            return found
        }

        // The files chosen in the batch's first chooser; its dialog follows.
        function chooseBatchFiles(win, paths) {
            win.cleanup.openBatch()
            const chooser = win.cleanup.batchFiles
            verify(chooser.visible)
            chooser.setChosen(paths)
            chooser.accepted()
            chooser.close()
            tryCompare(win.cleanup.batchDlg, "opened", true)
        }

        function batchFolderOf(win) {
            const path = harness.freshPath("batch-probe")
            return path.substring(0, path.lastIndexOf("/"))
        }

        // The chooser, the dialog at its first defaults with the count of
        // files chosen, and the values the user gave kept for the next
        // batch, whose new choice changes the count.
        function test_batchDialog() {
            const win = openWindow(root.otherFile)
            const chooser = win.cleanup.batchFiles
            compare(chooser.title, "한꺼번에 처리할 PDF 선택")
            compare(chooser.nameFilters, ["PDF 문서 (*.pdf)"])
            compare(win.cleanup.batchFolder.title, "처리한 파일을 저장할 폴더")
            chooseBatchFiles(win, [harness.writeNumberedPdf("a.pdf", 1), harness.writeNumberedPdf("b.pdf", 1)])
            const dialog = win.cleanup.batchDlg
            compare(dialog.title, "여러 파일 일괄 처리")
            compare(dialog.subtitle, "PDF 2개에 같은 작업을 한 번에 합니다. 원본은 그대로 두고 새 파일로 저장합니다.")
            compare(dialog.iconName, "files")
            compare(dialog.dialogWidth, 520)
            const switches = [["bCompress", "용량 줄이기", true], ["bGray", "흑백으로", false],
                              ["bNumbers", "페이지 번호", false], ["bMeta", "문서 정보 지우기", false]]
            for (const [name, text, on] of switches) {
                compare(batchPart(win, name).text, text)
                compare(batchPart(win, name).checked, on, name)
            }
            compare(batchPart(win, "bWatermark").text, "")
            compare(batchPart(win, "bWatermark").placeholderText, "예: 대외비")
            compare(batchPart(win, "bPassword").text, "")
            compare(batchPart(win, "bPassword").echoMode, TextInput.Password)
            compare(batchPart(win, "bSuffix").text, "_처리")
            compare(batchPart(win, "batchButton").text, "저장 폴더 선택 후 시작")

            mouseClick(batchPart(win, "bGray"))
            mouseClick(batchPart(win, "bCompress"))
            batchPart(win, "bWatermark").text = "대외비"
            batchPart(win, "bSuffix").text = "_사본"
            mouseClick(batchPart(win, "batchCancelButton"))
            tryCompare(dialog, "visible", false)
            verify(!win.cleanup.batchFolder.visible)

            chooseBatchFiles(win, [harness.writeNumberedPdf("c.pdf", 1), harness.writeNumberedPdf("d.pdf", 1),
                                   harness.writeNumberedPdf("e.pdf", 1)])
            compare(dialog.subtitle, "PDF 3개에 같은 작업을 한 번에 합니다. 원본은 그대로 두고 새 파일로 저장합니다.")
            verify(batchPart(win, "bGray").checked)
            verify(!batchPart(win, "bCompress").checked)
            compare(batchPart(win, "bWatermark").text, "대외비")
            compare(batchPart(win, "bSuffix").text, "_사본")
            dialog.close()
        }

        function test_batchCancelled_data() {
            return [{tag: "file chooser", step: 0}, {tag: "option dialog", step: 1}, {tag: "folder chooser", step: 2}]
        }

        // Whichever step is cancelled, nothing starts and nothing more opens.
        function test_batchCancelled(data) {
            const win = openWindow(root.otherFile)
            if (data.step === 0) {
                win.cleanup.openBatch()
                win.cleanup.batchFiles.reject()
            } else {
                chooseBatchFiles(win, [harness.writeNumberedPdf("a.pdf", 1)])
                if (data.step === 1) {
                    keyClick(Qt.Key_Escape)
                } else {
                    mouseClick(batchPart(win, "batchButton"))
                    verify(win.cleanup.batchFolder.visible)
                    win.cleanup.batchFolder.reject()
                }
            }
            tryCompare(win.cleanup.batchDlg, "visible", false)
            wait(100)
            verify(!win.cleanup.batchFolder.visible)
            verify(!App.tools.busy)
            verify(!findChild(win, "progressDialog").visible)
            compare(toolFinished.count, 0)
        }

        // A real batch: each control reaches the job (here the password and
        // the suffix), the progress dialog follows it, and its end offers
        // the folder.
        function test_realBatch() {
            const win = openWindow(root.otherFile)
            const a = harness.writeNumberedPdf("first.pdf", 2)
            const b = harness.writeNumberedPdf("second.pdf", 3)
            chooseBatchFiles(win, [a, b])
            batchPart(win, "bPassword").text = "pw"
            batchPart(win, "bSuffix").text = "_잠금"
            mouseClick(batchPart(win, "batchButton"))
            const folder = batchFolderOf(win)
            const chooser = win.cleanup.batchFolder
            chooser.selectedFolder = App.fileUrl(folder)
            chooser.accepted()
            chooser.close()
            const progress = findChild(win, "progressDialog")
            verify(progress.visible)
            compare(progress.title, "일괄 처리 중")
            tryCompare(toolFinished, "count", 1, 20000)
            tryCompare(progress, "visible", false)
            compare(toastOf(win).message, "2개 파일을 처리했습니다.")
            compare(toastOf(win).actionText, "폴더 열기")
            const outputs = [[folder + "/first_잠금.pdf", 2], [folder + "/second_잠금.pdf", 3]]
            for (const [path, pages] of outputs) {
                compare(harness.runTool("pdfinfo", [path]), "", path)
                const info = harness.runTool("pdfinfo", ["-upw", "pw", path])
                verify(/^Encrypted:\s+yes/m.test(info), info)
                verify(new RegExp("^Pages:\\s+" + pages + "$", "m").test(info), info)
            }
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// The exports of the open document as the window starts them, on the real
// App, engine and workers: the name, filter and suffix each Convert button
// and palette row proposes, the refusals (no document, a format there is no
// export of, a target a tab holds, no recognition data), and real exports
// followed by the progress dialog to the way their toast offers the result.
Item {
    id: root

    width: 400
    height: 300

    Component {
        id: mainWindow

        Main {}
    }

    SignalSpy {
        id: toolFinished

        target: App.tools
        signalName: "finished"
    }

    KestrelTestCase {
        name: "ExportOpeners"
        when: windowShown

        function init() {
            // Every warning fails but one of Qt's own choosers (see
            // tst_toolopeners.qml).
            failOnWarning(/^(?!DelegateModel::cancel: index out range)/)
            harness.takeHandedUrls()
        }

        function cleanup() {
            tryVerify(() => !App.tools.busy, 60000)
            App.language = "ko"
            while (App.count > 0)
                App.closeDocument(0, true)
            toolFinished.clear()
        }

        // ---- Helpers

        function openWindow(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1400
            win.visible = true
            tryVerify(() => win.lazyReady)
            if (path) {
                verify(App.openPath(path))
                tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            }
            // The last of the parts built after the first frame.
            tryVerify(() => win.cleanup !== null)
            return win
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function progressOf(win) {
            return findChild(win, "progressDialog")
        }

        function showConvertRow(win) {
            win.setMode("convert")
            let row = null
            tryVerify(() => (row = findChild(win, "toolbarRow").item) !== null && row.opacity === 1)
            return row
        }

        function choose(chooser, path) {
            chooser.setChosen([path])
            chooser.accepted()
            chooser.close()
        }

        // The chooser as exportAs left it, then closed unanswered.
        function proposed(win) {
            const dialog = win.exportDialog
            const seen = {visible: dialog.visible, format: dialog.format, title: dialog.title, mode: dialog.fileMode,
                          filters: dialog.nameFilters, suffix: dialog.defaultSuffix,
                          file: App.localPath(dialog.selectedFile)}
            dialog.reject()
            return seen
        }

        // The one filter of each extension, as the chooser shows it.
        readonly property var filterOf: ({docx: "DOCX (*.docx)", txt: "TXT (*.txt)", html: "HTML (*.html)",
                                          png: "PNG (*.png)", jpg: "JPG (*.jpg)", pdf: "PDF (*.pdf)",
                                          xlsx: "XLSX (*.xlsx)", pptx: "PPTX (*.pptx)", odt: "ODT (*.odt)"})

        function checkProposal(seen, data, docPath) {
            verify(seen.visible)
            compare(seen.format, data.format)
            compare(seen.title, "내보내기")
            compare(seen.mode, 2)
            compare(seen.filters, [filterOf[data.ext]])
            compare(seen.suffix, data.ext)
            compare(seen.file, docPath.replace(/\.pdf$/, (data.nameSuffix ? data.nameSuffix : "") + "." + data.ext))
        }

        // ---- What proposes an export

        function test_convertButtons_data() {
            return [
                {tag: "Word", button: "wordButton", icon: "file-type", text: "Word", format: "docx", ext: "docx"},
                {tag: "text", button: "textButton", icon: "file-text", text: "텍스트", format: "txt", ext: "txt"},
                {tag: "HTML", button: "htmlButton", icon: "file-text", text: "HTML", format: "html", ext: "html"},
                {tag: "PNG", button: "pngButton", icon: "file-image", text: "PNG", format: "png", ext: "png"},
                {tag: "JPG", button: "jpgButton", icon: "file-image", text: "JPG", format: "jpg", ext: "jpg"},
                {tag: "OCR", button: "ocrButton", icon: "scan-text", text: "글자 인식 (OCR)",
                 tip: "스캔 문서를 검색·복사 가능한 PDF로 만듭니다", format: "ocr", ext: "pdf", nameSuffix: "_ocr"},
                {tag: "Excel", button: "excelButton", icon: "file-spreadsheet", text: "Excel (표)",
                 tip: "문서의 표를 Excel 파일로 내보냅니다", format: "xlsx", ext: "xlsx"},
                {tag: "PowerPoint", button: "powerPointButton", icon: "presentation", text: "PowerPoint",
                 format: "pptx", ext: "pptx"},
                {tag: "PDF/A", button: "pdfaButton", icon: "badge-check", text: "PDF/A (보관용)",
                 tip: "오래 보관할 문서를 위한 PDF/A-2b 사본을 만듭니다. 글꼴과 색 정보를 파일 안에 넣고 스크립트·첨부 파일처럼 보관에 맞지 않는 내용을 뺍니다.",
                 format: "pdfa", ext: "pdf", nameSuffix: "_PDFA"},
                {tag: "print copy", button: "printPdfButton", icon: "printer", text: "인쇄용 PDF",
                 tip: "글자를 아웃라인(도형)으로 바꾼 사본을 만듭니다. 글꼴 없이도 어디서나 똑같이 보여 인쇄소에 맡길 때 좋습니다. 사본에서는 글자 검색·복사가 되지 않고, 파일이 커질 수 있습니다.",
                 format: "outline", ext: "pdf", nameSuffix: "_인쇄용"},
            ]
        }

        // Each button as the user and a screen reader meet it, and the
        // chooser a click sets up for its format. (The machine has
        // recognition data; test_ocrWithoutData stands in for one without.)
        function test_convertButtons(data) {
            const path = harness.writeNumberedPdf("report.pdf", 2)
            const win = openWindow(path)
            const row = showConvertRow(win)
            const found = findChild(row, data.button)
            verify(found, data.button)
            compare(found.iconName, data.icon)
            compare(found.text, data.text)
            compare(found.tip, data.tip ? data.tip : "")
            compare(found.Accessible.name, data.text)
            verify(found.enabled)
            mouseClick(found)
            checkProposal(proposed(win), data, path)
        }

        function test_paletteRows_data() {
            return [
                {tag: "tables", name: "표를 Excel로 내보내기", icon: "file-spreadsheet", after: "간인 찍기 · 모든 쪽에 도장",
                 format: "xlsx", ext: "xlsx"},
                {tag: "slides", name: "PowerPoint로 변환", icon: "presentation", after: "표를 Excel로 내보내기",
                 format: "pptx", ext: "pptx"},
                {tag: "print copy", name: "인쇄용 PDF (글자 아웃라인)", icon: "printer", after: "PowerPoint로 변환",
                 before: "PDF/A로 변환 (보관용 사본)", format: "outline", ext: "pdf", nameSuffix: "_인쇄용"},
                {tag: "PDF/A", name: "PDF/A로 변환 (보관용 사본)", icon: "badge-check", after: "인쇄용 PDF (글자 아웃라인)",
                 before: "스캔 문서 보정 (기울기·배경)", format: "pdfa", ext: "pdf", nameSuffix: "_PDFA"},
                {tag: "Word", name: "Word로 변환", icon: "file-type", after: "페이지 번호 추가", format: "docx", ext: "docx"},
                {tag: "PNG", name: "이미지로 변환 (PNG)", icon: "file-image", after: "Word로 변환", format: "png", ext: "png"},
                {tag: "text", name: "텍스트로 변환", icon: "file-text", after: "이미지로 변환 (PNG)", format: "txt", ext: "txt"},
                {tag: "ODT", name: "ODT로 변환", icon: "file-text", after: "텍스트로 변환", format: "odt", ext: "odt"},
                {tag: "HTML", name: "HTML로 변환", icon: "file-text", after: "ODT로 변환", format: "html", ext: "html"},
                {tag: "OCR", name: "글자 인식 (OCR)", icon: "scan-text", after: "HTML로 변환",
                 before: "주석 평면화", format: "ocr", ext: "pdf", nameSuffix: "_ocr"},
            ]
        }

        // Where each row stands, that it needs a document, and the chooser
        // it sets up.
        function test_paletteRows(data) {
            const path = harness.writeNumberedPdf("report.pdf", 2)
            const win = openWindow(path)
            const names = win.commands.map(e => e.name)
            const at = names.indexOf(data.name)
            compare(names[at - 1], data.after)
            if (data.before)
                compare(names[at + 1], data.before)
            const found = win.commands[at]
            compare(found.icon, data.icon)
            compare(found.key, undefined)
            compare(found.needsDoc, true)
            compare(found.needsPdf, undefined)
            found.run()
            checkProposal(proposed(win), data, path)
        }

        function test_suffixInEnglish_data() {
            return [
                {tag: "print copy", format: "outline", nameSuffix: "_print"},
                {tag: "OCR", format: "ocr", nameSuffix: "_ocr"},
                {tag: "PDF/A", format: "pdfa", nameSuffix: "_PDFA"},
            ]
        }

        // Only the print copy's suffix is translated.
        function test_suffixInEnglish(data) {
            const path = harness.writeNumberedPdf("report.pdf", 1)
            const win = openWindow(path)
            App.language = "en"
            win.exportAs(data.format)
            const seen = proposed(win)
            compare(seen.file, path.replace(/\.pdf$/, data.nameSuffix + ".pdf"))
            compare(seen.filters, ["PDF (*.pdf)"])
            compare(seen.title, "Export")
        }

        // One chooser serves every format: each exportAs replaces what the
        // one before set.
        function test_formatsReplaceEachOther() {
            const path = harness.writeNumberedPdf("report.pdf", 1)
            const win = openWindow(path)
            win.exportAs("pdfa")
            proposed(win)
            win.exportAs("txt")
            checkProposal(proposed(win), {format: "txt", ext: "txt"}, path)
        }

        // ---- Refusals

        function test_nothingOpens_data() {
            return [
                {tag: "no document", format: "docx", doc: false},
                {tag: "a PDF is no export format", format: "pdf", doc: true},
                {tag: "capitals", format: "DOCX", doc: true},
                {tag: "empty", format: "", doc: true},
                {tag: "a name every object has", format: "toString", doc: true},
            ]
        }

        function test_nothingOpens(data) {
            const win = openWindow(data.doc ? harness.writeNumberedPdf("report.pdf", 1) : "")
            const before = win.exportDialog.format
            win.exportAs(data.format)
            verify(!win.exportDialog.visible)
            compare(win.exportDialog.format, before)
            verify(!App.tools.busy)
            verify(!progressOf(win).visible)
        }

        // Without recognition data the button says so and asks for no file.
        function test_ocrWithoutData() {
            const win = openWindow(harness.writeNumberedPdf("scan.pdf", 1))
            const row = showConvertRow(win)
            row.ocrReady = () => false
            mouseClick(findChild(row, "ocrButton"))
            compare(toastOf(win).message, "OCR 언어 데이터가 설치되어 있지 않습니다.")
            verify(!win.exportDialog.visible)
            verify(!App.tools.busy)
        }

        function test_openTargetRefused_data() {
            return [
                {tag: "Word over another tab", format: "docx", target: "other"},
                {tag: "slides over another tab", format: "pptx", target: "other"},
                {tag: "archive copy over its own document", format: "pdfa", target: "own"},
                {tag: "print copy over its own document", format: "outline", target: "own"},
            ]
        }

        // The file of any tab, the current one's own too, is never written
        // over: the window says so, no job starts and the file stays.
        function test_openTargetRefused(data) {
            const other = harness.writeNumberedPdf("other.pdf", 2)
            const own = harness.writeNumberedPdf("report.pdf", 3)
            const win = openWindow(other)
            verify(App.openPath(own))
            tryVerify(() => win.doc !== null && win.doc.filePath === own)
            const target = data.target === "own" ? own : other
            const before = harness.sha256(target)
            win.exportAs(data.format)
            verify(win.exportDialog.visible)
            choose(win.exportDialog, target)
            compare(toastOf(win).message, "지금 열려 있는 파일에는 저장할 수 없습니다. 다른 이름을 고르세요.")
            verify(!App.tools.busy)
            verify(!progressOf(win).visible)
            wait(200)
            compare(toolFinished.count, 0)
            compare(harness.sha256(target), before)
        }

        // Cancelling the chooser starts nothing.
        function test_cancelledChooser() {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 1))
            win.exportAs("docx")
            win.exportDialog.reject()
            wait(100)
            verify(!App.tools.busy)
            verify(!progressOf(win).visible)
            compare(toolFinished.count, 0)
        }

        // ---- Real exports

        function test_realExports_data() {
            return [
                {tag: "text, shown in its folder", format: "txt", file: "report.txt", action: "폴더 열기",
                 folder: true, check: path => harness.readText(path).indexOf("P3") >= 0},
                {tag: "page pictures, shown in their folder", format: "png", file: "report.png", action: "폴더 열기",
                 folder: true, check: path => harness.runTool("file", [path.replace(/\.png$/, "-3.png")]).indexOf("PNG") >= 0},
                {tag: "page pictures numbered before the extension", format: "png", file: "big.png", action: "폴더 열기",
                 folder: true, check: path => harness.runTool("ls", [path.replace(/big\.png$/, "")]).split("\n")
                     .filter(name => name.startsWith("big")).join(" ") === "big-1.png big-2.png big-3.png"},
                {tag: "slides, opened by their program", format: "pptx", file: "report.pptx", action: "열기",
                 handed: true, check: path => harness.runTool("unzip", ["-t", path]).indexOf("No errors") >= 0},
                {tag: "archive copy, opened in a tab", format: "pdfa", file: "report_PDFA.pdf", action: "열기",
                 tab: true, check: path => harness.runTool("pdftotext", [path, "-"]).indexOf("P2") >= 0},
            ]
        }

        // The progress dialog follows the job from acceptance to its end,
        // whose toast leads to what was written.
        function test_realExports(data) {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 3, "P"))
            const folder = harness.freshPath("exports-" + data.format)
            verify(harness.writeFileAt(folder + "/.keep", ""))
            const out = folder + "/" + data.file
            win.exportAs(data.format)
            choose(win.exportDialog, out)
            const dialog = progressOf(win)
            verify(App.tools.busy)
            verify(dialog.visible)
            tryCompare(toolFinished, "count", 1, 60000)
            tryCompare(dialog, "visible", false)
            compare(toolFinished.signalArguments[0][0], true, toolFinished.signalArguments[0][1])
            const toast = toastOf(win)
            compare(toast.message, toolFinished.signalArguments[0][1])
            compare(toast.actionText, data.action)
            verify(data.check(out), data.format)
            toast.action()
            if (data.tab) {
                tryCompare(App, "count", 2)
                compare(App.current.filePath, out)
                return
            }
            let handed = []
            tryVerify(() => (handed = handed.concat(harness.takeHandedUrls())).length > 0)
            compare(handed, [App.fileUrl(data.folder ? folder : out).toString()])
        }

        // "취소" part way through a long set of page pictures: the toast says
        // the pictures already made are gone, and none of them is left.
        function test_cancelledPagePictures() {
            const win = openWindow(harness.writeNumberedPdf("long.pdf", 60, "P"))
            const folder = harness.freshPath("cancelled-png")
            verify(harness.writeFileAt(folder + "/.keep", ""))
            win.exportAs("png")
            choose(win.exportDialog, folder + "/big.png")
            const dialog = progressOf(win)
            verify(dialog.visible)
            // Page 3 about to be drawn ("3 / 60쪽"): pages 1 and 2 are written.
            tryVerify(() => parseInt(App.tools.status) >= 3, 60000)
            mouseClick(findChild(dialog.contentItem, "progressCancelButton"))
            tryCompare(toolFinished, "count", 1, 60000)
            compare(toolFinished.signalArguments[0][0], false)
            tryCompare(dialog, "visible", false)
            const toast = toastOf(win)
            verify(/^취소했습니다\. 이미 만든 이미지 파일 \d+개를 지웠습니다\.$/.test(toast.message), toast.message)
            compare(toast.actionText, "")
            compare(harness.runTool("ls", ["-A", folder]), ".keep\n")
        }
    }
}

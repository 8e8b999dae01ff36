import QtQuick
import QtTest
import Kestrel

// The check-and-repair dialog in the real window on the real App and tools:
// corpus files with known damage read through, the rewritten copy checked by
// qpdf and opened again, the file it may be written to, and the ways an
// inspection ends early.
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

    SignalSpy {
        id: toolFinished

        target: App.tools
        signalName: "finished"
    }

    KestrelTestCase {
        name: "RepairDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            tryVerify(() => !App.tools.busy, 60000)
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
            toolFinished.clear()
        }

        // Long enough to read that the inspection still runs once the
        // dialog has opened.
        function longFile() {
            return harness.writeNumberedPdf("long.pdf", 6000)
        }

        function openWindow(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1400
            win.visible = true
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            return win
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function rowOf(win) {
            const loader = findChild(win, "toolbarRow")
            return loader ? loader.item : null
        }

        function repairButton(win) {
            win.setMode("tools")
            tryVerify(() => rowOf(win) !== null && rowOf(win).measureCount > 0 && rowOf(win).opacity === 1)
            const button = findChild(rowOf(win), "repairButton")
            verify(button)
            return button
        }

        function part(win, name) {
            const found = findChild(win.repairDialog.contentItem, name)
            verify(found, name)
            return found
        }

        // The Tools row's button pressed: the dialog opens at once.
        function startFromRow(win) {
            mouseClick(repairButton(win))
            const dialog = win.repairDialog
            verify(dialog)
            verify(dialog.visible)
            tryCompare(dialog, "opened", true)
            return dialog
        }

        // Started from the row and read to its end.
        function inspected(win) {
            const dialog = startFromRow(win)
            tryVerify(() => !dialog.running, 60000)
            verify(dialog.report !== null)
            return dialog
        }

        function warningRows(win) {
            const list = part(win, "repairWarningList")
            list.forceLayout()
            return list.count
        }

        // The file picked in the save chooser the dialog opened.
        function chooseTarget(win, path) {
            const chooser = win.repairDialog.saveChooser
            mouseClick(part(win, "repairSave"))
            verify(chooser.visible)
            chooser.selectedFile = App.fileUrl(path)
            chooser.accepted()
            chooser.close()
        }

        // The button as the user and a screen reader meet it, on any open
        // document; the dialog names the document and shows its progress.
        function test_toolsRowButton() {
            const win = openWindow(longFile())
            const button = repairButton(win)
            compare(button.iconName, "file-search")
            compare(button.text, "PDF 검사·복구")
            compare(button.tip, "문서 전체를 읽어 손상된 부분을 찾고, 정리한 사본으로 저장합니다")
            compare(button.Accessible.name, "PDF 검사·복구")
            verify(button.enabled)
            const dialog = startFromRow(win)
            compare(dialog.title, "PDF 검사·복구")
            compare(dialog.subtitle, "long.pdf")
            compare(dialog.iconName, "file-search")
            compare(dialog.dialogWidth, 600)
            verify(dialog.running, "the inspection still runs once the dialog has opened")
            verify(part(win, "repairProgress").visible)
            verify(!part(win, "repairResult").visible)
            verify(!part(win, "repairSave").enabled)
            const bar = part(win, "repairBar")
            verify(bar.width > 500)
            verify(part(win, "repairFill").width >= bar.width * 0.02)
            tryVerify(() => !dialog.running, 60000)
            verify(!part(win, "repairProgress").visible)
            verify(part(win, "repairResult").visible)
            verify(part(win, "repairSave").enabled)
            dialog.close()

            verify(harness.reopenAsPicture(win.doc, "scan.png"))
            tryVerify(() => !win.doc.isPdf)
            verify(repairButton(win).enabled)
        }

        function test_findings_data() {
            return [
                {tag: "healthy", file: "", dot: Theme.success, pages: 3, rows: 0,
                 summary: "문제를 찾지 못했습니다. 이 문서는 정상입니다."},
                {tag: "cross-reference rebuilt", file: "qpdf/zero-offset.pdf", dot: Theme.warning, pages: 1, rows: 1,
                 summary: "파일 구조가 손상되어 읽으면서 복구했습니다. 문제 1개"},
                // The cycle, and the two pages the tree promised but lacks:
                // one finding, however many empty pages stand in.
                {tag: "page tree cycles", file: "pyhanko/circular-page-tree.pdf", dot: Theme.warning, pages: 3,
                 rows: 2, summary: "읽으면서 처리한 문제 2개"},
            ]
        }

        // What reading the file had to work around: the colour, the
        // summary, the counts and one bullet row per problem.
        function test_findings(data) {
            const path = data.file === "" ? harness.writeNumberedPdf("healthy.pdf", 3)
                                          : harness.copyFile(harness.corpusFile(data.file), "found.pdf")
            const win = openWindow(path)
            const dialog = inspected(win)
            compare(part(win, "repairSummary").text, data.summary)
            compare(part(win, "repairDot").color, data.dot)
            verify(new RegExp("^" + data.pages + "쪽 · 개체 \\d+개$").test(part(win, "repairCounts").text),
                   part(win, "repairCounts").text)
            compare(part(win, "repairWarnings").visible, data.rows > 0)
            compare(dialog.warnings.length, data.rows)
            if (data.rows > 0) {
                compare(warningRows(win), data.rows)
                const list = part(win, "repairWarningList")
                for (let i = 0; i < data.rows; ++i) {
                    const row = list.itemAtIndex(i)
                    verify(row, "row " + i)
                    compare(row.text, "• " + dialog.warnings[i])
                    compare(row.textFormat, Text.PlainText)
                }
                const box = part(win, "repairWarnings")
                compare(box.height, Math.min(220, list.contentHeight + 16))
            }
            verify(part(win, "repairSave").enabled)
        }

        // The name proposed beside the document, under the one filter.
        function test_proposedName() {
            const source = harness.writeNumberedPdf("report.pdf", 2)
            const win = openWindow(source)
            inspected(win)
            const chooser = win.repairDialog.saveChooser
            mouseClick(part(win, "repairSave"))
            verify(chooser.visible)
            compare(chooser.title, "복구한 문서 저장")
            compare(chooser.nameFilters, ["PDF (*.pdf)"])
            compare(chooser.defaultSuffix, "pdf")
            compare(chooser.selectedFile.toString(), App.fileUrl(source.replace(/report\.pdf$/, "report_복구.pdf")).toString())
            chooser.reject()
            verify(win.repairDialog.visible)
        }

        // The rewritten copy of a damaged file: qpdf reads it without
        // rebuilding anything, as it must for the original, and decodes every
        // stream (the original's page 8 breaks off inside its deflate data);
        // opened again it needs no repair. The garbled operators the
        // original's content holds stay qpdf's warnings.
        function test_repairedCopy() {
            const source = harness.copyFile(harness.corpusFile("openpreserve/govdocs1-error-pdfs/error_set_2/050734.pdf"),
                                            "damaged.pdf")
            const win = openWindow(source)
            const dialog = inspected(win)
            verify(dialog.damaged, part(win, "repairSummary").text)
            const target = harness.freshPath("damaged_fixed.pdf")
            chooseTarget(win, target)
            tryCompare(saveFinished, "count", 1, 60000)
            compare(saveFinished.signalArguments[0][1], true)
            tryCompare(dialog, "visible", false)
            verify(/^저장했습니다 · .+ → .+$/.test(toastOf(win).message), toastOf(win).message)
            const qpdfCheck = path => harness.runTool("sh", ["-c", "qpdf --check \"$0\" 2>&1", path])
            const damage = /file is damaged|xref not found|reconstruct/
            const undecodable = /error decoding stream data|errors detected|^ERROR/m
            const original = qpdfCheck(source)
            verify(damage.test(original))
            verify(undecodable.test(original))
            const check = qpdfCheck(target)
            verify(/^PDF Version: 1\.\d$/m.test(check), check)
            verify(!damage.test(check), check)
            verify(!undecodable.test(check), check)

            while (App.count > 0)
                App.closeDocument(0, true)
            verify(App.openPath(target))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            compare(win.doc.pageCount, 22)
            const again = inspected(win)
            compare(again.report.repaired, false)
            compare(part(win, "repairDot").color, Theme.success)
        }

        function test_saveTarget_data() {
            return [
                {tag: "a file open in another tab", target: "other", refused: true},
                {tag: "the document's own file", target: "own", refused: false},
            ]
        }

        // Another tab's file is refused and the dialog stays with its
        // report; the document's own file is replaced once the user agrees.
        function test_saveTarget(data) {
            const other = harness.writeNumberedPdf("other.pdf", 1)
            const own = harness.writeNumberedPdf("own.pdf", 2)
            verify(App.openPath(other))
            const win = openWindow(own)
            compare(App.count, 2)
            compare(win.doc.filePath, own)
            const dialog = inspected(win)
            const target = data.target === "other" ? other : own
            const before = harness.sha256(target)
            chooseTarget(win, target)
            const question = findChild(win, "questionDialog")
            if (data.refused) {
                compare(toastOf(win).message, "지금 열려 있는 파일에는 저장할 수 없습니다. 다른 이름을 고르세요.")
                verify(!question.visible)
                verify(dialog.visible)
                verify(dialog.report !== null)
                wait(50)
                compare(saveFinished.count, 0)
                compare(harness.sha256(target), before)
                return
            }
            verify(question.visible)
            compare(question.title, "이미 있는 파일을 바꿀까요?")
            question.confirm()
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            tryCompare(dialog, "visible", false)
            verify(harness.sha256(target) !== before)
            compare(win.doc.filePath, own)
        }

        function test_closing_data() {
            return [
                {tag: "닫기", cancels: true},
                {tag: "Escape", cancels: false},
            ]
        }

        // "닫기" stops a running inspection and leaves the dialog empty;
        // Escape only hides the dialog, whose report still arrives.
        function test_closing(data) {
            const win = openWindow(longFile())
            const dialog = startFromRow(win)
            verify(dialog.running, "the inspection still runs once the dialog has opened")
            if (data.cancels)
                mouseClick(findChild(dialog.contentItem.parent, "repairClose"))
            else
                keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            tryCompare(toolFinished, "count", 1, 60000)
            compare(toolFinished.signalArguments[0][0], !data.cancels)
            verify(!dialog.running)
            compare(dialog.report === null, data.cancels)
            if (data.cancels)
                compare(toastOf(win).message, "취소했습니다.")
        }

        // While another job of the tools runs, the dialog opens empty and
        // says to try later; that job's end leaves it empty.
        function test_busyTools() {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 2))
            const button = repairButton(win)
            const merged = harness.freshPath("merged.pdf")
            const source = App.fileUrl(harness.corpusFile("pdfjs/freeculture.pdf"))
            App.tools.mergeFiles([source, source], App.fileUrl(merged))
            verify(App.tools.busy)
            mouseClick(button)
            const dialog = win.repairDialog
            verify(dialog.visible)
            verify(!dialog.running)
            compare(dialog.report, null)
            compare(toastOf(win).message, "다른 작업이 끝난 뒤 다시 시도하세요.")
            verify(!part(win, "repairProgress").visible)
            verify(!part(win, "repairResult").visible)
            verify(!part(win, "repairSave").enabled)
            tryVerify(() => !App.tools.busy, 60000)
            verify(dialog.visible)
            compare(dialog.report, null)
            verify(!part(win, "repairSave").enabled)
        }

        // A result for another tab's document leaves the shown one as it is.
        function test_otherDocumentsResult() {
            verify(App.openPath(harness.copyFile(harness.corpusFile("pyhanko/circular-page-tree.pdf"), "cycles.pdf")))
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 2))
            const dialog = inspected(win)
            const other = App.documents[0]
            verify(other !== win.doc)
            App.tools.inspected(other, {warnings: ["x"], repaired: true, pages: 3, objects: 9})
            compare(part(win, "repairSummary").text, "문제를 찾지 못했습니다. 이 문서는 정상입니다.")
            compare(dialog.warnings.length, 0)
        }
    }
}

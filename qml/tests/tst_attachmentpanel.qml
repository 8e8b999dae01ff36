import QtQuick
import QtTest
import Kestrel

// The attachment panel of the real main window on the real engine: the rows
// of corpus files and fixtures, the empty text and the attach button on a
// PDF and on a picture, a file placed with the attach tool listed at once,
// a long name shortened in the middle, and saving, which writes exactly the
// file's bytes (as pdfdetach reads them), asks before replacing a file,
// keeps the document of the click and toasts why it failed.
Item {
    id: root

    width: 400
    height: 300

    readonly property string withAttachment: harness.corpusFile("py-pdf-samples/025-attachment/with-attachment.pdf")
    readonly property string potatoes: harness.corpusFile("qpdf/attach-file/output.pdf")
    readonly property string utf16Name: harness.corpusFile("qpdf/utf16le.pdf")
    readonly property string plain: harness.corpusFile("pdf20examples/Simple_PDF_2.0_file.pdf")

    Component {
        id: mainWindow

        Main {
            width: 1100
            height: 760
        }
    }

    KestrelTestCase {
        name: "AttachmentPanel"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.setSetting("leftPanelOpen", true)
        }

        // A shown window on path with the attachment panel open.
        function windowOn(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.contentHeight > 0)
            win.leftPanel = "attachments"
            win.leftPanelOpen = true
            verify(waitForRendering(win.contentItem))
            return win
        }

        function panelOf(win) {
            let panel = null
            tryVerify(() => (panel = findChild(win, "attachmentPanel")) !== null && panel.height > 100)
            return panel
        }

        function rowsOf(panel) {
            const list = findChild(panel, "attachmentList")
            tryVerify(() => list.count === panel.items.length
                      && (list.count === 0 || list.itemAtIndex(list.count - 1) !== null))
            const rows = []
            for (let i = 0; i < list.count; ++i)
                rows.push(list.itemAtIndex(i))
            return rows
        }

        function shown(row) {
            return {name: findChild(row, "attachmentName").text, detail: findChild(row, "attachmentDetail").text}
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // Document-level files: an empty one (its size unknown to the
        // panel), and one whose name reads as markup.
        function fixture() {
            const stream = "<< /Type /EmbeddedFile /Length 0 >>\nstream\n\nendstream"
            return harness.writeObjectsPdf("documents-files.pdf", [
                "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names"
                + " [(empty.txt) 4 0 R (markup.txt) 6 0 R] >> >> >>",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                "<< /Type /Filespec /F (empty.txt) /UF (empty.txt) /EF << /F 5 0 R >> >>",
                stream,
                "<< /Type /Filespec /F (<b>bold</b>.txt) /UF (<b>bold</b>.txt) /EF << /F 7 0 R >> >>",
                stream,
            ])
        }

        function test_rows_data() {
            return [
                {tag: "document file", file: root.withAttachment,
                 rows: [{name: "image.png", detail: App.formatSize(6669) + " · 문서 첨부"}]},
                // The same file in the document's list and on page 1.
                {tag: "listed and on a page", file: root.potatoes,
                 rows: [{name: "potato.png", detail: App.formatSize(2692) + " · 문서 첨부"},
                        {name: "potato.png", detail: App.formatSize(2692) + " · 1쪽"}]},
                {tag: "UTF-16 name", file: root.utf16Name,
                 rows: [{name: "π.png", detail: App.formatSize(2692) + " · 문서 첨부"}]},
                {tag: "size unknown, markup in a name", file: "fixture",
                 rows: [{name: "empty.txt", detail: " · 문서 첨부"}, {name: "<b>bold</b>.txt", detail: " · 문서 첨부"}]},
                {tag: "none", file: root.plain, rows: []},
            ]
        }

        function test_rows(data) {
            const win = windowOn(data.file === "fixture" ? fixture() : data.file)
            const panel = panelOf(win)
            const rows = rowsOf(panel)
            compare(rows.map(shown), data.rows)
            for (const row of rows) {
                compare(findChild(row, "attachmentName").textFormat, Text.PlainText)
                compare(findChild(row, "attachmentSave").Accessible.name, "저장")
            }
            compare(findChild(panel, "attachmentsEmpty").visible, data.rows.length === 0)
            verify(findChild(panel, "attachButton").enabled)
        }

        // A picture takes no attachments: nothing listed, no attach button.
        function test_picture() {
            const win = windowOn(harness.writePicture("scan.png", 200, 100, "#3080c0"))
            verify(!App.current.isPdf)
            const panel = panelOf(win)
            compare(rowsOf(panel).length, 0)
            verify(findChild(panel, "attachmentsEmpty").visible)
            verify(!findChild(panel, "attachButton").enabled)
        }

        // The button turns the tool on (twice: still on); a click on the
        // page asks for the file, which is then listed on its page with a
        // long name shortened in the middle, and the tool is done.
        function test_attachToolListsTheNewFile() {
            const win = windowOn(harness.writePagesPdf("attach-here.pdf", 2))
            const panel = panelOf(win)
            const button = findChild(panel, "attachButton")
            compare(button.Accessible.name, "파일 첨부하기")
            for (let i = 0; i < 2; ++i) {
                mouseClick(button)
                compare(win.mode, "comment")
                compare(win.tool, "attach")
            }
            compare(toastOf(win).message, "첨부 아이콘을 놓을 곳을 클릭하세요")
            const name = "a-rather-long-report-name-that-will-not-fit-in-the-panel-row-2026.csv"
            const source = harness.writeFile(name, "day,total\n1,42\n")
            const at = win.view.pageRectToView(0, Qt.rect(100, 200, 0, 0))
            mouseClick(win.view, at.x, at.y)
            const dialog = findChild(win.docPage, "attachDialog")
            tryVerify(() => dialog.visible)
            dialog.selectedFile = App.fileUrl(source)
            dialog.accepted()
            dialog.close()
            compare(toastOf(win).message, "파일을 첨부했습니다")
            compare(win.tool, "select")
            const rows = rowsOf(panel)
            compare(rows.map(shown), [{name: name, detail: App.formatSize(15) + " · 1쪽"}])
            const label = findChild(rows[0], "attachmentName")
            compare(label.elide, Text.ElideMiddle)
            verify(label.truncated)
        }

        // The answered save chooser, once the saver's toast is up.
        function saveThrough(win, row, target, replace) {
            const dialog = findChild(win, "attachmentSaveDialog")
            dialog.selectedFile = App.fileUrl(target)
            dialog.accepted()
            dialog.close()
            const question = findChild(win, "questionDialog")
            compare(question.visible, replace)
            if (replace) {
                compare(question.title, "이미 있는 파일을 바꿀까요?")
                question.confirm()
            }
            tryVerify(() => /저장했습니다|저장하지 못했습니다/.test(toastOf(win).message), 20000)
        }

        // Each row's own file, byte for byte as pdfdetach saves it, over a
        // file already there once the question is answered; the chooser
        // proposes the document's folder and the file's own name.
        function test_saveWritesTheFile_data() {
            return [
                {tag: "document file", file: root.withAttachment, row: 0, number: 1, replace: false},
                {tag: "listed file", file: root.potatoes, row: 0, number: 1, replace: true},
                {tag: "page file", file: root.potatoes, row: 1, number: 2, replace: true},
            ]
        }

        function test_saveWritesTheFile(data) {
            const win = windowOn(data.file)
            const doc = App.current
            const panel = panelOf(win)
            const row = rowsOf(panel)[data.row]
            const expected = harness.freshPath("expected-" + data.number)
            harness.runTool("pdfdetach", ["-save", String(data.number), "-o", expected, data.file])
            verify(harness.sha256(expected) !== "")
            const target = data.replace ? harness.writeFile("replaced-" + data.tag, "old bytes")
                                        : harness.freshPath("saved-" + data.tag)
            mouseClick(findChild(row, "attachmentSave"))
            const dialog = findChild(win, "attachmentSaveDialog")
            tryVerify(() => dialog.visible)
            compare(dialog.selectedFile, doc.attachments.attachmentTarget(shown(row).name))
            saveThrough(win, row, target, data.replace)
            compare(toastOf(win).message, "첨부 파일을 저장했습니다")
            compare(toastOf(win).actionText, "폴더 열기")
            compare(harness.sha256(target), harness.sha256(expected))
        }

        // The document and file are those of the click, whatever tab is
        // current when the chooser is accepted.
        function test_saveKeepsTheDocumentOfTheClick() {
            const win = windowOn(root.withAttachment)
            const panel = panelOf(win)
            mouseClick(findChild(rowsOf(panel)[0], "attachmentSave"))
            verify(App.openPath(root.potatoes))
            compare(App.currentIndex, 1)
            const target = harness.freshPath("from-the-first-tab.png")
            saveThrough(win, null, target, false)
            compare(toastOf(win).message, "첨부 파일을 저장했습니다")
            const expected = harness.freshPath("image-expected.png")
            harness.runTool("pdfdetach", ["-save", "1", "-o", expected, root.withAttachment])
            compare(harness.sha256(target), harness.sha256(expected))
        }

        // The window saves: the outcome is told also when another panel
        // took this one's place while the file was written.
        function test_saveOutlivesThePanel() {
            const win = windowOn(root.withAttachment)
            const panel = panelOf(win)
            mouseClick(findChild(rowsOf(panel)[0], "attachmentSave"))
            const target = harness.freshPath("after-the-panel.png")
            const dialog = findChild(win, "attachmentSaveDialog")
            dialog.selectedFile = App.fileUrl(target)
            dialog.accepted()
            dialog.close()
            win.leftPanel = "thumbs"
            tryVerify(() => toastOf(win).message === "첨부 파일을 저장했습니다", 20000)
            const expected = harness.freshPath("after-the-panel-expected.png")
            harness.runTool("pdfdetach", ["-save", "1", "-o", expected, root.withAttachment])
            compare(harness.sha256(target), harness.sha256(expected))
        }

        // A target that cannot be written: the toast gives the reason.
        function test_saveFailureSaysWhy() {
            const win = windowOn(root.withAttachment)
            const panel = panelOf(win)
            mouseClick(findChild(rowsOf(panel)[0], "attachmentSave"))
            saveThrough(win, null, "/nonexistent/folder/image.png", false)
            const message = toastOf(win).message
            const lead = "파일을 저장하지 못했습니다: "
            verify(message.indexOf(lead) === 0 && message.length > lead.length, message)
        }
    }
}

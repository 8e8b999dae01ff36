import QtQuick
import QtTest
import Kestrel

// The page tools as the window opens them, on the real App, engine and
// workers: the choosers with the names they propose, the palette rows and
// toolbar buttons that reach them, and what each run writes or changes,
// read back with qpdf, poppler's tools and Ghostscript.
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
        name: "PageToolOpeners"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            saveFinished.clear()
        }

        // ---- Fixtures

        // One page of 595 x 842 points drawing content with Helvetica (F1)
        // at hand.
        function onePage(content) {
            return ["<< /Type /Catalog /Pages 2 0 R >>",
                    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
                    + " /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
                    "<< /Length " + content.length + " >>\nstream\n" + content + "\nendstream"]
        }

        // A page filled with pure red.
        function redPdf(name) {
            return harness.writeObjectsPdf(name, onePage("1 0 0 rg 0 0 595 842 re f"))
        }

        // Pages each with one line at 18 points over body text at 10.
        function headingsPdf(name, headings) {
            const objects = ["<< /Type /Catalog /Pages 2 0 R >>", ""]
            const kids = []
            for (const heading of headings) {
                let content = "BT /F1 18 Tf 72 760 Td (" + heading + ") Tj ET"
                for (let line = 0; line < 12; ++line)
                    content += "\nBT /F1 10 Tf 72 " + (720 - 14 * line)
                               + " Td (Body text of the section runs on over a full line, line " + line + ".) Tj ET"
                const page = objects.length + 1
                kids.push(page + " 0 R")
                objects.push("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + (page + 1) + " 0 R"
                             + " /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>")
                objects.push("<< /Length " + content.length + " >>\nstream\n" + content + "\nendstream")
            }
            objects[1] = "<< /Type /Pages /Kids [" + kids.join(" ") + "] /Count " + kids.length + " >>"
            return harness.writeObjectsPdf(name, objects)
        }

        // A page of text with `count` notes on it.
        function notesPdf(name, count) {
            const content = "BT /F1 12 Tf 72 760 Td (Reviewed text) Tj ET"
            const annots = []
            const objects = ["<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "",
                             "<< /Length " + content.length + " >>\nstream\n" + content + "\nendstream"]
            for (let i = 0; i < count; ++i) {
                annots.push((objects.length + 1) + " 0 R")
                objects.push("<< /Type /Annot /Subtype /Text /Rect [" + (100 + 40 * i) + " 700 " + (120 + 40 * i)
                             + " 720] /T (Kim) /Contents (note " + (i + 1) + ") >>")
            }
            objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Annots ["
                         + annots.join(" ") + "] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1"
                         + " /BaseFont /Helvetica >> >> >> >>"
            return harness.writeObjectsPdf(name, objects)
        }

        // ---- Helpers

        // A shown window on the file, its view laid out.
        function openWindow(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1400
            win.visible = true
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => win.cleanup !== null)
            return win
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function questionOf(win) {
            return findChild(win, "questionDialog")
        }

        function entry(win, name) {
            const found = win.commands.find(e => e.name === name)
            verify(found, name)
            return found
        }

        function rowOf(win) {
            const loader = findChild(win, "toolbarRow")
            return loader ? loader.item : null
        }

        function showRow(win, mode) {
            win.setMode(mode)
            tryVerify(() => rowOf(win) !== null && rowOf(win).measureCount > 0 && rowOf(win).opacity === 1)
            return rowOf(win)
        }

        function button(win, name) {
            const found = findChild(rowOf(win), name)
            verify(found, name)
            return found
        }

        // The file URL the chooser proposes, as text, against the
        // document's own name with the ending given.
        function proposes(chooser, doc, ending) {
            compare(chooser.selectedFile.toString(), App.fileUrl(doc.filePath.replace(/\.pdf$/, ending)).toString())
        }

        // The chooser answered with path, as the user choosing it would.
        function choose(chooser, path) {
            chooser.selectedFile = App.fileUrl(path)
            chooser.accepted()
            chooser.close()
        }

        function pdfPages(path) {
            const match = /^Pages:\s+(\d+)/m.exec(harness.runTool("pdfinfo", [path]))
            return match ? Number(match[1]) : -1
        }

        function pageSize(path) {
            const match = /^Page size:\s+([0-9.]+ x [0-9.]+) pts/m.exec(harness.runTool("pdfinfo", [path]))
            return match ? match[1] : ""
        }

        function checkedClean(path) {
            const report = harness.runTool("qpdf", ["--check", path])
            verify(/No syntax or stream encoding errors found/.test(report), report)
        }

        // Ghostscript's box around everything the first page draws:
        // [x0, y0, x1, y1] in points.
        function drawnBox(path) {
            const out = harness.runTool("sh", ["-c", "gs -q -dNOPAUSE -dBATCH -dFirstPage=1 -dLastPage=1 -sDEVICE=bbox \"$0\" 2>&1",
                                               path])
            const match = /%%HiResBoundingBox: ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)/.exec(out)
            verify(match, out)
            return match.slice(1).map(Number)
        }

        // The current document saved to a fresh file of the test folder.
        function savedCopy(name) {
            const path = harness.freshPath(name)
            saveFinished.clear()
            verify(App.saveCurrentAs(App.fileUrl(path), {}))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            return path
        }

        // How many pixels of the first page at 36 dpi are near the colour.
        function pixelsOfColour(path, colour) {
            const prefix = harness.freshPath("pixels")
            harness.runTool("pdftoppm", ["-r", "36", "-png", "-f", "1", "-l", "1", "-singlefile", path, prefix])
            return harness.pixelsNear(prefix + ".png", colour)
        }

        // Waits for the answer after the progress toast.
        function answered(win, message) {
            tryCompare(toastOf(win), "message", message, 20000)
        }

        // ---- Choosers and their proposals

        function test_choosers_data() {
            return [
                {tag: "booklet", chooser: "bookletDialog", open: w => w.bookletDialog.open(), title: "소책자 PDF 저장",
                 ending: "_소책자.pdf", suffix: "pdf", filters: ["PDF 문서 (*.pdf)"]},
                {tag: "2 on a sheet", chooser: "nupDialog", open: w => w.nupDialog.start(2), perSheet: 2,
                 title: "모아찍기 문서 저장", ending: "_2쪽모아.pdf", suffix: "pdf", filters: ["PDF 문서 (*.pdf)"]},
                {tag: "6 on a sheet", chooser: "nupDialog", open: w => w.nupDialog.start(6), perSheet: 6,
                 title: "모아찍기 문서 저장", ending: "_6쪽모아.pdf", suffix: "pdf", filters: ["PDF 문서 (*.pdf)"]},
                {tag: "comment list", chooser: "commentsExportDialog", open: w => w.commentsExportDialog.open(),
                 title: "주석 목록 저장", ending: "_주석.csv", suffix: "csv",
                 filters: ["Excel용 CSV (*.csv)", "텍스트 (*.txt)"]},
            ]
        }

        // Each chooser opens on the document's name with its own ending,
        // even after another name was chosen in it before.
        function test_choosers(data) {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 3))
            const chooser = win[data.chooser]
            chooser.selectedFile = App.fileUrl(harness.freshPath("elsewhere.pdf"))
            data.open(win)
            const shown = chooser.visible
            chooser.reject()
            verify(shown)
            compare(chooser.title, data.title)
            compare(chooser.defaultSuffix, data.suffix)
            compare(chooser.nameFilters, data.filters)
            proposes(chooser, win.doc, data.ending)
            if (data.perSheet !== undefined)
                compare(chooser.perSheet, data.perSheet)
        }

        // The page-size dialog's choices at their first defaults; the
        // paper chosen names the proposed copy.
        function test_resizeDialog() {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 2))
            tryVerify(() => win.cleanup !== null)
            const dialog = win.cleanup.resizeDlg
            win.cleanup.openResize()
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "페이지 크기 통일")
            compare(dialog.iconName, "expand")
            compare(dialog.dialogWidth, 460)
            const paper = findChild(dialog.contentItem, "rzPaper")
            const margin = findChild(dialog.contentItem, "rzMargin")
            compare(paper.model, ["A4", "A3", "A5", "B5", "Letter", "Legal"])
            compare(paper.currentText, "A4")
            compare(margin.count, 5)
            compare(margin.currentText, "10 mm")
            paper.currentIndex = 4
            mouseClick(findChild(dialog.contentItem, "resizeButton"))
            tryCompare(dialog, "visible", false)
            const chooser = win.cleanup.resizeSave
            verify(chooser.visible)
            compare(chooser.title, "크기를 맞춘 사본 저장")
            proposes(chooser, win.doc, "_Letter.pdf")
            chooser.reject()
            // Cancelling writes nothing and leaves the choices as they were.
            win.cleanup.openResize()
            tryCompare(dialog, "opened", true)
            compare(paper.currentText, "Letter")
            mouseClick(findChild(dialog.contentItem, "resizeCancelButton"))
            tryCompare(dialog, "visible", false)
            verify(!chooser.visible)
        }

        // ---- The palette's rows

        function test_paletteRows_data() {
            const progress = text => w => toastOf(w).message === text && toastOf(w).actionText === "취소"
            const chooser = (name, ending) => w => w[name].visible && w[name].selectedFile.toString().endsWith(ending)
            return [
                {tag: "grayscale", name: "흑백으로 바꾸기", icon: "contrast", after: "스캔 문서 보정 (기울기·배경)",
                 needs: "pdf", check: progress("흑백으로 바꾸는 중입니다… 0%")},
                {tag: "bookmarks", name: "목차 자동 만들기", icon: "list-tree", after: "흑백으로 바꾸기", needs: "pdf",
                 check: progress("제목을 찾는 중입니다… 0%")},
                {tag: "booklet", name: "소책자 만들기 (반 접어 인쇄)", icon: "book-copy", after: "숨은 정보 완전 제거",
                 needs: "doc", check: chooser("bookletDialog", "_소책자.pdf"), close: "bookletDialog"},
                {tag: "page size", name: "페이지 크기 통일 (A4 등)", icon: "expand", after: "소책자 만들기 (반 접어 인쇄)",
                 needs: "doc", check: w => w.cleanup.resizeDlg.visible},
                {tag: "2 on a sheet", name: "모아찍기: 한 장에 2쪽", icon: "grid-2x2", after: "페이지 역순 정렬",
                 needs: "doc", check: w => chooser("nupDialog", "_2쪽모아.pdf")(w) && w.nupDialog.perSheet === 2,
                 close: "nupDialog"},
                {tag: "4 on a sheet", name: "모아찍기: 한 장에 4쪽", icon: "grid-2x2", after: "모아찍기: 한 장에 2쪽",
                 needs: "doc", check: w => chooser("nupDialog", "_4쪽모아.pdf")(w) && w.nupDialog.perSheet === 4,
                 close: "nupDialog"},
                {tag: "comment list", name: "주석 목록 내보내기 (Excel/텍스트)", icon: "message-square-text",
                 after: "모아찍기: 한 장에 4쪽", needs: "pdf", check: chooser("commentsExportDialog", "_주석.csv"),
                 close: "commentsExportDialog"},
            ]
        }

        // Where each row stands, what it needs, and what running it starts:
        // a chooser, the page-size dialog, or a worker with its progress.
        function test_paletteRows(data) {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 3))
            const names = win.commands.map(e => e.name)
            compare(names[names.indexOf(data.name) - 1], data.after)
            const found = entry(win, data.name)
            compare(found.icon, data.icon)
            compare(found.key, undefined)
            compare(found.needsDoc === true, data.needs === "doc")
            compare(found.needsPdf === true, data.needs === "pdf")
            found.run()
            let met = false
            tryVerify(() => (met = data.check(win)))
            if (data.close)
                win[data.close].reject()
            if (data.tag === "page size")
                win.cleanup.resizeDlg.close()
            // A worker's answer comes before the window goes.
            tryVerify(() => toastOf(win).actionText !== "취소", 20000)
        }

        // ---- The toolbar's buttons

        function test_toolButtons_data() {
            const chooser = name => w => w[name].visible
            return [
                {tag: "N-up", mode: "tools", name: "nupButton", icon: "grid-2x2", text: "모아찍기",
                 tip: "여러 쪽을 한 장에 모은 PDF를 만듭니다", pdfOnly: false,
                 check: w => findChild(rowOf(w), "nupMenu").opened, close: w => findChild(rowOf(w), "nupMenu").close()},
                {tag: "comment list", mode: "tools", name: "commentsExportButton", icon: "message-square-text",
                 tip: "주석 목록 내보내기 (Excel/텍스트)", compact: true, pdfOnly: true,
                 check: chooser("commentsExportDialog"), close: w => w.commentsExportDialog.reject()},
                {tag: "bookmarks", mode: "tools", name: "autoBookmarksButton", icon: "list-tree", text: "목차 자동",
                 pdfOnly: true, check: w => toastOf(w).message === "제목을 찾는 중입니다… 0%"},
                {tag: "grayscale", mode: "convert", name: "grayscaleButton", icon: "contrast", tip: "흑백으로 바꾸기",
                 compact: true, pdfOnly: true, check: w => toastOf(w).message === "흑백으로 바꾸는 중입니다… 0%"},
                {tag: "booklet", mode: "convert", name: "bookletButton", icon: "book-copy",
                 tip: "소책자 만들기 (반 접어 인쇄)", compact: true, pdfOnly: false, check: chooser("bookletDialog"),
                 close: w => w.bookletDialog.reject()},
                {tag: "page size", mode: "pages", name: "resizePagesButton", icon: "expand",
                 tip: "페이지 크기 통일 (A4 등)", compact: true, pdfOnly: false, check: w => w.cleanup.resizeDlg.visible,
                 close: w => w.cleanup.resizeDlg.close()},
            ]
        }

        // Each button as the user and a screen reader meet it, and what a
        // click on it starts.
        function test_toolButtons(data) {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 3))
            showRow(win, data.mode)
            const found = button(win, data.name)
            compare(found.iconName, data.icon)
            compare(found.text, data.text ? data.text : "")
            compare(found.tip, data.tip ? data.tip : "")
            compare(found.compact, data.compact === true)
            compare(found.Accessible.name, data.text ? data.text : data.tip)
            verify(found.enabled)
            mouseClick(found)
            let met = false
            tryVerify(() => (met = data.check(win)))
            if (data.close)
                data.close(win)
            tryVerify(() => toastOf(win).actionText !== "취소", 20000)
        }

        // A picture document has no text, comments or colours of its own
        // to change: those buttons wait for a PDF; the copies do not.
        function test_pictureDocumentButtons() {
            const win = openWindow(harness.writeNumberedPdf("picture.pdf", 1))
            verify(harness.reopenAsPicture(win.doc, "scan.png"))
            tryVerify(() => !win.doc.isPdf)
            const rows = test_toolButtons_data()
            for (const data of rows) {
                showRow(win, data.mode)
                compare(button(win, data.name).enabled, !data.pdfOnly, data.name)
            }
        }

        function test_nupMenu_data() {
            return [2, 4, 6, 9].map((n, index) => ({tag: n + " on a sheet", index: index, perSheet: n}))
        }

        // The menu below its button starts the chooser with its count.
        function test_nupMenu(data) {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 3))
            showRow(win, "tools")
            const nup = button(win, "nupButton")
            mouseClick(nup)
            const menu = findChild(rowOf(win), "nupMenu")
            tryVerify(() => menu.opened)
            compare(menu.parent, nup)
            compare(menu.y, nup.height + 4)
            compare(menu.count, 4)
            const item = menu.itemAt(data.index)
            compare(item.text, "한 장에 " + data.perSheet + "쪽")
            mouseClick(item)
            tryVerify(() => !menu.visible)
            const chooser = win.nupDialog
            const shown = chooser.visible
            chooser.reject()
            verify(shown)
            compare(chooser.perSheet, data.perSheet)
            proposes(chooser, win.doc, "_" + data.perSheet + "쪽모아.pdf")
        }

        // ---- What the copies write

        function test_nupCopy_data() {
            return [
                {tag: "2 on a sheet", perSheet: 2, sheets: 3},
                {tag: "4 on a sheet", perSheet: 4, sheets: 2},
                {tag: "6 on a sheet", perSheet: 6, sheets: 1},
            ]
        }

        // Five pages on landscape or portrait A4 sheets in a new file, which
        // the toast's action opens; the document stays as it was.
        function test_nupCopy(data) {
            const win = openWindow(harness.writeNumberedPdf("five.pdf", 5))
            const doc = win.doc
            const target = harness.freshPath("five_up.pdf")
            win.nupDialog.start(data.perSheet)
            choose(win.nupDialog, target)
            compare(toastOf(win).message, "모아찍기 문서를 만드는 중입니다… 0%")
            compare(toastOf(win).actionText, "취소")
            answered(win, "한 장에 " + data.perSheet + "쪽씩 모은 PDF를 만들었습니다")
            compare(toastOf(win).actionText, "열기")
            compare(pdfPages(target), data.sheets)
            verify(/^(841\.89 x 595\.28|595\.28 x 841\.89)$/.test(pageSize(target)), pageSize(target))
            checkedClean(target)
            verify(!doc.modified)
            compare(doc.pageCount, 5)
            toastOf(win).action()
            tryCompare(App, "count", 2)
            compare(App.current.filePath, target)
            compare(App.current.pageCount, data.sheets)
        }

        // Five pages make four sides of two sheets to print on both sides
        // and fold.
        function test_bookletCopy() {
            const win = openWindow(harness.writeNumberedPdf("five.pdf", 5))
            const target = harness.freshPath("five_booklet.pdf")
            win.bookletDialog.open()
            choose(win.bookletDialog, target)
            compare(toastOf(win).message, "소책자를 만드는 중입니다… 0%")
            answered(win, "소책자를 만들었습니다. 양면 인쇄(짧은 쪽으로 넘김) 후 반으로 접으세요")
            compare(toastOf(win).actionText, "열기")
            compare(pdfPages(target), 4)
            compare(pageSize(target), "841.89 x 595.28")
            checkedClean(target)
            verify(!win.doc.modified)
            toastOf(win).action()
            tryCompare(App, "count", 2)
            compare(App.current.filePath, target)
        }

        function test_resizedCopy_data() {
            return [
                {tag: "defaults: A4, 10 mm", paper: 0, margin: 2, name: "A4", size: "595.28 x 841.89", border: 28.35},
                {tag: "A5, 20 mm", paper: 2, margin: 4, name: "A5", size: "419.53 x 595.28", border: 56.69},
                {tag: "Letter, no margin", paper: 4, margin: 0, name: "Letter", size: "612 x 792", border: 0},
            ]
        }

        // The paper and the margin chosen reach the copy: an A4 page filled
        // gray stands inside the margin on each side it fills.
        function test_resizedCopy(data) {
            const win = openWindow(harness.writeObjectsPdf("gray.pdf", onePage("0.5 g 0 0 595 842 re f")))
            const dialog = win.cleanup.resizeDlg
            win.cleanup.openResize()
            tryCompare(dialog, "opened", true)
            findChild(dialog.contentItem, "rzPaper").currentIndex = data.paper
            findChild(dialog.contentItem, "rzMargin").currentIndex = data.margin
            mouseClick(findChild(dialog.contentItem, "resizeButton"))
            const target = harness.freshPath("gray_" + data.name + ".pdf")
            choose(win.cleanup.resizeSave, target)
            compare(toastOf(win).message, "크기를 맞춘 사본을 만드는 중입니다… 0%")
            answered(win, "모든 쪽을 " + data.name + " 크기로 맞췄습니다")
            compare(toastOf(win).actionText, "열기")
            compare(pageSize(target), data.size)
            checkedClean(target)
            const box = drawnBox(target)
            // The page is narrower than the paper's inner width for its
            // height: its left edge is at the margin when the width fills.
            const width = Number(data.size.split(" x ")[0])
            const height = Number(data.size.split(" x ")[1])
            const fillsWidth = 595 / 842 >= (width - 2 * data.border) / (height - 2 * data.border)
            const edge = fillsWidth ? box[0] : box[1]
            verify(Math.abs(edge - data.border) < 1.5, JSON.stringify(box))
            verify(!win.doc.modified)
            verify(!win.doc.canUndo)
        }

        // A file open in a tab, the current one included, is never the
        // target of a copy or of the comment list; nothing is written and
        // no question asked.
        function test_copiesRefuseOpenFiles_data() {
            return [
                {tag: "booklet over its own file", copy: "booklet", target: "own"},
                {tag: "N-up over the other tab", copy: "nup", target: "other"},
                {tag: "page size over its own file", copy: "resize", target: "own"},
                {tag: "comment list over the other tab", copy: "comments", target: "other"},
            ]
        }

        function test_copiesRefuseOpenFiles(data) {
            const other = harness.writeNumberedPdf("other.pdf", 2)
            verify(App.openPath(other))
            const win = openWindow(harness.writeNumberedPdf("own.pdf", 3))
            compare(App.count, 2)
            const target = data.target === "own" ? win.doc.filePath : other
            const before = harness.sha256(target)
            if (data.copy === "booklet") {
                choose(win.bookletDialog, target)
            } else if (data.copy === "nup") {
                win.nupDialog.start(4)
                choose(win.nupDialog, target)
            } else if (data.copy === "comments") {
                win.commentsExportDialog.open()
                choose(win.commentsExportDialog, target)
            } else {
                win.cleanup.openResize()
                mouseClick(findChild(win.cleanup.resizeDlg.contentItem, "resizeButton"))
                choose(win.cleanup.resizeSave, target)
            }
            compare(toastOf(win).message, "지금 열려 있는 파일에는 저장할 수 없습니다. 다른 이름을 고르세요.")
            verify(!questionOf(win).visible)
            wait(200)
            compare(harness.sha256(target), before)
        }

        // An existing file is replaced only once the user agrees; closing
        // the document meanwhile leaves it as it was.
        function test_copyAsksBeforeReplacing() {
            const win = openWindow(harness.writeNumberedPdf("four.pdf", 4))
            const target = harness.writeFile("existing.pdf", "old")
            win.nupDialog.start(2)
            choose(win.nupDialog, target)
            const question = questionOf(win)
            verify(question.visible)
            compare(harness.readText(target), "old")
            question.confirm()
            answered(win, "한 장에 2쪽씩 모은 PDF를 만들었습니다")
            compare(pdfPages(target), 2)
            checkedClean(target)

            harness.writeFileAt(target, "old")
            win.bookletDialog.open()
            choose(win.bookletDialog, target)
            verify(question.visible)
            App.closeDocument(0, true)
            question.confirm()
            wait(300)
            compare(harness.readText(target), "old")
        }

        // ---- The comment list

        function test_commentList_data() {
            return [
                {tag: "two notes as a table", notes: 2, name: "notes.csv", table: true},
                {tag: "no notes: the toast still counts them", notes: 0, name: "empty.csv", table: true},
                {tag: "a text report", notes: 2, name: "notes.txt", table: false},
            ]
        }

        // The rows written are counted in the toast, whose action shows
        // the folder; a ".csv" name gets a spreadsheet table.
        function test_commentList(data) {
            const win = openWindow(notesPdf("reviewed.pdf", data.notes))
            const target = harness.freshPath(data.name)
            win.commentsExportDialog.open()
            choose(win.commentsExportDialog, target)
            answered(win, "주석 " + data.notes + "개를 저장했습니다")
            compare(toastOf(win).actionText, "폴더 열기")
            const bom = harness.runTool("od", ["-An", "-tx1", "-N3", target]).trim() === "ef bb bf"
            const text = harness.readText(target).replace(/^\uFEFF/, "")
            const lines = text.split("\r\n")
            compare(bom && lines[0] === "쪽,종류,작성자,날짜,상태,내용,표시한 글자", data.table, text.slice(0, 80))
            if (data.table)
                compare(lines.filter(line => line !== "").length, data.notes + 1)
            verify(data.notes === 0 || text.indexOf("note 2") >= 0, text)
        }

        // The list replaces an existing file only once the user agrees.
        function test_commentListAsksBeforeReplacing() {
            const win = openWindow(notesPdf("reviewed.pdf", 1))
            const target = harness.writeFile("list.csv", "old")
            win.commentsExportDialog.open()
            choose(win.commentsExportDialog, target)
            const question = questionOf(win)
            verify(question.visible)
            compare(harness.readText(target), "old")
            question.confirm()
            answered(win, "주석 1개를 저장했습니다")
            verify(harness.readText(target).indexOf("note 1") >= 0)
        }

        // ---- Grayscale

        // The colour in the middle of the first page, as "#rrggbb".
        function middleColour(doc) {
            return doc.colorAt(0, Qt.point(297, 421)).toString()
        }

        // One step with undo: red turns to its gray, 0.299 of full; the
        // toast's undo brings the red back; the saved page has no red left.
        function test_grayscale() {
            const win = openWindow(redPdf("red.pdf"))
            const doc = win.doc
            const red = pixelsOfColour(doc.filePath, "#ff0000")
            verify(red > 1000, red)
            compare(middleColour(doc), "#ff0000")
            win.makeGrayscale()
            const toast = toastOf(win)
            compare(toast.message, "흑백으로 바꾸는 중입니다… 0%")
            compare(toast.actionText, "취소")
            answered(win, "문서를 흑백으로 바꿨습니다")
            compare(toast.actionText, "되돌리기")
            const gray = doc.colorAt(0, Qt.point(297, 421))
            verify(Math.abs(gray.r * 255 - 76) <= 1 && Math.abs(gray.g - gray.r) * 255 <= 1
                   && Math.abs(gray.b - gray.r) * 255 <= 1, gray)
            toast.action()
            compare(middleColour(doc), "#ff0000")
            verify(!doc.canUndo)
            doc.redo()
            const saved = savedCopy("gray.pdf")
            checkedClean(saved)
            compare(pixelsOfColour(saved, "#ff0000"), 0)
            verify(pixelsOfColour(saved, "#4c4c4c") >= red * 0.95)
        }

        // The answer is about the document the run began on: the tab
        // changed meanwhile, it is told without an undo for the other one.
        function test_grayscaleOfAnotherTab() {
            const win = openWindow(redPdf("red.pdf"))
            const red = win.doc
            verify(App.openPath(harness.writeNumberedPdf("other.pdf", 2)))
            App.currentIndex = 0
            compare(win.doc, red)
            win.makeGrayscale()
            App.currentIndex = 1
            answered(win, "문서를 흑백으로 바꿨습니다")
            compare(toastOf(win).actionText, "")
            verify(red.canUndo)
            verify(!win.doc.canUndo)
        }

        // "취소" stops the run: no answer follows it.
        function test_grayscaleCancelled() {
            const win = openWindow(redPdf("red.pdf"))
            win.makeGrayscale()
            const toast = toastOf(win)
            compare(toast.actionText, "취소")
            toast.action()
            wait(500)
            compare(toast.message, "흑백으로 바꾸는 중입니다… 0%")
        }

        // ---- Bookmarks from the headings

        // The top-level bookmarks, as qpdf reads the saved copy: title and
        // page from 1.
        function savedOutline() {
            const saved = savedCopy("outline.pdf")
            checkedClean(saved)
            const json = JSON.parse(harness.runTool("qpdf", ["--json", "--json-key=outlines", saved]))
            return json.outlines.map(o => [o.title, o.destpageposfrom1])
        }

        function test_bookmarks_data() {
            return [
                {tag: "no outline yet", before: false},
                {tag: "an outline replaced", before: true},
            ]
        }

        // The headings become the outline, which the left panel shows, with
        // undo; an outline already there gives way to them.
        function test_bookmarks(data) {
            const win = openWindow(headingsPdf("chapters.pdf", ["Introduction", "Methods"]))
            const doc = win.doc
            if (data.before) {
                verify(doc.bookmarks.addBookmark("Old", 1))
                tryCompare(doc.outline, "count", 1)
            }
            win.leftPanelOpen = false
            win.makeBookmarks()
            compare(toastOf(win).message, "제목을 찾는 중입니다… 0%")
            answered(win, "제목 2개로 목차를 만들었습니다")
            compare(toastOf(win).actionText, "되돌리기")
            verify(win.leftPanelOpen)
            compare(win.leftPanel, "outline")
            compare(doc.outline.count, 2)
            toastOf(win).action()
            tryCompare(doc.outline, "count", data.before ? 1 : 0)
            doc.redo()
            tryCompare(doc.outline, "count", 2)
            compare(savedOutline(), [["Introduction", 1], ["Methods", 2]])
        }

        // Text all of one size holds no heading: the document says so and
        // the panel stays as it was.
        function test_bookmarksWithoutHeadings() {
            const win = openWindow(harness.writeNumberedPdf("plain.pdf", 3, "Plain line "))
            win.leftPanelOpen = false
            win.makeBookmarks()
            answered(win, "제목으로 보이는 글자를 찾지 못했습니다.")
            compare(toastOf(win).actionText, "")
            verify(!win.leftPanelOpen)
            compare(win.doc.outline.count, 0)
        }
    }
}

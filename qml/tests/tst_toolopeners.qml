import QtQuick
import QtTest
import Kestrel

// The long jobs of App.tools as the window starts them, on the real App,
// engine and workers: the choosers and what reaches them (palette rows,
// toolbar buttons, start-page cards), the target a tab holds refused, a
// cancelled chooser starting nothing, and real merges and splits followed by
// the progress dialog to their toast, read back with poppler's tools.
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
        name: "ToolOpeners"
        when: windowShown

        function init() {
            // Every warning fails but one of Qt's own choosers: its folder
            // list filters in the background, and rows it had begun to build
            // can go before they are done, which Qt 6.4 reports as
            // "DelegateModel::cancel: index out range".
            failOnWarning(/^(?!DelegateModel::cancel: index out range)/)
        }

        function cleanup() {
            tryVerify(() => !App.tools.busy, 20000)
            while (App.count > 0)
                App.closeDocument(0, true)
            toolFinished.clear()
        }

        // ---- Helpers

        // A shown window, on the file when one is given.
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
            tryVerify(() => win.cleanup !== null)
            return win
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function progressOf(win) {
            return findChild(win, "progressDialog")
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

        // The chooser answered with these files, as the user choosing them
        // would.
        function chooseFiles(chooser, paths) {
            chooser.setChosen(paths)
            chooser.accepted()
            chooser.close()
        }

        function chooseFolder(chooser, path) {
            chooser.selectedFolder = App.fileUrl(path)
            chooser.accepted()
            chooser.close()
        }

        // The folder of this run's files.
        function runFolder() {
            const path = harness.freshPath("folder-probe")
            return path.substring(0, path.lastIndexOf("/"))
        }

        function pdfPages(path) {
            const match = /^Pages:\s+(\d+)/m.exec(harness.runTool("pdfinfo", [path]))
            return match ? Number(match[1]) : -1
        }

        function pdfText(path) {
            return harness.runTool("pdftotext", ["-layout", path, "-"]).replace(/\s+/g, " ").trim()
        }

        // ---- The choosers

        function test_choosers_data() {
            return [
                {tag: "merge", chooser: "mergeDialog", title: "합칠 파일 선택", mode: 1,
                 filters: ["PDF와 이미지 (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp)", "모든 파일 (*)"]},
                {tag: "merge output", chooser: "mergeOutDialog", title: "합친 문서 저장", mode: 2, suffix: "pdf",
                 filters: ["PDF 문서 (*.pdf)"]},
                {tag: "images", chooser: "imagesToPdfDialog", title: "PDF로 만들 이미지 선택 (여러 장 가능)", mode: 1,
                 filters: ["이미지 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp *.gif)", "모든 파일 (*)"]},
                {tag: "images output", chooser: "imagesOutDialog", title: "만든 PDF 저장", mode: 2, suffix: "pdf",
                 filters: ["PDF 문서 (*.pdf)"]},
                {tag: "image folder", chooser: "imagesDirDialog", title: "이미지를 저장할 폴더"},
                {tag: "split folder", chooser: "splitDialog", title: "나눈 파일을 저장할 폴더"},
            ]
        }

        function test_folderChoosersAnswerTheFolderShown_data() {
            return [{tag: "image folder", chooser: "imagesDirDialog"}, {tag: "split folder", chooser: "splitDialog"}]
        }

        // Qt's folder dialog selects the first subfolder of the one it shows;
        // "choose" there must answer the folder shown, where the user is.
        function test_folderChoosersAnswerTheFolderShown(data) {
            const win = openWindow()
            const base = harness.freshPath("shown-" + data.chooser)
            harness.runTool("mkdir", ["-p", base + "/aaa", base + "/bbb"])
            ChooserSupport.remember(base + "/x.pdf")
            const chooser = win[data.chooser]
            chooser.open()
            tryVerify(() => chooser.dialog !== null && chooser.dialog.visible)
            compare(chooser.dialog.currentFolder, App.fileUrl(base))
            chooser.dialog.accept()
            tryVerify(() => !chooser.visible)
            compare(chooser.selectedFolder, App.fileUrl(base))
        }

        function test_choosers(data) {
            const win = openWindow()
            const chooser = win[data.chooser]
            compare(chooser.title, data.title)
            if (data.mode === undefined) {
                compare(chooser.fileMode, undefined)
                return
            }
            compare(chooser.fileMode, data.mode)
            compare(chooser.nameFilters, data.filters)
            compare(chooser.defaultSuffix, data.suffix ? data.suffix : "")
        }

        // ---- What reaches them

        function test_paletteRows_data() {
            const open = name => w => w[name].visible
            const split = (by, every, maxMB) => w => w.splitDialog.visible && w.splitDialog.by === by
                                                     && w.splitDialog.every === every && w.splitDialog.maxMB === maxMB
            return [
                {tag: "images to PDF", name: "이미지를 PDF로 만들기", icon: "image", after: "현재 쪽을 이미지로 복사",
                 needs: "", check: open("imagesToPdfDialog"), close: "imagesToPdfDialog"},
                {tag: "batch", name: "여러 파일 일괄 처리", icon: "files", after: "목차 자동 만들기", needs: "",
                 check: w => w.cleanup.batchFiles.visible, close: w => w.cleanup.batchFiles.reject()},
                {tag: "split by bookmarks", name: "책갈피(목차)별로 나누기", icon: "split", after: "페이지 크기 통일 (A4 등)",
                 needs: "pdf", check: split("bookmarks", 1, 10), close: "splitDialog"},
                {tag: "split by size", name: "용량별로 나누기 (10MB씩)", icon: "split", after: "책갈피(목차)별로 나누기",
                 needs: "pdf", check: split("size", 1, 10), close: "splitDialog"},
                {tag: "merge", name: "파일 합치기", icon: "files", after: "페이지 추출", needs: "",
                 check: open("mergeDialog"), close: "mergeDialog"},
                {tag: "split", name: "문서 나누기", icon: "scissors", after: "파일 합치기", needs: "pdf",
                 check: split("pages", 1, 10), close: "splitDialog"},
                {tag: "extract images", name: "이미지 모두 추출", icon: "image", after: "문서 비교", needs: "doc",
                 check: open("imagesDirDialog"), close: "imagesDirDialog"},
            ]
        }

        // Where each row stands, what it needs and what it opens.
        function test_paletteRows(data) {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 3))
            const names = win.commands.map(e => e.name)
            compare(names[names.indexOf(data.name) - 1], data.after)
            const found = win.commands.find(e => e.name === data.name)
            compare(found.icon, data.icon)
            compare(found.key, undefined)
            compare(found.needsDoc === true, data.needs === "doc")
            compare(found.needsPdf === true, data.needs === "pdf")
            found.run()
            const met = data.check(win)
            if (typeof data.close === "string")
                win[data.close].reject()
            else
                data.close(win)
            verify(met)
        }

        function test_toolButtons_data() {
            const open = name => w => w[name].visible
            return [
                {tag: "convert: merge", mode: "convert", name: "mergeButton", icon: "files", text: "파일 합치기",
                 before: "compressButton", check: open("mergeDialog"), close: "mergeDialog"},
                {tag: "convert: images", mode: "convert", name: "imagesToPdfButton", icon: "image", text: "이미지 → PDF",
                 tip: "사진·스캔 이미지 여러 장을 PDF 하나로 만듭니다", before: "mergeButton",
                 check: open("imagesToPdfDialog"), close: "imagesToPdfDialog"},
                {tag: "convert: extract", mode: "convert", name: "extractImagesButton", icon: "image", text: "이미지 추출",
                 before: "officeButton", check: open("imagesDirDialog"), close: "imagesDirDialog"},
                {tag: "tools: merge", mode: "tools", name: "mergeButton", icon: "files", text: "합치기",
                 before: "batesButton", check: open("mergeDialog"), close: "mergeDialog"},
                {tag: "tools: extract", mode: "tools", name: "extractImagesButton", icon: "image", text: "이미지 추출",
                 before: "compareButton", check: open("imagesDirDialog"), close: "imagesDirDialog"},
                {tag: "tools: batch", mode: "tools", name: "batchButton", icon: "files", text: "일괄 처리",
                 before: "autoBookmarksButton", check: w => w.cleanup.batchFiles.visible,
                 close: w => w.cleanup.batchFiles.reject()},
            ]
        }

        // Each button where it stands in its row, as the user and a screen
        // reader meet it, and the chooser a click opens.
        function test_toolButtons(data) {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 3))
            const row = showRow(win, data.mode)
            const found = findChild(row, data.name)
            verify(found, data.name)
            const children = Array.from(row.children)
            compare(children[children.indexOf(found) - 1].objectName, data.before)
            compare(found.iconName, data.icon)
            compare(found.text, data.text)
            compare(found.tip, data.tip ? data.tip : "")
            compare(found.Accessible.name, data.text)
            verify(found.enabled)
            mouseClick(found)
            const met = data.check(win)
            if (typeof data.close === "string")
                win[data.close].reject()
            else
                data.close(win)
            verify(met)
        }

        // The two cards that make new documents open their own choosers
        // and arm nothing for a document to come.
        function test_quickActions_data() {
            return [
                {tag: "merge", card: "actionMerge", text: "파일 합치기", description: "여러 PDF와 이미지를 하나로",
                 icon: "files", tint: "#7C3AED", after: "actionEdit", chooser: "mergeDialog"},
                {tag: "images", card: "actionImages", text: "이미지 → PDF", description: "사진·스캔을 A4 PDF로",
                 icon: "image", tint: "#0D9488", after: "actionProtect", chooser: "imagesToPdfDialog"},
            ]
        }

        function test_quickActions(data) {
            const win = openWindow()
            let card = null
            tryVerify(() => (card = findChild(win, data.card)) !== null)
            const grid = findChild(win, "actionGrid")
            const cards = Array.from(grid.children)
            compare(cards[cards.indexOf(card) - 1].objectName, data.after)
            compare(card.Accessible.name, data.text)
            compare(card.description, data.description)
            compare(card.iconName, data.icon)
            compare(card.tint, Qt.color(data.tint))
            mouseClick(card)
            const shown = win[data.chooser].visible
            win[data.chooser].reject()
            verify(shown)
            compare(win.pendingAction, "")
            verify(!win.openDialog.visible)
        }

        // A split by bookmarks keeps the count and size of the starts before.
        function test_splitStarts() {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 3))
            const split = win.splitDialog
            const starts = [["pages", 5, "pages", 5, 10], ["bookmarks", 0, "bookmarks", 5, 10], ["size", 20, "size", 5, 20],
                            ["pages", 1, "pages", 1, 20]]
            for (const [kind, value, by, every, maxMB] of starts) {
                split.start(kind, value)
                const shown = split.visible
                split.reject()
                verify(shown, kind)
                compare(split.by, by)
                compare(split.every, every)
                compare(split.maxMB, maxMB)
            }
        }

        // ---- Refusals

        function test_openTargetRefused_data() {
            return [
                {tag: "merge", first: "mergeDialog", second: "mergeOutDialog"},
                {tag: "images", first: "imagesToPdfDialog", second: "imagesOutDialog"},
            ]
        }

        // The file of a tab, the current one's own too, is never written
        // over: the window says so and no job starts.
        function test_openTargetRefused(data) {
            const target = harness.writeNumberedPdf("open.pdf", 2)
            const win = openWindow(target)
            const before = harness.sha256(target)
            const input = data.first === "mergeDialog" ? harness.writeNumberedPdf("a.pdf", 1)
                                                        : harness.writePicture("a.png", 40, 30, "red")
            win[data.first].open()
            chooseFiles(win[data.first], [input])
            tryVerify(() => win[data.second].visible)
            compare(win[data.second].inputs.map(url => App.localPath(url)), [input])
            chooseFiles(win[data.second], [target])
            compare(toastOf(win).message, "지금 열려 있는 파일에는 저장할 수 없습니다. 다른 이름을 고르세요.")
            verify(!App.tools.busy)
            verify(!progressOf(win).visible)
            wait(100)
            compare(toolFinished.count, 0)
            compare(harness.sha256(target), before)
        }

        function test_cancelledChooser_data() {
            return [
                {tag: "merge files", open: w => w.mergeDialog.open(), chooser: w => w.mergeDialog},
                {tag: "merge output", open: w => w.mergeDialog.open(), chooser: w => w.mergeOutDialog, first: true},
                {tag: "images", open: w => w.imagesToPdfDialog.open(), chooser: w => w.imagesToPdfDialog},
                {tag: "images output", open: w => w.imagesToPdfDialog.open(), chooser: w => w.imagesOutDialog,
                 first: true},
                {tag: "image folder", open: w => w.imagesDirDialog.open(), chooser: w => w.imagesDirDialog},
                {tag: "split folder", open: w => w.splitDialog.start("pages", 1), chooser: w => w.splitDialog},
            ]
        }

        // Cancelling any step starts nothing and opens nothing more.
        function test_cancelledChooser(data) {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 3))
            // Written before a chooser lists the folder: a file appearing
            // while the list builds its rows would change it under them.
            const input = harness.writeNumberedPdf("a.pdf", 1)
            data.open(win)
            if (data.first) {
                const first = win.mergeDialog.visible ? win.mergeDialog : win.imagesToPdfDialog
                chooseFiles(first, [input])
            }
            const chooser = data.chooser(win)
            tryVerify(() => chooser.visible)
            chooser.reject()
            wait(100)
            verify(!win.mergeOutDialog.visible && !win.imagesOutDialog.visible)
            verify(!App.tools.busy)
            verify(!progressOf(win).visible)
            compare(toolFinished.count, 0)
        }

        // ---- Real jobs

        // Two files merged in the order chosen: the progress dialog follows
        // the job from its status line, and its end offers the new file.
        function test_realMerge() {
            const win = openWindow()
            const a = harness.writeNumberedPdf("first.pdf", 3, "A")
            const b = harness.writeNumberedPdf("second.pdf", 2, "B")
            const out = harness.freshPath("merged.pdf")
            win.mergeDialog.open()
            chooseFiles(win.mergeDialog, [a, b])
            tryVerify(() => win.mergeOutDialog.visible)
            chooseFiles(win.mergeOutDialog, [out])
            const dialog = progressOf(win)
            verify(dialog.visible)
            compare(dialog.title, "파일 합치는 중")
            tryCompare(toolFinished, "count", 1, 20000)
            tryCompare(dialog, "visible", false)
            compare(toastOf(win).message, "2개 파일을 합쳤습니다.")
            compare(toastOf(win).actionText, "열기")
            compare(pdfPages(out), 5)
            compare(pdfText(out), "A1 A2 A3 B1 B2")
            toastOf(win).action()
            tryCompare(App, "count", 1)
            compare(App.current.filePath, out)
        }

        // The bar and the percentage are the tools' progress, the title its
        // last status, at whatever point the dialog is looked at.
        function test_barFollowsProgress() {
            const win = openWindow()
            const out = harness.freshPath("pictures.pdf")
            win.imagesToPdfDialog.open()
            chooseFiles(win.imagesToPdfDialog, [harness.writePicture("p1.png", 60, 40, "red"),
                                                harness.writePicture("p2.png", 40, 60, "blue")])
            tryVerify(() => win.imagesOutDialog.visible)
            chooseFiles(win.imagesOutDialog, [out])
            verify(progressOf(win).visible)
            compare(progressOf(win).title, "PDF 만드는 중")
            tryCompare(toolFinished, "count", 1, 20000)
            compare(toolFinished.signalArguments[0][0], true)
            compare(toastOf(win).message, "이미지 2장으로 PDF를 만들었습니다.")
            compare(toastOf(win).actionText, "열기")
            verify(App.tools.progress > 0)
            verify(App.tools.status !== "")
            const dialog = progressOf(win)
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.title, App.tools.status)
            compare(findChild(dialog.contentItem, "progressPercent").text, Math.round(App.tools.progress * 100) + "%")
            const track = findChild(dialog.contentItem, "progressTrack")
            const fill = findChild(dialog.contentItem, "progressFill")
            tryVerify(() => Math.abs(fill.width - track.width * Math.max(0.02, App.tools.progress)) < 0.5)
            dialog.close()
            compare(pdfPages(out), 2)
        }

        function test_folderJobs_data() {
            return [
                {tag: "split every page", run: w => w.commands.find(e => e.name === "문서 나누기").run(),
                 chooser: "splitDialog", status: "나누는 중", message: "4개 파일로 나눴습니다.", action: "폴더 열기",
                 part: "report_3-3.pdf", text: "3"},
                {tag: "split by size", run: w => w.commands.find(e => e.name === "용량별로 나누기 (10MB씩)").run(),
                 chooser: "splitDialog", status: "용량 기준으로 나누는 중", message: "10.0MB 이하로 1개 파일로 나눴습니다.",
                 action: "폴더 열기", part: "report_01_1-4.pdf", text: "1 2 3 4"},
                {tag: "split by bookmarks, none there",
                 run: w => w.commands.find(e => e.name === "책갈피(목차)별로 나누기").run(), chooser: "splitDialog",
                 status: "책갈피로 나누는 중", action: "",
                 message: "나눌 기준이 되는 책갈피(목차)가 2개 이상 필요합니다. '목차 자동 만들기'를 먼저 해 보세요."},
                {tag: "extract images, none there", run: w => mouseClick(findChild(showRow(w, "tools"), "extractImagesButton")),
                 chooser: "imagesDirDialog", status: "이미지 추출 중", message: "문서에 추출할 이미지가 없습니다.", action: ""},
            ]
        }

        // The jobs that write into a folder: the progress dialog follows
        // each from its status line to the toast of its end.
        function test_folderJobs(data) {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 4))
            const folder = runFolder()
            data.run(win)
            chooseFolder(win[data.chooser], folder)
            const dialog = progressOf(win)
            verify(dialog.visible)
            compare(dialog.title, data.status)
            tryCompare(toolFinished, "count", 1, 20000)
            tryCompare(dialog, "visible", false)
            compare(toastOf(win).message, data.message)
            compare(toastOf(win).actionText, data.action)
            if (data.part)
                compare(pdfText(folder + "/" + data.part), data.text)
        }

        // "취소" asks the job to stop and leaves the dialog up until the job
        // ends, cancelled.
        function test_cancel() {
            const win = openWindow()
            const inputs = []
            for (let i = 0; i < 10; ++i)
                inputs.push(harness.writeNumberedPdf("part" + i + ".pdf", 30))
            const out = harness.freshPath("cancelled.pdf")
            win.mergeDialog.open()
            chooseFiles(win.mergeDialog, inputs)
            tryVerify(() => win.mergeOutDialog.visible)
            chooseFiles(win.mergeOutDialog, [out])
            const dialog = progressOf(win)
            mouseClick(findChild(dialog.contentItem, "progressCancelButton"))
            verify(dialog.visible)
            tryCompare(toolFinished, "count", 1, 20000)
            compare(toolFinished.signalArguments[0][0], false)
            tryCompare(dialog, "visible", false)
            compare(toastOf(win).message, "취소했습니다.")
            compare(toastOf(win).actionText, "")
        }

        // A second job while one runs is turned away; the first one's
        // dialog stays until that one ends.
        function test_secondJobTurnedAway() {
            const win = openWindow(harness.writeNumberedPdf("report.pdf", 30))
            const inputs = []
            for (let i = 0; i < 6; ++i)
                inputs.push(App.fileUrl(harness.writeNumberedPdf("in" + i + ".pdf", 20)))
            App.tools.mergeFiles(inputs, App.fileUrl(harness.freshPath("big.pdf")))
            win.showToolProgress()
            verify(progressOf(win).visible)
            win.splitDialog.start("pages", 1)
            chooseFolder(win.splitDialog, runFolder())
            compare(toastOf(win).message, "다른 작업이 진행 중입니다. 끝난 뒤 다시 시도하세요.")
            verify(progressOf(win).visible)
            tryCompare(toolFinished, "count", 1, 20000)
            tryCompare(progressOf(win), "visible", false)
            compare(toastOf(win).message, "6개 파일을 합쳤습니다.")
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// The Pages and Forms rows of the context toolbar in the real window on the
// real App and engine, with a corpus file of ten pages of different sizes
// (one 95.12 points high, one whose box does not start at 0): what each
// control does, read back from the saved file with qpdf and pdfinfo, which
// controls stand in which order, and what goes when the row is short of room.
Item {
    id: root

    width: 400
    height: 300

    // Pages 1 to 10 as pdfinfo reads their boxes.
    readonly property string tenSizes: "qpdf/fax-decode-parms.pdf"
    readonly property var boxes: [[0, 0, 612, 792], [0, 0, 300, 400], [0, 0, 150.72, 95.12],
                                  [0, 0, 162.24, 172.16], [0, 0, 700, 560], [0, 0, 700, 560], [0, 0, 660, 860],
                                  [0, 0, 660.08, 860.1], [0, 0, 224.16, 209.24], [3.12, 3.6, 187.2, 280.56]]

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
        name: "ToolbarPages"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.language = "ko"
        }

        // A shown window on a copy of the corpus file in the mode, with its
        // row loaded and measured.
        function windowIn(mode, name) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            const path = harness.copyFile(harness.corpusFile(root.tenSizes), name ? name : "pages.pdf")
            verify(path !== "")
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.width > 0 && win.view.contentHeight > 0)
            win.setMode(mode)
            tryVerify(() => rowOf(win) !== null && rowOf(win).measureCount > 0 && rowOf(win).opacity === 1)
            return win
        }

        function rowOf(win) {
            const loader = findChild(win, "toolbarRow")
            return loader ? loader.item : null
        }

        function control(win, name) {
            const found = findChild(rowOf(win), name)
            verify(found, name)
            return found
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // The organiser's choice; the row lays itself out again (the
        // "선택 해제" button comes or goes) before anything is clicked.
        function choose(win, pages) {
            win.pageSelection = pages
            tryVerify(() => !isPolishScheduled(rowOf(win)))
        }

        // The page on top of the view at the width it has now: "pages" mode
        // closed the thumbnails, and the view keeps its zoom through that.
        function showPage(win, page) {
            win.view.zoomMode = 1
            win.view.goToPage(page, -1, false)
            tryCompare(win.view, "currentPage", page)
        }

        // The shown controls in order: separators as "|", the hint as
        // "hint", the others by object name.
        function shown(row) {
            const names = []
            for (let i = 0; i < row.children.length; ++i) {
                const child = row.children[i]
                if (child.visible)
                    names.push(child.isSep === true ? "|" : child.isHint === true ? "hint" : child.objectName)
            }
            return names
        }

        function separatorsSound(names) {
            verify(names.length > 0)
            verify(names[0] !== "|" && names[names.length - 1] !== "|", names.join(" "))
            for (let i = 1; i < names.length; ++i)
                verify(names[i] !== "|" || names[i - 1] !== "|", names.join(" "))
        }

        // Waits for the measure that a resize asks for.
        function resize(win, width) {
            const row = rowOf(win)
            if (win.width === width)
                return
            const before = row.measureCount
            win.width = width
            tryVerify(() => row.measureCount > before)
        }

        function saveCopy(name) {
            const target = harness.freshPath(name)
            saveFinished.clear()
            verify(App.saveCurrentAs(App.fileUrl(target)))
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            return target
        }

        // pdfinfo's boxes of the given kind, one list of four per page.
        function pageBoxes(path, field) {
            const info = harness.runTool("pdfinfo", ["-box", "-f", "1", "-l", "100", path])
            const found = []
            const pattern = new RegExp("^Page\\s+\\d+ " + field + ":\\s+(.*)$", "gm")
            let match
            while ((match = pattern.exec(info)) !== null)
                found.push(match[1].trim().split(/\s+/).map(Number))
            return found
        }

        function pageRotations(path) {
            return pageBoxes(path, "rot").map(r => r[0])
        }

        function compareBoxes(actual, expected) {
            compare(actual.length, expected.length)
            for (let page = 0; page < expected.length; ++page)
                for (let k = 0; k < 4; ++k)
                    verify(Math.abs(actual[page][k] - expected[page][k]) < 0.006,
                           "page " + (page + 1) + ": " + actual[page] + " against " + expected[page])
        }

        function chooseFromCropMenu(win, index) {
            const button = control(win, "cropButton")
            mouseClick(button)
            const menu = findChild(rowOf(win), "cropMenu")
            verify(menu)
            tryVerify(() => menu.opened)
            // Below its button.
            compare(menu.parent, button)
            compare(menu.x, 0)
            compare(menu.y, button.height + 4)
            const entry = menu.itemAt(index)
            mouseClick(entry)
            tryVerify(() => !menu.visible)
        }

        // ---- Pages row

        function test_pagesOrder_data() {
            const start = ["rotateLeftButton", "rotateRightButton", "deletePagesButton", "|", "blankPageButton",
                           "insertFileButton", "duplicatePagesButton", "reversePagesButton", "removeBlankPagesButton", "|",
                           "extractPagesButton", "resizePagesButton", "cropButton", "pageLabelsButton"]
            return [
                {tag: "room, nothing selected", width: 1380, selection: [], squeeze: false,
                 names: start.concat(["|", "hint"])},
                {tag: "room, pages selected", width: 1380, selection: [2, 0], squeeze: false,
                 names: start.concat(["|", "hint", "deselectPagesButton"])},
                {tag: "short, nothing selected", width: 780, selection: [], squeeze: true, names: start},
                {tag: "short, pages selected", width: 780, selection: [2, 0], squeeze: true,
                 names: start.concat(["|", "deselectPagesButton"])},
            ]
        }

        // The row's controls in order; the separator before the hint goes
        // with it when nothing would follow, so none ends the row or stands
        // beside another.
        function test_pagesOrder(data) {
            const win = windowIn("pages")
            resize(win, data.width)
            choose(win, data.selection)
            const row = rowOf(win)
            compare(row.squeeze, data.squeeze)
            compare(shown(row), data.names)
            separatorsSound(shown(row))
        }

        function test_pagesControls_data() {
            return [
                {tag: "rotate left", name: "rotateLeftButton", tip: "왼쪽으로 회전", shortcut: "Ctrl+Shift+R",
                 compact: true},
                {tag: "rotate right", name: "rotateRightButton", tip: "오른쪽으로 회전", shortcut: "Ctrl+R",
                 compact: true},
                {tag: "delete", name: "deletePagesButton", text: "삭제"},
                {tag: "blank page", name: "blankPageButton", text: "빈 페이지"},
                {tag: "insert file", name: "insertFileButton", text: "파일 삽입"},
                {tag: "duplicate", name: "duplicatePagesButton", text: "복제", tip: "선택한 페이지를 바로 뒤에 복사합니다"},
                {tag: "reverse", name: "reversePagesButton", tip: "페이지 역순 정렬", compact: true},
                {tag: "remove blank pages", name: "removeBlankPagesButton", tip: "빈 페이지 자동 삭제", compact: true},
                {tag: "extract", name: "extractPagesButton", text: "추출"},
                {tag: "page size", name: "resizePagesButton", tip: "페이지 크기 통일 (A4 등)", compact: true},
                {tag: "crop", name: "cropButton", text: "여백 자르기"},
            ]
        }

        // Labels, tips and names as the user and a screen reader meet them;
        // every command is there with or without a selection.
        function test_pagesControls(data) {
            const win = windowIn("pages")
            const button = control(win, data.name)
            compare(button.text, data.text ? data.text : "")
            compare(button.tip, data.tip ? data.tip : "")
            compare(button.shortcutText, data.shortcut ? data.shortcut : "")
            compare(button.compact, data.compact === true)
            compare(button.Accessible.name, data.text ? data.text : data.tip)
            verify(button.enabled)
            choose(win, [1])
            verify(button.enabled)
        }

        function test_blankPage_data() {
            return [
                {tag: "pages 2 and 5 chosen, last first", selection: [4, 1], at: 5},
                {tag: "pages 2 and 4 chosen", selection: [1, 3], at: 4},
                {tag: "nothing chosen, after the page shown", selection: [], page: 6, at: 7},
                {tag: "nothing chosen, the last page shown", selection: [], page: 9, at: 10},
            ]
        }

        // A blank page of the size of the page before it goes after the last
        // chosen page, else after the page shown, with no message; the saved
        // file has one page more, and that page has no contents.
        function test_blankPage(data) {
            const win = windowIn("pages")
            if (data.page !== undefined)
                showPage(win, data.page)
            choose(win, data.selection)
            mouseClick(control(win, "blankPageButton"))
            compare(win.doc.pageCount, 11)
            compare(win.doc.undoLabel, "빈 페이지 삽입")
            compare(win.doc.pageText(data.at), "")
            compare(win.pageSelection, [])
            compare(toastOf(win).shown, false)

            const saved = saveCopy("blank.pdf")
            verify(/^Pages:\s+11$/m.test(harness.runTool("pdfinfo", [saved])))
            const expected = root.boxes.slice(0, data.at)
            const before = root.boxes[data.at - 1]
            expected.push([0, 0, before[2] - before[0], before[3] - before[1]])
            compareBoxes(pageBoxes(saved, "MediaBox"), expected.concat(root.boxes.slice(data.at)))
            const pages = JSON.parse(harness.runTool("qpdf", ["--json", "--json-key=pages", saved])).pages
            compare(pages.length, 11)
            // Its contents, if any, draw nothing.
            for (const stream of pages[data.at].contents)
                compare(harness.runTool("qpdf", ["--show-object=" + parseInt(stream), "--filtered-stream-data", saved]).trim(), "")
        }

        function test_crop_data() {
            return [
                {tag: "5 mm", entry: 0, amount: 14.17, selection: [0, 2, 9], cropped: [0, 2, 9]},
                {tag: "10 mm", entry: 1, amount: 28.35, selection: [9, 2, 0], cropped: [0, 2, 9]},
                // Page 3 is 95.12 high: 20 mm off both edges would leave
                // less than 10 points.
                {tag: "20 mm, a low page left alone", entry: 2, amount: 56.7, selection: [0, 2, 9],
                 cropped: [0, 9]},
                {tag: "20 mm, nothing chosen: the page shown", entry: 2, amount: 56.7, selection: [], page: 6,
                 cropped: [6]},
            ]
        }

        // The same margin off every side of each target page, read back from
        // the saved CropBox; one undo step and no message.
        function test_crop(data) {
            const win = windowIn("pages")
            if (data.page !== undefined)
                showPage(win, data.page)
            choose(win, data.selection)
            chooseFromCropMenu(win, data.entry)
            compare(win.doc.undoLabel, "페이지 자르기")
            compare(win.doc.undoPosition(), 1)
            compare(win.pageSelection, data.selection)
            compare(toastOf(win).shown, false)
            const a = data.amount
            const expected = root.boxes.map((b, page) => data.cropped.indexOf(page) >= 0
                                                          ? [b[0] + a, b[1] + a, b[2] - a, b[3] - a] : b)
            compareBoxes(pageBoxes(saveCopy("cropped.pdf"), "CropBox"), expected)
        }

        // A command that fails says why: a selection naming a page the
        // document does not have.
        function test_cropFailureSaysWhy() {
            const win = windowIn("pages")
            choose(win, [40])
            chooseFromCropMenu(win, 0)
            compare(toastOf(win).shown, true)
            compare(toastOf(win).message, win.doc.lastError())
            verify(toastOf(win).message !== "")
            compare(win.doc.canUndo, false)
        }

        function test_pageCommands_data() {
            return [
                {tag: "rotate left, the page shown", name: "rotateLeftButton", selection: [], page: 1,
                 rotations: [0, 270, 0, 0, 0, 0, 0, 0, 0, 0], count: 10},
                {tag: "rotate right, the chosen pages", name: "rotateRightButton", selection: [3, 0],
                 rotations: [90, 0, 0, 90, 0, 0, 0, 0, 0, 0], count: 10},
                {tag: "delete the chosen pages", name: "deletePagesButton", selection: [4, 1], count: 8,
                 toast: "2개 페이지를 삭제했습니다"},
                {tag: "delete the page shown", name: "deletePagesButton", selection: [], page: 3, count: 9,
                 toast: "1개 페이지를 삭제했습니다"},
                {tag: "duplicate the chosen pages", name: "duplicatePagesButton", selection: [0, 5, 7], count: 13,
                 toast: "3개 페이지를 복제했습니다"},
                {tag: "halve left first", entry: 4, selection: [1, 2], count: 12, toast: "2개 페이지를 4개로 나눴습니다",
                 halves: [[0, 0, 150, 400], [150, 0, 300, 400]]},
                {tag: "halve right first", entry: 5, selection: [], page: 1, count: 11,
                 toast: "1개 페이지를 2개로 나눴습니다", halves: [[150, 0, 300, 400], [0, 0, 150, 400]]},
                {tag: "halve top and bottom", entry: 6, selection: [1], count: 11,
                 toast: "1개 페이지를 2개로 나눴습니다", halves: [[0, 200, 300, 400], [0, 0, 300, 200]]},
            ]
        }

        // Each command goes through the window's own: on the chosen pages,
        // else the page shown; those that confirm offer "되돌리기", which
        // undoes the edit.
        function test_pageCommands(data) {
            const win = windowIn("pages")
            if (data.page !== undefined)
                showPage(win, data.page)
            choose(win, data.selection)
            if (data.name)
                mouseClick(control(win, data.name))
            else
                chooseFromCropMenu(win, data.entry)
            compare(win.doc.pageCount, data.count)
            const toast = toastOf(win)
            if (data.rotations) {
                compare(toast.shown, false)
                compare(pageRotations(saveCopy("turned.pdf")), data.rotations)
                return
            }
            compare(toast.message, data.toast)
            compare(toast.actionText, "되돌리기")
            toast.action()
            compare(win.doc.pageCount, 10)
            compare(win.doc.canUndo, false)
            if (data.halves) {
                win.doc.redo()
                compareBoxes(pageBoxes(saveCopy("halved.pdf"), "CropBox").slice(1, 3), data.halves)
            }
        }

        // The whole document reversed, whatever is selected, with undo; the
        // saved file has the boxes in the opposite order.
        function test_reversePages() {
            const win = windowIn("pages")
            choose(win, [1])
            mouseClick(control(win, "reversePagesButton"))
            const toast = toastOf(win)
            compare(toast.message, "페이지 순서를 거꾸로 바꿨습니다")
            compare(toast.actionText, "되돌리기")
            compare(win.doc.undoLabel, "페이지 역순 정렬")
            const undo = toast.action
            compareBoxes(pageBoxes(saveCopy("reversed.pdf"), "MediaBox"), root.boxes.slice().reverse())
            undo()
            compare(win.doc.canUndo, false)
        }

        // The blank pages of the whole document go, found on the worker:
        // pages 2 and 5 of six here, whatever is selected.
        function test_removeBlankPages() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(harness.writeTextPdf("blanks.pdf", ["one", "", "three", "four", "", "six"])))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            win.setMode("pages")
            tryVerify(() => rowOf(win) !== null && rowOf(win).measureCount > 0 && rowOf(win).opacity === 1)
            choose(win, [0])
            mouseClick(control(win, "removeBlankPagesButton"))
            const toast = toastOf(win)
            tryCompare(toast, "message", "빈 페이지 2개를 삭제했습니다 (2, 5쪽)")
            compare(toast.actionText, "되돌리기")
            compare(win.doc.pageCount, 4)
            compare([0, 1, 2, 3].map(page => win.doc.pageText(page).trim()), ["one", "three", "four", "six"])
            toast.action()
            compare(win.doc.pageCount, 6)
        }

        function test_fileChoosers_data() {
            return [
                {tag: "insert a file", name: "insertFileButton", chooser: "insertDialog"},
                {tag: "extract", name: "extractPagesButton", chooser: "extractDialog"},
            ]
        }

        function test_fileChoosers(data) {
            const win = windowIn("pages")
            const chooser = win[data.chooser]
            verify(!chooser.visible)
            mouseClick(control(win, data.name))
            tryVerify(() => chooser.visible)
            chooser.close()
        }

        // A picture chosen in the insert chooser is a page after the one
        // shown, as large as it is at the 96 dpi it records, its JPEG data
        // kept.
        function test_insertChooserTakesPictures() {
            const win = windowIn("pages")
            mouseClick(control(win, "insertFileButton"))
            tryVerify(() => win.insertDialog.visible)
            compare(win.insertDialog.nameFilters[0], "PDF와 이미지 (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp)")
            win.insertDialog.close()
            const at = win.view.currentPage + 1
            win.insertDialog.selectedFile = App.fileUrl(harness.writePicture("wide.jpg", 960, 480, "#3080c0"))
            win.insertDialog.accepted()
            compare(toastOf(win).message, "1쪽을 삽입했습니다")
            compare(win.doc.pageCount, 11)
            const saved = saveCopy("with-picture.pdf")
            const boxes = root.boxes.slice()
            boxes.splice(at, 0, [0, 0, 720, 360])
            compareBoxes(pageBoxes(saved, "MediaBox"), boxes)
            verify(/\s960\s+480\s+rgb\s+3\s+8\s+jpeg\s/.test(harness.runTool("pdfimages", ["-list", saved])))
        }

        // The chosen pages from the organiser: the extract chooser writes
        // them to a new file in the selection's order.
        function test_extractWritesTheChosenPages() {
            const win = windowIn("pages")
            choose(win, [9, 2])
            mouseClick(control(win, "extractPagesButton"))
            tryVerify(() => win.extractDialog.visible)
            const target = harness.freshPath("extracted.pdf")
            win.extractDialog.selectedFile = App.fileUrl(target)
            win.extractDialog.accepted()
            win.extractDialog.close()
            compare(toastOf(win).message, "2개 페이지를 새 파일로 저장했습니다")
            compareBoxes(pageBoxes(target, "MediaBox"), [root.boxes[9], root.boxes[2]])
        }

        // The hint counts the chosen pages; "선택 해제" empties the choice,
        // goes, and brings the instructions back.
        function test_selectionHint() {
            const win = windowIn("pages")
            const hint = control(win, "selectionHint")
            const deselect = control(win, "deselectPagesButton")
            const instructions = "페이지를 클릭해 선택 · Ctrl/Shift로 여러 개 · 끌어서 순서 변경"
            compare(hint.text, instructions)
            compare(hint.textFormat, Text.PlainText)
            verify(!deselect.visible)
            choose(win, [0, 4, 7])
            compare(hint.text, "3개 페이지 선택됨")
            verify(deselect.visible)
            compare(deselect.text, "선택 해제")
            compare(deselect.Accessible.name, "선택 해제")
            verify(deselect.flat)
            compare(deselect.implicitHeight, 28)
            mouseClick(deselect)
            compare(win.pageSelection, [])
            compare(hint.text, instructions)
            verify(!deselect.visible)
        }

        // In English the count takes the number's form; no page chosen
        // shows the instructions.
        function test_selectionHintInEnglish_data() {
            return [
                {tag: "none", pages: [], text: "Click to select a page · Ctrl/Shift for multiple · Drag to reorder"},
                {tag: "one", pages: [3], text: "1 page selected"},
                {tag: "two", pages: [3, 5], text: "2 pages selected"},
            ]
        }

        function test_selectionHintInEnglish(data) {
            App.language = "en"
            const win = windowIn("pages")
            choose(win, data.pages)
            compare(control(win, "selectionHint").text, data.text)
        }

        // A row that has hidden its hint keeps counting it: a narrower window
        // still lacks the room for it, so the hint stays hidden instead of
        // coming back on every other resize.
        function test_hintStaysHiddenWhileShort() {
            const win = windowIn("pages")
            const row = rowOf(win)
            const hint = control(win, "selectionHint")
            verify(!row.squeeze)
            // The measure's total is the laid-out width and one more spacing.
            const total = row.implicitWidth + row.spacing
            const hintShare = hint.implicitWidth + 8 + row.spacing
            resize(win, total - hintShare / 2 + 20)
            verify(row.squeeze)
            verify(!hint.visible)
            verify(!control(win, "selectionSep").visible)
            for (const name of ["deletePagesButton", "cropButton"])
                verify(!control(win, name).squeezed, name)
            for (let step = 1; step <= 2; ++step) {
                resize(win, total - hintShare / 2 + 20 - step)
                verify(row.squeeze, "step " + step)
                verify(!hint.visible, "step " + step)
            }
            resize(win, total + 20)
            verify(!row.squeeze)
            verify(hint.visible)
            verify(control(win, "selectionSep").visible)
        }

        function test_english_data() {
            return [
                {tag: "pages", mode: "pages", texts: {
                    rotateLeftButton: "Rotate left", rotateRightButton: "Rotate right", deletePagesButton: "Delete",
                    blankPageButton: "Blank page", insertFileButton: "Insert file", duplicatePagesButton: "Duplicate",
                    extractPagesButton: "Extract", cropButton: "Crop margins",
                    selectionHint: "Click to select a page · Ctrl/Shift for multiple · Drag to reorder",
                    deselectPagesButton: "Deselect"},
                 menu: ["Crop 5mm margins", "Crop 10mm margins", "Crop 20mm margins", "",
                        "Split left/right (left first)", "Split left/right (right first)", "Split top/bottom"]},
                {tag: "forms", mode: "forms", texts: {formInputTool: "Input", typeAnywhereButton: "Type anywhere"}},
            ]
        }

        // The rows in English: labels, or the tips of icon-only buttons.
        function test_english(data) {
            App.language = "en"
            const win = windowIn(data.mode)
            for (const name in data.texts) {
                const item = control(win, name)
                compare(item.text !== "" ? item.text : item.tip, data.texts[name], name)
            }
            if (!data.menu)
                return
            const menu = findChild(rowOf(win), "cropMenu")
            const entries = []
            for (let i = 0; i < menu.count; ++i)
                entries.push(menu.itemAt(i).text !== undefined ? menu.itemAt(i).text : "")
            compare(entries, data.menu)
        }

        // ---- Forms row

        function test_formsOrder_data() {
            return [
                {tag: "room", width: 1460, fits: true},
                {tag: "squeezed", width: 1100, fits: true},
                // Narrower than the box and the icons: the row runs past the
                // window's edge rather than drop the box.
                {tag: "short", width: 780, fits: false},
            ]
        }

        function test_formsOrder(data) {
            const win = windowIn("forms")
            resize(win, data.width)
            const row = rowOf(win)
            compare(shown(row), ["formInputTool", "|", "fieldTextTool", "fieldMultilineTool", "fieldCheckTool",
                                 "fieldComboTool", "fieldSignTool", "|", "fieldPropsTool", "tabOrderButton",
                                 "detectFieldsButton", "|", "resetFormButton", "flattenFormButton", "|", "formsInfo",
                                 "|", "typeAnywhereButton", "formSignatureButton"])
            separatorsSound(shown(row))
            // The information box is no hint: short of room it stays whole,
            // and the labels give way instead.
            compare(row.squeeze, data.width < 1460)
            const info = control(win, "formsInfo")
            compare(info.width, Math.ceil(control(win, "formsInfoText").implicitWidth + 44))
            compare(control(win, "typeAnywhereButton").squeezed, data.width < 1460)
            compare(info.visible, true)
            compare(row.implicitWidth <= row.available, data.fits)
            const input = control(win, "formInputTool")
            compare(input.text, "입력")
            compare(input.toolKey, "select")
            const anywhere = control(win, "typeAnywhereButton")
            compare(anywhere.text, "아무 곳에 입력")
            compare(anywhere.tip, "양식 칸이 없는 문서에 글자를 넣습니다")
            compare(anywhere.Accessible.name, "아무 곳에 입력")
            const labels = {
                tabOrderButton: ["탭 순서", "Tab 키로 이동하는 칸의 순서를 보고 바꿉니다"],
                detectFieldsButton: ["칸 자동 인식", "밑줄·빈칸·네모 칸을 찾아 입력 칸을 제안합니다"],
                resetFormButton: ["초기화", "입력한 내용을 모두 지웁니다"],
                flattenFormButton: ["평면화", "입력 내용을 페이지에 고정합니다"],
            }
            for (const name in labels) {
                compare(control(win, name).text, labels[name][0], name)
                compare(control(win, name).tip, labels[name][1], name)
            }
            compare(control(win, "formsInfoText").text,
                    "파란색으로 표시된 칸을 클릭해 입력하세요. 체크박스는 클릭하면 선택됩니다.")
        }

        // "입력" is the select tool, checked while it is active.
        function test_formsInput() {
            const win = windowIn("forms")
            const input = control(win, "formInputTool")
            verify(input.checked)
            win.tool = "hand"
            verify(!input.checked)
            mouseClick(input)
            compare(win.tool, "select")
            verify(input.checked)
            mouseClick(input)
            compare(win.tool, "select")
        }

        function test_typeAnywhere_data() {
            return [
                {tag: "from the select tool", tool: "select"},
                // Already armed: the click must not turn it off.
                {tag: "with text already armed", tool: "addtext"},
            ]
        }

        // "아무 곳에 입력" leaves for the Edit row with the add-text tool on.
        function test_typeAnywhere(data) {
            const win = windowIn("forms")
            const formsRow = rowOf(win)
            win.tool = data.tool
            mouseClick(control(win, "typeAnywhereButton"))
            compare(win.mode, "edit")
            compare(win.tool, "addtext")
            compare(win.view.tool, "addtext")
            tryVerify(() => rowOf(win) !== formsRow)
        }
    
        // The field tools: what each selects and says.
        function test_formsTools_data() {
            return [
                {tag: "text", name: "fieldTextTool", tool: "field-text", tip: "텍스트 칸 만들기"},
                {tag: "multiline", name: "fieldMultilineTool", tool: "field-multiline", tip: "여러 줄 칸 만들기"},
                {tag: "check", name: "fieldCheckTool", tool: "field-check", tip: "체크박스 만들기"},
                {tag: "combo", name: "fieldComboTool", tool: "field-combo", tip: "목록 상자 만들기"},
                {tag: "signature", name: "fieldSignTool", tool: "field-sign", tip: "서명 칸 만들기"},
                {tag: "properties", name: "fieldPropsTool", tool: "field-props", tip: "필드 속성: 고칠 칸을 클릭하세요"},
            ]
        }

        function test_formsTools(data) {
            const win = windowIn("forms")
            const tool = control(win, data.name)
            verify(tool.compact)
            compare(tool.tip, data.tip)
            compare(tool.Accessible.name, data.tip)
            mouseClick(tool)
            compare(win.tool, data.tool)
            compare(win.view.tool, data.tool)
            verify(tool.checked)
            mouseClick(tool)
            compare(win.tool, "select")
        }

        // The form dialogs open on the page in sight, and only for a PDF.
        function test_formDialogs_data() {
            return [
                {tag: "tab order", button: "tabOrderButton", dialog: "tabOrderDialog"},
                {tag: "detection", button: "detectFieldsButton", dialog: "formDetectDialog"},
            ]
        }

        function test_formDialogs(data) {
            const win = windowIn("forms")
            const button = control(win, data.button)
            verify(button.enabled)
            mouseClick(button)
            let dialog = null
            tryVerify(() => (dialog = findChild(win, data.dialog)) !== null && dialog.visible)
            dialog.close()
            tryVerify(() => !dialog.visible)

            verify(App.openPath(harness.writePicture("scan.png", 480, 240, "#3080c0")))
            tryVerify(() => win.doc !== null && !win.doc.isPdf)
            verify(!control(win, data.button).enabled)
        }

        // Clearing and flattening the form each say so and offer to undo.
        function test_resetAndFlatten() {
            const objects = [
                "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DA (/Helv 12 Tf 0 g)"
                + " /DR << /Font << /Helv 5 0 R >> >> >> >>",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [4 0 R] /Resources << >> >>",
                "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Kim) /Rect [100 700 300 720] /P 3 0 R"
                + " /F 4 /DA (/Helv 12 Tf 0 g) >>",
                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            ]
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(harness.writeObjectsPdf("form.pdf", objects)))
            tryVerify(() => win.view !== null && win.view.width > 0 && win.view.contentHeight > 0)
            win.setMode("forms")
            tryVerify(() => rowOf(win) !== null && rowOf(win).opacity === 1)
            const doc = App.current
            const toast = toastOf(win)

            const start = doc.undoPosition()
            mouseClick(control(win, "resetFormButton"))
            compare(toast.message, "양식 내용을 지웠습니다")
            compare(toast.actionText, "되돌리기")
            verify(doc.undoPosition() !== start)

            const beforeFlatten = doc.undoPosition()
            mouseClick(control(win, "flattenFormButton"))
            compare(toast.message, "양식을 페이지에 고정했습니다")
            compare(toast.actionText, "되돌리기")
            compare(doc.forms.fieldCount(), 0)
            tryCompare(toast, "opacity", 1)
            mouseClick(findChild(toast, "toastAction"))
            compare(doc.undoPosition(), beforeFlatten)
            compare(doc.forms.fieldCount(), 1)
        }
    }
}

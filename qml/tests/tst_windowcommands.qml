import QtQuick
import QtTest
import Kestrel

// The main window's file choosers, document commands and command table, on
// the real App, engine and files written for the test or taken from the
// corpus; what was written is read back with poppler's tools.
Item {
    id: root

    width: 400
    height: 300

    readonly property string fileA: harness.corpusFile("pdf20examples/Simple_PDF_2.0_file.pdf")
    readonly property string fileB: harness.corpusFile("pdf20examples/PDF_2.0_via_incremental_save.pdf")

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
        name: "WindowCommands"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.language = "ko"
            harness.takeHandedUrls()
            harness.refuseLinks(false)
            saveFinished.clear()
            for (let i = App.favorites.length - 1; i >= 0; --i)
                App.removeFavorite(i)
        }

        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            return win
        }

        // A shown window on an 8-page file whose pages read "1" to "8", its
        // view laid out.
        function numberedWindow(name) {
            const win = makeWindow()
            win.visible = true
            verify(App.openPath(harness.writeNumberedPdf(name ? name : "numbered.pdf", 8)))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            return win
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function questionOf(win) {
            return findChild(win, "questionDialog")
        }

        function pageTexts(doc) {
            const texts = []
            for (let i = 0; i < doc.pageCount; ++i)
                texts.push(doc.pageText(i).trim())
            return texts
        }

        function url(path) {
            return App.fileUrl(path)
        }

        function entry(win, name) {
            const found = win.commands.find(e => e.name === name)
            verify(found, name)
            return found
        }

        // ---- The command table

        // The rows the palette may list: what each entry needs is met.
        function rows(win, hasDoc, isPdf) {
            return win.commands.filter(e => (!e.needsDoc || hasDoc) && (!e.needsPdf || isPdf)).length
        }

        function test_tableNeeds() {
            const win = makeWindow()
            compare(win.commands.length, 128)
            compare(rows(win, false, false), 15)
            compare(rows(win, true, false), 65)
            compare(rows(win, true, true), 128)
            for (const e of win.commands) {
                verify(e.name !== "")
                verify(iconNames.indexOf(e.icon) >= 0, e.icon)
                compare(typeof e.run, "function", e.name)
                verify(!(e.needsDoc && e.needsPdf), e.name)
            }
            const keyed = win.commands.filter(e => e.key !== undefined).map(e => e.key)
            compare(keyed, ["Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+P", "Ctrl+F", "Ctrl+G", "T", "U", "P", "N", "R",
                            "Ctrl+R", "Ctrl+D", "Ctrl+J", "Ctrl+H", "Ctrl+N", "Ctrl+Shift+A", "Ctrl+0", "Ctrl+9", "Ctrl+1", "F5",
                            "Ctrl+Shift+D", "Ctrl+,", "Alt+←", "Alt+→", "F1"])
        }

        // A key shows in the palette's key column, never inside a name, in
        // any language.
        function test_noKeyInAName_data() {
            return ["ko", "en", "ja", "zh_CN"].map(language => ({tag: language, language: language}))
        }

        function test_noKeyInAName(data) {
            const win = makeWindow()
            App.language = data.language
            for (const e of win.commands)
                verify(!/(Ctrl|Alt|Shift)\+|\bF[0-9]+\b/.test(e.name), e.name)
        }

        // The form and link rows stand together before the bookmark rows,
        // the form dialogs' before the comparison.
        function test_formRowsInPlace() {
            const win = makeWindow()
            const names = win.commands.map(e => e.name)
            const bookmark = names.indexOf("책갈피 추가")
            compare(names.slice(bookmark - 5, bookmark), ["링크 만들기", "양식: 텍스트 칸 만들기", "양식: 체크박스 만들기",
                                                          "양식 초기화", "양식 평면화"])
            const compare_ = names.indexOf("문서 비교")
            compare(names.slice(compare_ - 3, compare_), ["양식: 필드 속성", "양식: 탭 순서", "양식: 칸 자동 인식"])
            for (const name of names.slice(bookmark - 5, bookmark).concat(names.slice(compare_ - 3, compare_)))
                verify(entry(win, name).needsPdf, name)
        }

        // The erasing, capture, personal data, clean copy and redaction
        // rows: where they stand, what they need and what they do.
        function test_protectAndCaptureRows_data() {
            return [
                {tag: "erase area", name: "영역 지우기 (글자·도장·그림을 깨끗이)", icon: "eraser",
                 after: "도장 바꾸기 (기존 도장과 (인)을 지우고 새로 찍기)",
                 needs: "doc", check: w => w.mode === "edit" && w.tool === "erase"
                                          && toastOf(w).message === "지울 곳을 드래그해서 감싸 주세요"},
                {tag: "capture", name: "영역 캡처 (이미지로 복사)", icon: "camera", after: "페이지 위아래 반으로 나누기",
                 needs: "doc", check: w => w.tool === "snapshot"},
                {tag: "page as image", name: "현재 쪽을 이미지로 복사", icon: "copy", after: "영역 캡처 (이미지로 복사)",
                 needs: "doc", check: w => toastOf(w).message === "현재 쪽을 이미지로 복사했습니다"},
                {tag: "personal data", name: "개인정보 자동 가리기 (주민번호·전화·계좌)", icon: "user-lock",
                 after: "이 쪽 글자 읽기 (OCR)", needs: "pdf", check: w => findChild(w, "privacyDialog").visible,
                 close: "privacyDialog"},
                {tag: "clean copy", name: "숨은 정보 완전 제거", icon: "shield-check",
                 after: "여러 파일 일괄 처리", needs: "pdf",
                 check: w => findChild(w, "sanitizeDlg").visible, close: "sanitizeDlg"},
                {tag: "redact tool", name: "가리기 (영역 표시)", icon: "eye-off", after: "암호 해제", needs: "pdf",
                 check: w => w.mode === "protect" && w.tool === "redact"},
                {tag: "apply redactions", name: "가리기 적용", icon: "shield-check", after: "가리기 (영역 표시)",
                 needs: "pdf",
                 check: w => toastOf(w).message === "적용할 가리기 표시가 없습니다. 먼저 영역이나 텍스트를 표시하세요."},
            ]
        }

        function test_protectAndCaptureRows(data) {
            const win = numberedWindow()
            const names = win.commands.map(e => e.name)
            compare(names[names.indexOf(data.name) - 1], data.after)
            const found = entry(win, data.name)
            compare(found.icon, data.icon)
            compare(found.key, undefined)
            compare(found.needsDoc === true, data.needs === "doc")
            compare(found.needsPdf === true, data.needs === "pdf")
            found.run()
            const met = data.check(win)
            if (data.close)
                findChild(win, data.close).close()
            verify(met)
        }

        // The signing rows: where they stand, what they need and what they
        // open; the signature dialog on its drawing or seal tab.
        function test_signingRows_data() {
            const signatureTab = tab => w => w.signatureDialog.visible && w.signatureDialog.tab === tab
                                             && w.signatureDialog.target === null
            return [
                {tag: "signature", name: "서명 넣기", icon: "signature", after: "화살표", needs: "pdf",
                 check: signatureTab(0), close: "signatureDialog"},
                {tag: "seal", name: "도장 만들기", icon: "stamp", after: "서명 넣기", needs: "pdf",
                 check: signatureTab(3), close: "signatureDialog"},
                {tag: "replace a seal", name: "도장 바꾸기 (기존 도장과 (인)을 지우고 새로 찍기)", icon: "eraser",
                 after: "도장 만들기", needs: "doc",
                 check: w => w.mode === "sign" && w.tool === "erase"
                             && toastOf(w).message === "지울 도장과 (인) 글자를 드래그해서 감싸 주세요"},
                {tag: "tally seal", name: "간인 찍기 · 모든 쪽에 도장", icon: "stamp",
                 after: "개인정보 자동 가리기 (주민번호·전화·계좌)", needs: "pdf",
                 check: w => w.sealAllDialog.visible, close: "sealAllDialog"},
                {tag: "certificate", name: "인증서로 디지털 서명", icon: "shield-check", after: "설정", needs: "pdf",
                 check: w => w.digitalSignDialog.visible, close: "digitalSignDialog"},
                {tag: "verify", name: "서명 확인", icon: "badge-check", after: "인증서로 디지털 서명", needs: "pdf",
                 check: w => w.leftPanelOpen && w.leftPanel === "signatures"},
            ]
        }

        function test_signingRows(data) {
            const win = numberedWindow()
            win.leftPanelOpen = false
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
                win[data.close].close()
        }

        // The text rows: where they stand, their icons and keys, and what
        // they do on a document of eight numbered pages; the link and blank
        // page searches answer from their worker.
        function test_textRows_data() {
            return [
                {tag: "edit text", name: "텍스트 직접 편집", icon: "text-cursor-input", key: "T", after: "페이지로 이동",
                 check: w => w.mode === "edit" && w.tool === "edittext"},
                {tag: "find and replace", name: "찾아 바꾸기", icon: "replace", key: "Ctrl+H", after: "두 문서 나란히 보기",
                 check: w => w.replaceDialog.opened && findChild(w.replaceDialog.contentItem, "findField").text === "7",
                 close: "replaceDialog"},
                {tag: "links", name: "웹 주소를 링크로 만들기", icon: "link", after: "새 빈 문서 만들기",
                 check: w => toastOf(w).message === "링크로 만들 새 웹 주소가 없습니다"},
                {tag: "blank pages", name: "빈 페이지 자동 삭제", icon: "file-x", after: "웹 주소를 링크로 만들기",
                 check: w => toastOf(w).message === "빈 페이지가 없습니다" && w.doc.pageCount === 8},
                {tag: "reverse", name: "페이지 역순 정렬", icon: "arrow-down-up", after: "빈 페이지 자동 삭제",
                 check: w => toastOf(w).message === "페이지 순서를 거꾸로 바꿨습니다" && toastOf(w).actionText === "되돌리기"
                             && pageTexts(w.doc).join() === "8,7,6,5,4,3,2,1"},
            ]
        }

        function test_textRows(data) {
            const win = numberedWindow()
            tryVerify(() => win.replaceDialog !== null)
            // The palette's row keeps the find text from before.
            win.replaceDialog.openWith("7")
            win.replaceDialog.close()
            tryCompare(win.replaceDialog, "visible", false)
            const names = win.commands.map(e => e.name)
            compare(names[names.indexOf(data.name) - 1], data.after)
            const found = entry(win, data.name)
            compare(found.icon, data.icon)
            compare(found.key, data.key)
            compare(found.needsPdf, true)
            found.run()
            tryVerify(() => data.check(win))
            if (data.close)
                win[data.close].close()
        }

        // The layers and attach rows: where they stand, their icons and
        // what they do; both want a PDF.
        function test_layersAndAttachRows_data() {
            return [
                {tag: "layers", name: "레이어 보기", icon: "layers", after: "QR 코드 넣기",
                 check: w => w.leftPanelOpen && w.leftPanel === "layers"},
                {tag: "attach", name: "파일 첨부", icon: "paperclip", after: "앞으로",
                 check: w => w.mode === "comment" && w.tool === "attach"},
            ]
        }

        function test_layersAndAttachRows(data) {
            const win = numberedWindow()
            win.leftPanelOpen = false
            const names = win.commands.map(e => e.name)
            compare(names[names.indexOf(data.name) - 1], data.after)
            const found = entry(win, data.name)
            compare(found.icon, data.icon)
            compare(found.key, undefined)
            compare(found.needsPdf, true)
            found.run()
            verify(data.check(win))
        }

        // "Go to page" opens the palette again, as a page jump.
        function test_goToPageReopensThePalette() {
            const win = makeWindow()
            win.visible = true
            verify(App.openPath(root.fileA))
            entry(win, "페이지로 이동").run()
            const field = findChild(win.contentItem.parent, "paletteField")
            verify(field)
            compare(field.text, ":")
            verify(findChild(win, "palette").opened || findChild(win, "palette").visible)
        }

        // The highlighter run twice sets comment mode and turns the tool off.
        function test_highlighterTwice() {
            const win = makeWindow()
            verify(App.openPath(root.fileA))
            const highlighter = entry(win, "형광펜")
            highlighter.run()
            compare(win.mode, "comment")
            compare(win.tool, "highlight")
            highlighter.run()
            compare(win.mode, "comment")
            compare(win.tool, "select")
        }

        // "Remove password" proposes the Korean suffix in every language,
        // and the names follow the language.
        function test_removePasswordSuffix_data() {
            return [
                {tag: "Korean", language: "ko", name: "암호 해제"},
                {tag: "English", language: "en", name: "Remove password"},
            ]
        }

        function test_removePasswordSuffix(data) {
            const win = makeWindow()
            verify(App.openPath(root.fileA))
            App.language = data.language
            compare(win.commands[0].name, data.language === "ko" ? "열기" : "Open")
            entry(win, data.name).run()
            const dialog = win.saveAsDialog
            compare(dialog.selectedFile.toString(), App.fileUrl(root.fileA.replace(/\.pdf$/, "_암호해제.pdf")).toString())
            compare(dialog.pendingOptions.removeEncryption, true)
            dialog.reject()
        }

        // Entries that act at once, by what they change.
        function test_entriesRun_data() {
            return [
                {tag: "search panel", name: "검색", check: w => w.leftPanel === "search" && w.leftPanelOpen},
                {tag: "favourites panel", name: "즐겨찾기 보기", check: w => w.leftPanel === "favorites" && w.leftPanelOpen},
                {tag: "organize pages", name: "페이지 구성", check: w => w.mode === "pages" && w.tool === "select"},
                {tag: "add text", name: "텍스트 추가", check: w => w.mode === "edit" && w.tool === "addtext"},
                {tag: "cloud", name: "구름 테두리 사각형", check: w => w.mode === "comment" && w.tool === "cloud"},
                {tag: "blank page after the viewed one", name: "빈 페이지 삽입",
                 check: w => w.doc.pageCount === 9 && w.doc.pageText(1).trim() === ""},
                {tag: "overprint preview", name: "인쇄 미리보기 (오버프린트) 켜기/끄기", check: w => w.doc.overprintPreview},
                {tag: "fit page", name: "페이지에 맞추기", check: w => w.view.zoomMode === 2},
                {tag: "two pages", name: "두 쪽 보기", check: w => w.view.layoutMode === 2},
                {tag: "night mode", name: "야간 모드 (문서 어둡게)", check: w => w.darkPages},
                {tag: "dark theme", name: "테마: 다크", check: w => App.themeMode === "dark"},
                {tag: "path copied", name: "파일 경로 복사", check: w => toastOf(w).message === "경로를 복사했습니다"},
                {tag: "split left and right", name: "페이지 좌우 반으로 나누기 (모아찍기 분리)",
                 check: w => w.doc.pageCount === 9},
                {tag: "comments flattened", name: "주석 평면화",
                 check: w => toastOf(w).message === "주석을 페이지에 고정했습니다" && toastOf(w).actionText === "되돌리기"},
                {tag: "link", name: "링크 만들기", check: w => w.mode === "edit" && w.tool === "link"},
                {tag: "text field", name: "양식: 텍스트 칸 만들기", check: w => w.mode === "forms" && w.tool === "field-text"},
                {tag: "checkbox", name: "양식: 체크박스 만들기", check: w => w.mode === "forms" && w.tool === "field-check"},
                {tag: "field properties", name: "양식: 필드 속성",
                 check: w => w.mode === "forms" && w.tool === "field-props"},
                {tag: "form flattened", name: "양식 평면화",
                 check: w => toastOf(w).message === "양식을 페이지에 고정했습니다" && toastOf(w).actionText === "되돌리기"},
                {tag: "tab order", name: "양식: 탭 순서",
                 check: w => w.mode === "forms" && findChild(w, "tabOrderDialog").visible},
                {tag: "field detection", name: "양식: 칸 자동 인식",
                 check: w => w.mode === "forms" && findChild(w, "formDetectDialog").visible},
                {tag: "insert chooser", name: "다른 파일 삽입", check: w => w.insertDialog.visible, close: "insertDialog"},
                {tag: "new document chooser", name: "새 빈 문서 만들기", check: w => w.newDocDialog.visible,
                 close: "newDocDialog"},
            ]
        }

        function test_entriesRun(data) {
            const theme = App.themeMode
            const win = numberedWindow()
            entry(win, data.name).run()
            const met = data.check(win)
            if (data.close)
                win[data.close].reject()
            App.themeMode = theme
            verify(met)
        }

        // ---- Choosers that write

        function test_saveAsWithoutDocumentOpensNothing() {
            const win = makeWindow()
            win.saveAs()
            verify(!win.saveAsDialog.visible)
        }


        // A file open in a tab, the current one included, is never the
        // target; nothing is written.
        function test_guardRefusesOpenFiles_data() {
            return [
                {tag: "new document over the other tab", chooser: "newDocDialog", target: "B"},
                {tag: "new document over the current tab", chooser: "newDocDialog", target: "A"},
                {tag: "extract over the other tab", chooser: "extractDialog", target: "B"},
                {tag: "extract over the current tab", chooser: "extractDialog", target: "A"},
                {tag: "save as over the other tab", chooser: "saveAsDialog", target: "B"},
            ]
        }

        function test_guardRefusesOpenFiles(data) {
            const win = makeWindow()
            const a = harness.copyFile(root.fileA, "guardA.pdf")
            const b = harness.copyFile(root.fileB, "guardB.pdf")
            verify(App.openPath(b))
            verify(App.openPath(a))
            const target = data.target === "A" ? a : b
            const before = harness.sha256(target)
            const dialog = win[data.chooser]
            dialog.selectedFile = url(target)
            dialog.accepted()
            compare(toastOf(win).message, "지금 열려 있는 파일에는 저장할 수 없습니다. 다른 이름을 고르세요.")
            verify(!questionOf(win).visible)
            compare(harness.sha256(target), before)
            compare(App.count, 2)
        }

        // Save as may write over the current document's own file, once the
        // user agrees to replace it.
        function test_saveAsOverItsOwnFile() {
            const win = makeWindow()
            const a = harness.copyFile(root.fileA, "own.pdf")
            verify(App.openPath(a))
            verify(App.current.setMetadata({title: "Own"}))
            win.saveAsDialog.selectedFile = url(a)
            win.saveAsDialog.accepted()
            const question = questionOf(win)
            verify(question.visible)
            compare(question.subtitle, "'" + a + "' 파일이 이미 있습니다. 바꾸면 지금 내용은 사라집니다.")
            compare(saveFinished.count, 0)
            question.confirm()
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            verify(/Title:\s+Own\n/.test(harness.runTool("pdfinfo", [a])))
        }

        // An existing file that no tab has: asked first; "no" leaves it, "yes"
        // writes one blank A4 page and opens it.
        function test_newDocumentOverAnExistingFile() {
            const win = makeWindow()
            const target = harness.writeFile("existing.pdf", "not a PDF yet")
            const before = harness.sha256(target)
            win.newDocDialog.selectedFile = url(target)
            win.newDocDialog.accepted()
            const question = questionOf(win)
            verify(question.visible)
            compare(question.title, "이미 있는 파일을 바꿀까요?")
            question.close()
            compare(harness.sha256(target), before)
            compare(App.count, 0)

            win.newDocDialog.accepted()
            verify(question.visible)
            question.confirm()
            compare(App.count, 1)
            const info = harness.runTool("pdfinfo", [target])
            verify(/Pages:\s+1\n/.test(info), info)
            verify(info.indexOf("595.28 x 841.89 pts (A4)") >= 0, info)
        }

        function test_newDocumentInAFreshFile() {
            const win = makeWindow()
            const target = harness.freshPath("fresh.pdf")
            win.newDocDialog.selectedFile = url(target)
            win.newDocDialog.accepted()
            verify(!questionOf(win).visible)
            compare(App.count, 1)
            compare(App.current.filePath, target)
            const info = harness.runTool("pdfinfo", [target])
            verify(/Pages:\s+1\n/.test(info), info)
            verify(info.indexOf("595.28 x 841.89 pts (A4)") >= 0, info)
        }

        function test_newDocumentThatFails() {
            const win = makeWindow()
            win.newDocDialog.selectedFile = url("/nonexistent/folder/new.pdf")
            win.newDocDialog.accepted()
            compare(toastOf(win).message, "새 문서를 만들지 못했습니다")
            compare(App.count, 0)
        }

        // The selected pages in the selection's order; the selection stays.
        function test_extractInSelectionOrder() {
            const win = numberedWindow()
            win.pageSelection = [6, 1]
            const target = harness.freshPath("extracted.pdf")
            win.extractDialog.selectedFile = url(target)
            win.extractDialog.accepted()
            const toast = toastOf(win)
            compare(toast.message, "2개 페이지를 새 파일로 저장했습니다")
            compare(toast.actionText, "열기")
            compare(win.pageSelection, [6, 1])
            const text = harness.runTool("pdftotext", [target, "-"]).split("\f").map(t => t.trim()).filter(t => t !== "")
            compare(text, ["7", "2"])
            toast.action()
            compare(App.count, 2)
            compare(App.current.filePath, target)
        }

        function test_extractTheViewedPage() {
            const win = numberedWindow()
            win.view.goToPage(3, -1, false)
            tryCompare(win.view, "currentPage", 3)
            const target = harness.freshPath("viewed.pdf")
            win.extractDialog.selectedFile = url(target)
            win.extractDialog.accepted()
            compare(toastOf(win).message, "1개 페이지를 새 파일로 저장했습니다")
            compare(harness.runTool("pdftotext", [target, "-"]).trim(), "4")
        }

        // ---- Choosers that read

        // The pages follow the page being viewed, with undo; the selection,
        // naming pages by index, is dropped.
        function test_insertAfterTheViewedPage() {
            const win = numberedWindow()
            win.view.goToPage(4, -1, false)
            tryCompare(win.view, "currentPage", 4)
            win.pageSelection = [0, 7]
            win.insertDialog.selectedFile = url(harness.writeNumberedPdf("inserted.pdf", 3, "ins"))
            win.insertDialog.accepted()
            const toast = toastOf(win)
            compare(toast.message, "3쪽을 삽입했습니다")
            compare(toast.actionText, "되돌리기")
            compare(pageTexts(win.doc), ["1", "2", "3", "4", "5", "ins1", "ins2", "ins3", "6", "7", "8"])
            compare(win.pageSelection, [])
            toast.action()
            compare(win.doc.pageCount, 8)
        }

        function test_insertRefused() {
            const win = numberedWindow()
            win.insertDialog.selectedFile = url(harness.writeFile("broken.pdf", "no PDF here"))
            win.insertDialog.accepted()
            verify(toastOf(win).message.startsWith("삽입하지 못했습니다: "))
            verify(toastOf(win).message.length > "삽입하지 못했습니다: ".length)
            compare(win.doc.pageCount, 8)
        }

        // The file reaches App as a path; a Hangul XML file is refused there
        // at once, with its name.
        function test_officeChooser() {
            const win = makeWindow()
            const errors = []
            const note = message => errors.push(message)
            App.errorMessage.connect(note)
            win.officeDialog.selectedFile = url(harness.writeFile("plan.hwpx", "x"))
            win.officeDialog.accepted()
            App.errorMessage.disconnect(note)
            compare(errors.length, 1)
            verify(errors[0].indexOf("'plan.hwpx'") >= 0, errors[0])
        }

        // A PDF is saved in place.
        function test_saveInPlace() {
            const win = makeWindow()
            const path = harness.copyFile(root.fileA, "saved.pdf")
            verify(App.openPath(path))
            verify(App.current.setMetadata({title: "Saved"}))
            win.save()
            tryCompare(saveFinished, "count", 1, 20000)
            compare(saveFinished.signalArguments[0][1], true)
            verify(/Title:\s+Saved\n/.test(harness.runTool("pdfinfo", [path])))
        }

        // Files the open chooser lists but nothing opens are refused by App.
        function test_openChooserRefusesTextAndSvg_data() {
            return [
                {tag: "text", name: "notes.txt", text: "plain words"},
                {tag: "svg", name: "drawing.svg", text: "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
            ]
        }

        function test_openChooserRefusesTextAndSvg(data) {
            const win = makeWindow()
            const errors = []
            const note = message => errors.push(message)
            App.errorMessage.connect(note)
            win.openDialog.selectedFile = url(harness.writeFile(data.name, data.text))
            win.openDialog.accepted()
            App.errorMessage.disconnect(note)
            compare(App.count, 0)
            compare(errors, ["'" + data.name + "'을(를) 열 수 없습니다.\nPDF 파일이 아닙니다. 파일 형식을 확인해 주세요."])
        }

        // A picture chosen in the open chooser is a tab of one page, not a
        // PDF file.
        function test_openChooserOpensPictures() {
            const win = makeWindow()
            win.openDialog.selectedFile = url(harness.writePicture("scan.png", 480, 240, "#3080c0"))
            win.openDialog.accepted()
            tryCompare(App, "count", 1)
            compare(App.current.fileName, "scan.png")
            compare(App.current.pageCount, 1)
            verify(!App.current.isPdf)
        }

        function test_openAndCompareChoosers() {
            const win = makeWindow()
            win.openDialog.selectedFile = url(root.fileA)
            win.openDialog.accepted()
            compare(App.count, 1)
            win.leftPanelOpen = false
            win.compareDialog.selectedFile = url(root.fileB)
            win.compareDialog.accepted()
            compare(App.count, 2)
            compare(win.leftPanelOpen, true)
            compare(win.leftPanel, "compare")
            tryVerify(() => !App.comparing)
        }

        // ---- Links

        function test_openLink_data() {
            return [
                {tag: "web", link: "https://a", handed: ["https://a"]},
                {tag: "web in capitals", link: "HTTPS://A", handed: ["https://a"]},
                {tag: "local file", link: "file:///etc/passwd", refused: true},
                {tag: "link into another file", link: "file:report.pdf#page=2", refused: true},
                {tag: "launcher file", link: "file:run.desktop", refused: true},
                {tag: "bare name", link: "example.org", refused: true},
                {tag: "script", link: "javascript:alert(1)", refused: true},
                {tag: "script in capitals", link: "JAVASCRIPT:alert(1)", refused: true},
                {tag: "another script language", link: "vbscript:msgbox(1)", refused: true},
                {tag: "a page with its script", link: "data:text/html,<script>alert(1)</script>", refused: true},
                {tag: "a script behind another scheme", link: "view-source:javascript:alert(1)", refused: true},
                {tag: "a script behind two schemes", link: "feed:view-source:javascript:alert(1)", refused: true},
            ]
        }

        function test_openLink(data) {
            const win = makeWindow()
            win.openLink(data.link)
            compare(harness.takeHandedUrls(), data.handed ? data.handed : [])
            verify(!questionOf(win).visible)
            if (data.refused)
                compare(toastOf(win).message, "열 수 없는 링크입니다: " + data.link)
            else
                compare(toastOf(win).shown, false)
        }

        function test_otherSchemesAskFirst_data() {
            return [
                {tag: "mail", link: "mailto:x"},
                {tag: "call", link: "TEL:+8210", url: "tel:+8210"},
                {tag: "lookalike of the web's", link: "httpx:a"},
            ]
        }

        // An address of any scheme but the web's goes out only once the user
        // has seen it and agreed.
        function test_otherSchemesAskFirst(data) {
            const win = makeWindow()
            const question = questionOf(win)
            const url = data.url ? data.url : data.link
            win.openLink(data.link)
            compare(harness.takeHandedUrls(), [])
            verify(question.visible)
            compare(question.title, "이 링크를 여시겠습니까?")
            compare(question.subtitle, url)
            question.close()
            tryCompare(question, "visible", false)
            compare(harness.takeHandedUrls(), [])
            win.openLink(data.link)
            question.confirm()
            compare(harness.takeHandedUrls(), [url])
        }

        // An address no program takes (no browser, say) is told in a toast,
        // whether it went out at once or after the question.
        function test_linkNoProgramTakes_data() {
            return [
                {tag: "web", link: "https://example.org/a", url: "https://example.org/a"},
                {tag: "mail, after the question", link: "MAILTO:x@example.org", url: "mailto:x@example.org", asked: true},
            ]
        }

        function test_linkNoProgramTakes(data) {
            const win = makeWindow()
            harness.refuseLinks(true)
            win.openLink(data.link)
            if (data.asked)
                questionOf(win).confirm()
            harness.refuseLinks(false)
            compare(harness.takeHandedUrls(), [data.url])
            compare(toastOf(win).message, "이 링크를 열 프로그램이 없습니다: " + data.url)
            verify(toastOf(win).shown)
        }

        // ---- Page commands

        function test_deletingEveryPageIsRefused() {
            const win = numberedWindow()
            win.pageSelection = [0, 1, 2, 3, 4, 5, 6, 7]
            win.deleteSelected()
            compare(toastOf(win).message, "모든 페이지를 삭제할 수는 없습니다.")
            compare(win.pageSelection, [0, 1, 2, 3, 4, 5, 6, 7])
            compare(win.doc.pageCount, 8)
        }

        // Deleting clears the selection; undo and redo say so; with nothing
        // to undo nothing is said.
        function test_deleteUndoRedo() {
            const win = numberedWindow()
            const toast = toastOf(win)
            win.undo()
            compare(toast.shown, false)
            win.pageSelection = [1, 3]
            win.deleteSelected()
            compare(toast.message, "2개 페이지를 삭제했습니다")
            compare(toast.actionText, "되돌리기")
            compare(pageTexts(win.doc), ["1", "3", "5", "6", "7", "8"])
            compare(win.pageSelection, [])
            win.pageSelection = [0]
            win.undo()
            compare(toast.message, "실행 취소")
            compare(win.doc.pageCount, 8)
            compare(win.pageSelection, [])
            win.pageSelection = [0]
            win.redo()
            compare(toast.message, "다시 실행")
            compare(win.doc.pageCount, 6)
            compare(win.pageSelection, [])
        }

        // Rotating keeps the selection; duplicating and splitting change the
        // page count, so the indexes would name other pages: dropped.
        function test_selectionAfterPageCommands() {
            const win = numberedWindow()
            const toast = toastOf(win)
            win.pageSelection = [1]
            win.rotateSelected(90)
            compare(win.pageSelection, [1])
            verify(win.doc.canUndo)

            win.pageSelection = [1, 2]
            win.duplicateSelected()
            compare(toast.message, "2개 페이지를 복제했습니다")
            compare(toast.actionText, "되돌리기")
            compare(pageTexts(win.doc), ["1", "2", "2", "3", "3", "4", "5", "6", "7", "8"])
            compare(win.pageSelection, [])

            win.pageSelection = [0, 1, 2]
            win.splitSelectedInHalf(true, false)
            compare(toast.message, "3개 페이지를 6개로 나눴습니다")
            compare(win.doc.pageCount, 13)
            compare(win.pageSelection, [])
        }

        // Without a selection the viewed page is the one acted on.
        function test_commandsActOnTheViewedPage() {
            const win = numberedWindow()
            win.view.goToPage(5, -1, false)
            tryCompare(win.view, "currentPage", 5)
            win.deleteSelected()
            compare(toastOf(win).message, "1개 페이지를 삭제했습니다")
            compare(pageTexts(win.doc), ["1", "2", "3", "4", "5", "7", "8"])
        }

        // ---- Text tools on the whole document

        // Blank pages 1 and 5 of six go in one step with undo; a document
        // of blank pages only keeps them all.
        function test_removeBlankPages_data() {
            return [
                {tag: "two of six", pages: ["", "two", "three", "four", "", "six"],
                 toast: "빈 페이지 2개를 삭제했습니다 (1, 5쪽)", left: ["two", "three", "four", "six"]},
                {tag: "all blank", pages: ["", "", ""], toast: "모든 페이지가 비어 있어 삭제하지 않았습니다",
                 left: ["", "", ""]},
            ]
        }

        function test_removeBlankPages(data) {
            const win = makeWindow()
            verify(App.openPath(harness.writeTextPdf("blanks.pdf", data.pages)))
            win.pageSelection = [1]
            win.removeBlankPages()
            const toast = toastOf(win)
            // Under way: how far, and a way to stop.
            compare(toast.message, "빈 페이지를 찾는 중입니다… 0%")
            compare(toast.actionText, "취소")
            tryCompare(toast, "message", data.toast)
            compare(pageTexts(win.doc), data.left)
            if (data.left.length === data.pages.length) {
                compare(toast.actionText, "")
                verify(!win.doc.canUndo)
                return
            }
            compare(toast.actionText, "되돌리기")
            toast.action()
            compare(pageTexts(win.doc), data.pages)
        }

        // The toast's "취소" stops the search: nothing is deleted and no
        // result follows.
        function test_removeBlankPagesCancelled() {
            const win = makeWindow()
            verify(App.openPath(harness.writeTextPdf("blanks.pdf", ["", "two", ""])))
            win.removeBlankPages()
            const toast = toastOf(win)
            compare(toast.actionText, "취소")
            toast.action()
            wait(300)
            compare(win.doc.pageCount, 3)
            compare(toast.message, "빈 페이지를 찾는 중입니다… 0%")
            verify(!win.doc.canUndo)
        }

        // Links come with undo; a second run, a one-page reversal and a
        // picture document each have their own answer.
        function test_autoLinkAndReverse() {
            const win = makeWindow()
            verify(App.openPath(harness.writeTextPdf("web.pdf", ["See www.example.com. or https://a.example.org/x"])))
            const toast = toastOf(win)
            win.autoLink()
            compare(toast.message, "웹 주소를 찾는 중입니다… 0%")
            tryCompare(toast, "message", "웹 주소 2개를 링크로 만들었습니다")
            compare(toast.actionText, "되돌리기")
            win.autoLink()
            tryCompare(toast, "message", "링크로 만들 새 웹 주소가 없습니다")
            toast.shown = false
            win.reverseAll()
            verify(!toast.shown)
            verify(harness.reopenAsPicture(win.doc, "scan.png"))
            tryVerify(() => !win.doc.isPdf)
            win.autoLink()
            tryCompare(toast, "message", "링크로 만들 새 웹 주소가 없습니다")
        }

        function test_favoriteToggles() {
            const win = makeWindow()
            win.visible = true
            verify(App.openPath(harness.copyFile(root.fileA, "favourite.pdf")))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            const toast = toastOf(win)
            win.leftPanelOpen = false
            win.toggleFavorite()
            compare(toast.message, "1쪽을 즐겨찾기에 추가했습니다")
            compare(toast.actionText, "즐겨찾기 보기")
            compare(App.favorites.length, 1)
            toast.action()
            compare(win.leftPanel, "favorites")
            compare(win.leftPanelOpen, true)
            win.toggleFavorite()
            compare(toast.message, "1쪽을 즐겨찾기에서 뺐습니다")
            compare(App.favorites.length, 0)
        }

        // The QR code's text is asked for first; text too long for any code
        // is refused with the one message.
        function test_qrCodeAsksAndRefusesTooLong() {
            const win = numberedWindow()
            win.insertQr()
            const field = findChild(win.contentItem.parent, "inputField")
            verify(field)
            compare(field.text, "https://")
            field.text = "x".repeat(8000)
            field.accepted()
            compare(toastOf(win).message, "QR 코드를 만들지 못했습니다")
            compare(win.mode, "view")
        }

        // The code is placed where the user clicks; saved and drawn by
        // pdftoppm, zbarimg reads it back.
        function test_qrCodePlacedSavedAndRead() {
            const win = numberedWindow("qr.pdf")
            if (typeof win.view.setPlacementImage !== "function")
                skip("the page view places no images in this build")
            win.insertQr()
            const field = findChild(win.contentItem.parent, "inputField")
            field.text = "https://example.org/kestrel"
            field.accepted()
            compare(win.mode, "edit")
            compare(win.tool, "place")
            // The closing dialog's modal layer takes presses until it is gone.
            tryVerify(() => !field.visible)
            const spot = win.view.pageRectToView(0, Qt.rect(300, 300, 0, 0))
            mouseClick(win.view, spot.x, spot.y)
            tryCompare(win, "tool", "select")
            const saved = harness.freshPath("qr-saved.pdf")
            verify(App.saveCurrentAs(url(saved), {}))
            tryCompare(saveFinished, "count", 1, 20000)
            const prefix = harness.freshPath("qr-page")
            harness.runTool("pdftoppm", ["-r", "150", "-f", "1", "-l", "1", "-png", "-singlefile", saved, prefix])
            compare(harness.runTool("zbarimg", ["-q", "--raw", prefix + ".png"]).trim(), "https://example.org/kestrel")
        }

        // ---- Bookmarks

        function inputParts(win) {
            const parent = win.contentItem.parent
            return {field: findChild(parent, "inputField"), hint: findChild(parent, "hintText"),
                    ok: findChild(parent, "okButton")}
        }

        // The window's document saved as a copy and read by qpdf: title,
        // page from 1, top and zoom of each top-level bookmark.
        function savedOutline(win, name) {
            const saved = harness.freshPath(name)
            verify(App.saveCurrentAs(url(saved), {}))
            tryCompare(saveFinished, "count", 1, 20000)
            saveFinished.clear()
            const json = JSON.parse(harness.runTool("qpdf", ["--json", "--json-key=outlines", saved]))
            return json.outlines.map(o => [o.title, o.destpageposfrom1, o.dest[3], o.dest[4]])
        }

        // The spot is the one shown when the command ran: the view scrolling
        // on under the dialog changes nothing. The dialog names page and zoom.
        function test_addBookmarkHere() {
            const win = makeWindow()
            win.visible = true
            verify(App.openPath(harness.writePagesPdf("here.pdf", 6)))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            win.view.zoomTo(1.25, false)
            tryVerify(() => Math.abs(win.view.zoom - 1.25) < 1e-9)
            win.view.goToPage(2, 300, false)
            tryCompare(win.view, "currentPage", 2)
            const loc = win.view.currentLocation()
            compare(loc.page, 2)
            verify(loc.y > 0)
            win.addBookmarkHere()
            const input = inputParts(win)
            compare(input.field.Accessible.name, "현재 위치로 책갈피 추가")
            compare(input.field.text, "3쪽")
            compare(input.hint.text, "3쪽의 지금 보이는 위치와 배율(125%)로 이동하는 책갈피를 만듭니다")
            compare(input.ok.text, "추가")
            win.view.goToPage(5, -1, false)
            tryCompare(win.view, "currentPage", 5)
            input.field.text = "Here"
            input.field.accepted()
            tryCompare(win.doc, "undoLabel", "책갈피 추가")
            const outline = savedOutline(win, "here-saved.pdf")
            compare(outline.length, 1)
            compare(outline[0].slice(0, 2), ["Here", 3])
            fuzzyCompare(outline[0][2], 842 - loc.y, 0.01)
            fuzzyCompare(outline[0][3], 1.25, 1e-6)
        }

        // A bookmark the document cannot store is reported with its reason
        // and leaves nothing to undo.
        function test_addBookmarkHereFailureToasts() {
            const win = makeWindow()
            win.visible = true
            verify(App.openPath(harness.writeObjectsPdf("direct.pdf", [
                "<< /Type /Catalog /Pages 2 0 R >>",
                "<< /Type /Pages /Kids [<< /Type /Page /MediaBox [0 0 200 300] >>] /Count 1 >>"])))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            win.addBookmarkHere()
            inputParts(win).field.accepted()
            tryCompare(toastOf(win), "message", "not found: page is not indirect")
            verify(!win.doc.canUndo)
        }

        // The palette's two bookmark entries: a bookmark for the current page,
        // then one for the spot, each after its own question.
        function test_bookmarkEntries() {
            const win = numberedWindow("marks.pdf")
            win.view.goToPage(4, -1, false)
            tryCompare(win.view, "currentPage", 4)
            entry(win, "책갈피 추가").run()
            const input = inputParts(win)
            compare(input.field.Accessible.name, "책갈피 추가")
            compare(input.field.text, "5쪽")
            verify(!input.hint.visible)
            compare(input.ok.text, "추가")
            input.field.text = "Chapter"
            input.field.accepted()
            // One bookmark edit at a time: the next waits for its rows.
            tryCompare(win.doc.outline, "count", 1)
            // Asked once the first question has closed.
            entry(win, "현재 위치로 책갈피 추가").run()
            tryVerify(() => input.field.Accessible.name === "현재 위치로 책갈피 추가")
            input.field.text = "Spot"
            input.field.accepted()
            tryCompare(win.doc.outline, "count", 2)
            compare(savedOutline(win, "marks-saved.pdf").map(o => o.slice(0, 2)), [["Chapter", 5], ["Spot", 5]])
        }

        // Text on the clipboard is no picture to place.
        function test_pasteWithoutAnImage() {
            const win = numberedWindow()
            if (typeof win.view.placeClipboardImage !== "function")
                skip("the page view places no images in this build")
            App.copyText("words, no picture")
            win.pasteImage()
            compare(toastOf(win).message, "붙여 넣을 이미지가 없습니다")
            compare(win.tool, "select")
        }

        function test_closeCurrentAsksForUnsavedEdits() {
            const win = makeWindow()
            verify(App.openPath(root.fileA))
            verify(App.current.setMetadata({title: "Changed"}))
            const asked = []
            const ask = (index, name) => asked.push(index)
            App.confirmClose.connect(ask)
            win.closeCurrent()
            App.confirmClose.disconnect(ask)
            compare(asked, [0])
            compare(App.count, 1)
            App.closeDocument(0, true)
            win.closeCurrent()
            compare(App.count, 0)
        }
    }
}

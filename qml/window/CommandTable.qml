import QtQuick
import Kestrel

// Every feature the command palette finds by name, in the palette's order:
// a name (its words in parentheses widen the search), an icon, a key hint
// that binds nothing, what it needs (needsDoc: a document, needsPdf: a PDF)
// and what it runs. The entries are a binding over translated texts, so a
// change of language rebuilds them.
QtObject {
    id: table

    // The main window, its palette and its side panel.
    property var host: null
    property var commandPalette: null
    property var searchPanel: null

    // Sets the mode directly, then the tool (a second run turns it off).
    function modeTool(mode, tool) {
        host.mode = mode
        host.useTool(tool)
    }

    // Forms mode first, so the dialog's outlines show over that mode's page.
    function formDialog(loader) {
        host.mode = "forms"
        const dialog = host.need(loader)
        if (dialog)
            dialog.openFor(host.view.currentPage)
    }

    // Tabs of the signature dialog: 0 draw, 3 seal.
    function signatureTab(tab) {
        const dialog = host.need(signatureDialogLoader) // qmllint disable unqualified
        if (dialog)
            dialog.openTab(tab)
    }

    function panel(name) {
        host.leftPanelOpen = true
        host.leftPanel = name
    }

    readonly property var entries: [
        {name: qsTr("열기"), icon: "folder-open", key: "Ctrl+O", run: () => host.openDialog.open()},
        {name: qsTr("저장"), icon: "save", key: "Ctrl+S", needsDoc: true, run: () => host.save()},
        {name: qsTr("다른 이름으로 저장"), icon: "file-down", key: "Ctrl+Shift+S", needsDoc: true,
         run: () => host.saveAs()},
        {name: qsTr("인쇄"), icon: "printer", key: "Ctrl+P", needsDoc: true, run: () => host.printDoc()},
        {name: qsTr("검색"), icon: "search", key: "Ctrl+F", needsDoc: true, run: () => {
            panel("search")
            searchPanel.focusSearch()
        }},
        {name: qsTr("페이지로 이동"), icon: "hash", key: "Ctrl+G", needsDoc: true, run: () => commandPalette.openPalette(":")},
        {name: qsTr("텍스트 직접 편집"), icon: "text-cursor-input", key: "T", needsPdf: true,
         run: () => modeTool("edit", "edittext")},
        {name: qsTr("텍스트 추가"), icon: "type", needsPdf: true, run: () => modeTool("edit", "addtext")},
        {name: qsTr("이미지 추가"), icon: "image", needsPdf: true, run: () => host.imageDialog.open()},
        {name: qsTr("형광펜"), icon: "highlighter", key: "U", needsPdf: true, run: () => modeTool("comment", "highlight")},
        {name: qsTr("펜으로 그리기"), icon: "pen-line", key: "P", needsPdf: true, run: () => modeTool("comment", "ink")},
        {name: qsTr("메모 추가"), icon: "sticky-note", key: "N", needsPdf: true, run: () => modeTool("comment", "note")},
        {name: qsTr("텍스트 상자"), icon: "message-square", needsPdf: true, run: () => modeTool("comment", "freetext")},
        {name: qsTr("사각형"), icon: "square", key: "R", needsPdf: true, run: () => modeTool("comment", "square")},
        {name: qsTr("화살표"), icon: "arrow-up-right", needsPdf: true, run: () => modeTool("comment", "arrow")},
        {name: qsTr("서명 넣기"), icon: "signature", needsPdf: true, run: () => signatureTab(0)},
        {name: qsTr("도장 만들기"), icon: "stamp", needsPdf: true, run: () => signatureTab(3)},
        {name: qsTr("도장 바꾸기 (기존 도장과 (인)을 지우고 새로 찍기)"), icon: "eraser", needsDoc: true, run: () => {
            host.setMode("sign")
            host.tool = "erase"
            host.toast(qsTr("지울 도장과 (인) 글자를 드래그해서 감싸 주세요"))
        }},
        {name: qsTr("영역 지우기 (글자·도장·그림을 깨끗이)"), icon: "eraser", needsDoc: true, run: () => {
            host.setMode("edit")
            host.useTool("erase")
            host.toast(qsTr("지울 곳을 드래그해서 감싸 주세요"))
        }},
        {name: qsTr("페이지 구성"), icon: "layout-grid", needsPdf: true, run: () => host.setMode("pages")},
        {name: qsTr("페이지 회전 (시계 방향)"), icon: "rotate-cw", key: "Ctrl+R", needsPdf: true,
         run: () => host.rotateSelected(90)},
        {name: qsTr("페이지 삭제"), icon: "trash", needsPdf: true, run: () => host.deleteSelected()},
        {name: qsTr("빈 페이지 삽입"), icon: "file-plus", needsPdf: true,
         run: () => host.doc.pages.insertBlankPage(host.view.currentPage + 1)},
        {name: qsTr("페이지 복제"), icon: "copy-plus", needsPdf: true, run: () => host.duplicateSelected()},
        {name: qsTr("즐겨찾기에 이 쪽 추가/해제"), icon: "star", key: "Ctrl+D", needsDoc: true,
         run: () => host.toggleFavorite()},
        {name: qsTr("즐겨찾기 보기"), icon: "star-filled", needsDoc: true, run: () => panel("favorites")},
        {name: qsTr("Kestrel를 기본 PDF 프로그램으로 설정"), icon: "badge-check", run: () => App.makeDefaultPdfApp()},
        {name: qsTr("인쇄 미리보기 (오버프린트) 켜기/끄기"), icon: "printer-check", needsPdf: true,
         run: () => host.doc.overprintPreview = !host.doc.overprintPreview},
        {name: qsTr("페이지 좌우 반으로 나누기 (모아찍기 분리)"), icon: "columns-2", needsPdf: true,
         run: () => host.splitSelectedInHalf(true, false)},
        {name: qsTr("페이지 위아래 반으로 나누기"), icon: "rows-2", needsPdf: true,
         run: () => host.splitSelectedInHalf(false, false)},
        {name: qsTr("영역 캡처 (이미지로 복사)"), icon: "camera", needsDoc: true, run: () => host.useTool("snapshot")},
        // A copy that fails says nothing: the clipboard is as it was.
        {name: qsTr("현재 쪽을 이미지로 복사"), icon: "copy", needsDoc: true, run: () => {
            if (host.doc.redaction.copyRegion(host.view.currentPage, Qt.rect(0, 0, 0, 0), 2.0))
                host.toast(qsTr("현재 쪽을 이미지로 복사했습니다"))
        }},
        {name: qsTr("이미지를 PDF로 만들기"), icon: "image", run: () => host.imagesToPdfDialog.open()},
        {name: qsTr("파일 위치 열기"), icon: "folder-open", needsDoc: true, run: () => App.showInFolder(host.doc.filePath)},
        {name: qsTr("파일 경로 복사"), icon: "clipboard", needsDoc: true, run: () => {
            App.copyText(host.doc.filePath)
            host.toast(qsTr("경로를 복사했습니다"))
        }},
        {name: qsTr("AI 도우미 열기 (문서에 질문하기)"), icon: "sparkles", key: "Ctrl+J",
         run: () => host.aiOpen = true},
        {name: qsTr("AI로 문서 요약"), icon: "sparkles", needsDoc: true, run: () => host.aiAsk("summary", qsTr("요약"))},
        {name: qsTr("AI로 핵심 정리 (기한·금액·당사자)"), icon: "list-checks", needsDoc: true,
         run: () => host.aiAsk("keypoints", qsTr("핵심 정리"))},
        {name: qsTr("AI 설정 (Claude·ChatGPT·Gemini·로컬)"), icon: "settings",
         run: () => host.need(aiSettingsLoader).open()}, // qmllint disable unqualified
        {name: qsTr("이미지 글자 고치기 (사진·스캔 속 글자 수정)"), icon: "text-cursor-input", needsDoc: true, run: () => {
            host.useTool("imgtext")
            host.toast(qsTr("고칠 글자를 드래그해서 감싸 주세요"))
        }},
        {name: qsTr("영역 글자 인식 (이미지 속 글자를 텍스트로)"), icon: "scan-text", needsDoc: true,
         run: () => host.useTool("ocrarea")},
        {name: qsTr("이 쪽 글자 읽기 (OCR)"), icon: "scan-text", needsDoc: true,
         run: () => host.recognizeArea(host.doc, host.view.currentPage, Qt.rect(0, 0, 0, 0))},
        {name: qsTr("개인정보 자동 가리기 (주민번호·전화·계좌)"), icon: "user-lock", needsPdf: true,
         run: () => host.need(privacyDialogLoader).open()}, // qmllint disable unqualified
        {name: qsTr("간인 찍기 · 모든 쪽에 도장"), icon: "stamp", needsPdf: true,
         run: () => host.need(sealAllDialogLoader).open()}, // qmllint disable unqualified
        {name: qsTr("표를 Excel로 내보내기"), icon: "file-spreadsheet", needsDoc: true, run: () => host.exportAs("xlsx")},
        {name: qsTr("PowerPoint로 변환"), icon: "presentation", needsDoc: true, run: () => host.exportAs("pptx")},
        {name: qsTr("인쇄용 PDF (글자 아웃라인)"), icon: "printer", needsDoc: true, run: () => host.exportAs("outline")},
        {name: qsTr("PDF/A로 변환 (보관용 사본)"), icon: "badge-check", needsDoc: true, run: () => host.exportAs("pdfa")},
        {name: qsTr("스캔 문서 보정 (기울기·배경)"), icon: "scan", needsPdf: true,
         run: () => host.need(cleanupLoader).openScanFix()}, // qmllint disable unqualified
        {name: qsTr("흑백으로 바꾸기"), icon: "contrast", needsPdf: true, run: () => host.makeGrayscale()},
        {name: qsTr("목차 자동 만들기"), icon: "list-tree", needsPdf: true, run: () => host.makeBookmarks()},
        {name: qsTr("여러 파일 일괄 처리"), icon: "files",
         run: () => host.need(cleanupLoader).openBatch()}, // qmllint disable unqualified
        {name: qsTr("숨은 정보 완전 제거"), icon: "shield-check", needsPdf: true,
         run: () => host.need(cleanupLoader).openSanitize()}, // qmllint disable unqualified
        {name: qsTr("소책자 만들기 (반 접어 인쇄)"), icon: "book-copy", needsDoc: true,
         run: () => host.bookletDialog.open()},
        {name: qsTr("페이지 크기 통일 (A4 등)"), icon: "expand", needsDoc: true,
         run: () => host.need(cleanupLoader).openResize()}, // qmllint disable unqualified
        {name: qsTr("책갈피(목차)별로 나누기"), icon: "split", needsPdf: true,
         run: () => host.splitDialog.start("bookmarks", 0)},
        {name: qsTr("용량별로 나누기 (10MB씩)"), icon: "split", needsPdf: true,
         run: () => host.splitDialog.start("size", 10)},
        {name: qsTr("QR 코드 넣기"), icon: "qr-code", needsPdf: true, run: () => host.insertQr()},
        {name: qsTr("레이어 보기"), icon: "layers", needsPdf: true, run: () => panel("layers")},
        {name: qsTr("두 문서 나란히 보기"), icon: "columns-2", needsDoc: true,
         run: () => host.openSideBySide()},
        // The previous find text stays; the shortcut passes the selection.
        {name: qsTr("찾아 바꾸기"), icon: "replace", key: "Ctrl+H", needsPdf: true,
         run: () => host.need(replaceDialogLoader).openWith("")}, // qmllint disable unqualified
        {name: qsTr("새 빈 문서 만들기"), icon: "file-plus", key: "Ctrl+N", run: () => host.newDocDialog.open()},
        {name: qsTr("웹 주소를 링크로 만들기"), icon: "link", needsPdf: true, run: () => host.autoLink()},
        {name: qsTr("빈 페이지 자동 삭제"), icon: "file-x", needsPdf: true, run: () => host.removeBlankPages()},
        {name: qsTr("페이지 역순 정렬"), icon: "arrow-down-up", needsPdf: true, run: () => host.reverseAll()},
        {name: qsTr("모아찍기: 한 장에 2쪽"), icon: "grid-2x2", needsDoc: true, run: () => host.nupDialog.start(2)},
        {name: qsTr("모아찍기: 한 장에 4쪽"), icon: "grid-2x2", needsDoc: true, run: () => host.nupDialog.start(4)},
        {name: qsTr("주석 목록 내보내기 (Excel/텍스트)"), icon: "message-square-text", needsPdf: true,
         run: () => host.commentsExportDialog.open()},
        {name: qsTr("자동 스크롤"), icon: "chevrons-down", key: "Ctrl+Shift+A", needsDoc: true,
         run: () => host.toggleAutoScroll()},
        {name: qsTr("다른 파일 삽입"), icon: "file-stack", needsPdf: true, run: () => host.insertDialog.open()},
        {name: qsTr("페이지 추출"), icon: "file-output", needsPdf: true, run: () => host.extractDialog.open()},
        {name: qsTr("파일 합치기"), icon: "files", run: () => host.mergeDialog.open()},
        {name: qsTr("문서 나누기"), icon: "scissors", needsPdf: true, run: () => host.splitDialog.start("pages", 1)},
        {name: qsTr("압축하여 용량 줄이기"), icon: "archive", needsDoc: true,
         run: () => host.need(saveOptionsDialogLoader).openCompress()}, // qmllint disable unqualified
        {name: qsTr("암호 설정"), icon: "lock", needsDoc: true,
         run: () => host.need(saveOptionsDialogLoader).openEncrypt()}, // qmllint disable unqualified
        // The suffix stays Korean in every language.
        {name: qsTr("암호 해제"), icon: "lock-open", needsPdf: true,
         run: () => host.saveAs({removeEncryption: true, suffix: "_암호해제"})},
        {name: qsTr("가리기 (영역 표시)"), icon: "eye-off", needsPdf: true, run: () => modeTool("protect", "redact")},
        {name: qsTr("가리기 적용"), icon: "shield-check", needsPdf: true, run: () => host.applyRedactions()},
        {name: qsTr("워터마크 추가"), icon: "droplet", needsPdf: true,
         run: () => host.need(watermarkDialogLoader).open()}, // qmllint disable unqualified
        {name: qsTr("페이지 번호 추가"), icon: "list-ordered", needsPdf: true,
         run: () => host.need(pageNumberDialogLoader).open()}, // qmllint disable unqualified
        {name: qsTr("Word로 변환"), icon: "file-type", needsDoc: true, run: () => host.exportAs("docx")},
        {name: qsTr("이미지로 변환 (PNG)"), icon: "file-image", needsDoc: true, run: () => host.exportAs("png")},
        {name: qsTr("텍스트로 변환"), icon: "file-text", needsDoc: true, run: () => host.exportAs("txt")},
        {name: qsTr("ODT로 변환"), icon: "file-text", needsDoc: true, run: () => host.exportAs("odt")},
        {name: qsTr("HTML로 변환"), icon: "file-text", needsDoc: true, run: () => host.exportAs("html")},
        {name: qsTr("글자 인식 (OCR)"), icon: "scan-text", needsDoc: true, run: () => host.exportAs("ocr")},
        {name: qsTr("주석 평면화"), icon: "layers", needsPdf: true, run: () => host.flattenComments()},
        {name: qsTr("문서 속성"), icon: "info", needsDoc: true,
         run: () => host.need(metadataDialogLoader).open()}, // qmllint disable unqualified
        {name: qsTr("너비에 맞추기"), icon: "move-horizontal", key: "Ctrl+0", needsDoc: true,
         run: () => host.view.zoomMode = 1},
        {name: qsTr("페이지에 맞추기"), icon: "expand", key: "Ctrl+9", needsDoc: true, run: () => host.view.zoomMode = 2},
        {name: qsTr("실제 크기 (100%)"), icon: "zoom-in", key: "Ctrl+1", needsDoc: true, run: () => host.view.zoomTo(1.0, true)},
        {name: qsTr("두 쪽 보기"), icon: "book-open", needsDoc: true, run: () => host.view.layoutMode = 2},
        {name: qsTr("연속 스크롤"), icon: "scroll-text", needsDoc: true, run: () => host.view.layoutMode = 0},
        // The presentation belongs to the window.
        {name: qsTr("프레젠테이션"), icon: "maximize-2", key: "F5", needsDoc: true,
         run: () => presentationMode.start()}, // qmllint disable unqualified
        {name: qsTr("야간 모드 (문서 어둡게)"), icon: "moon", key: "Ctrl+Shift+D", needsDoc: true,
         run: () => host.darkPages = !host.darkPages},
        {name: qsTr("테마: 라이트"), icon: "sun", run: () => App.themeMode = "light"},
        {name: qsTr("테마: 다크"), icon: "moon", run: () => App.themeMode = "dark"},
        {name: qsTr("테마: 시스템 설정"), icon: "monitor", run: () => App.themeMode = "system"},
        {name: qsTr("설정"), icon: "settings", key: "Ctrl+,", run: () => host.showSettings()},
        {name: qsTr("인증서로 디지털 서명"), icon: "shield-check", needsPdf: true,
         run: () => host.need(digitalSignDialogLoader).open()}, // qmllint disable unqualified
        {name: qsTr("서명 확인"), icon: "badge-check", needsPdf: true, run: () => panel("signatures")},
        {name: qsTr("링크 만들기"), icon: "link", needsPdf: true, run: () => modeTool("edit", "link")},
        {name: qsTr("양식: 텍스트 칸 만들기"), icon: "text-cursor-input", needsPdf: true,
         run: () => modeTool("forms", "field-text")},
        {name: qsTr("양식: 체크박스 만들기"), icon: "check", needsPdf: true, run: () => modeTool("forms", "field-check")},
        // The document says why a reset fails; the palette does not.
        {name: qsTr("양식 초기화"), icon: "refresh-cw", needsPdf: true, run: () => host.doc.forms.resetForm()},
        {name: qsTr("양식 평면화"), icon: "layers", needsPdf: true, run: () => {
            if (host.doc.forms.flattenForms())
                host.toast(qsTr("양식을 페이지에 고정했습니다"), qsTr("되돌리기"), host.undoAction())
            else
                host.toast(host.doc.lastError())
        }},
        {name: qsTr("책갈피 추가"), icon: "bookmark", needsPdf: true, run: () => {
            const doc = host.doc
            const page = host.view.currentPage
            host.askInput(qsTr("책갈피 추가"), "", qsTr("%1쪽").arg(page + 1), text => doc.bookmarks.addBookmark(text, page),
                          "bookmark", qsTr("추가"))
        }},
        {name: qsTr("현재 위치로 책갈피 추가"), icon: "bookmark-plus", needsPdf: true, run: () => host.addBookmarkHere()},
        {name: qsTr("쪽 번호 체계"), icon: "list-ordered", needsPdf: true,
         run: () => host.need(pageLabelsDialogLoader).openFor()}, // qmllint disable unqualified
        {name: qsTr("뒤로"), icon: "arrow-left", key: "Alt+←", needsDoc: true, run: () => host.view.goBack()},
        {name: qsTr("앞으로"), icon: "arrow-right", key: "Alt+→", needsDoc: true, run: () => host.view.goForward()},
        {name: qsTr("파일 첨부"), icon: "paperclip", needsPdf: true, run: () => modeTool("comment", "attach")},
        {name: qsTr("머리글/바닥글"), icon: "heading", needsPdf: true,
         run: () => host.need(headerFooterDialogLoader).open()}, // qmllint disable unqualified
        {name: qsTr("베이츠 번호"), icon: "hash", needsPdf: true,
         run: () => host.need(headerFooterDialogLoader).openBates()}, // qmllint disable unqualified
        {name: qsTr("길이 측정"), icon: "pencil-ruler", needsPdf: true, run: () => modeTool("comment", "measure")},
        {name: qsTr("면적 측정"), icon: "pentagon", needsPdf: true, run: () => modeTool("comment", "area")},
        {name: qsTr("둘레 측정"), icon: "spline", needsPdf: true, run: () => modeTool("comment", "perimeter")},
        {name: qsTr("측정 축척 설정"), icon: "ruler", needsDoc: true,
         run: () => host.need(measureScaleDialogLoader).open()}, // qmllint disable unqualified
        {name: qsTr("구름 테두리 사각형"), icon: "cloud", needsPdf: true, run: () => modeTool("comment", "cloud")},
        {name: qsTr("양식: 필드 속성"), icon: "settings", needsPdf: true, run: () => modeTool("forms", "field-props")},
        {name: qsTr("양식: 탭 순서"), icon: "list-ordered", needsPdf: true,
         run: () => formDialog(tabOrderDialogLoader)}, // qmllint disable unqualified
        {name: qsTr("양식: 칸 자동 인식"), icon: "wand-sparkles", needsPdf: true,
         run: () => formDialog(formDetectDialogLoader)}, // qmllint disable unqualified
        {name: qsTr("문서 비교"), icon: "git-compare", needsDoc: true, run: () => host.compareDialog.open()},
        {name: qsTr("이미지 모두 추출"), icon: "image", needsDoc: true, run: () => host.imagesDirDialog.open()},
        {name: qsTr("Office·한글 파일을 PDF로"), icon: "file-plus", run: () => host.officeDialog.open()},
        {name: qsTr("소리 내어 읽기"), icon: "languages", needsDoc: true, run: () => host.toggleReading()},
        {name: qsTr("단축키 보기"), icon: "keyboard", key: "F1", run: () => host.showShortcuts()},
        {name: qsTr("Kestrel 정보"), icon: "info", run: () => host.showAbout()},
    ]
}

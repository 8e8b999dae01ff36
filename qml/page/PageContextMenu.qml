import QtQuick
import Kestrel

// The page's right-click menu. Its entries follow where the press landed:
// on the text selection, on an annotation (which the view has just
// selected), or anywhere else; every shape ends with the entries for the
// page itself. Hidden entries take no height, so each shape has no gaps.
AppMenu {
    id: menu

    objectName: "pageContextMenu"

    // The page view the menu opens over, its document and the main window.
    property PdfView view: null
    property EditorDocument pdf: null
    property var host: null

    property bool onSelection: false
    property bool onAnnot: false
    property real viewX: 0
    property real viewY: 0
    // The page under the right-click, else the view's current page: the
    // page entries act on the page the user pointed at, not on the one the
    // view counts as current.
    property int clickedPage: 0

    readonly property bool isPdf: pdf !== null && pdf.isPdf
    readonly property bool elsewhere: !onSelection && !onAnnot
    // The current page is a photo or a scan (the picture banner's check).
    property bool imagePage: false

    // Opens the menu at a view point for a right-click there.
    function openAt(x: real, y: real, selection: bool, annot: bool) {
        viewX = x
        viewY = y
        onSelection = selection
        onAnnot = annot
        const under = view ? view.pageAtViewPoint(x, y) : -1
        clickedPage = under >= 0 ? under : view ? view.currentPage : 0
        popup(view, x, y)
    }

    AppMenuItem {
        visible: menu.onSelection
        text: qsTr("복사")
        iconName: "copy"
        shortcutText: "Ctrl+C"
        onTriggered: menu.view.copySelection()
    }

    AppMenuItem {
        visible: menu.onSelection && menu.isPdf
        text: qsTr("형광펜")
        iconName: "highlighter"
        onTriggered: menu.view.markSelection("highlight", menu.host.colorFor("highlight"))
    }

    AppMenuItem {
        visible: menu.onSelection && menu.isPdf
        text: qsTr("밑줄")
        iconName: "underline"
        onTriggered: menu.view.markSelection("underline", menu.host.colorFor("underline"))
    }

    AppMenuItem {
        visible: menu.onSelection && menu.isPdf
        text: qsTr("가리기 표시")
        iconName: "eye-off"
        // The view announces the mark, which the page shows as a toast.
        onTriggered: menu.view.redactSelection()
    }

    // The dialog keeps the selection's first line as the find text.
    AppMenuItem {
        visible: menu.onSelection && menu.isPdf
        text: qsTr("문서 전체에서 바꾸기…")
        iconName: "replace"
        onTriggered: {
            const dialog = menu.host.need(replaceDialogLoader) // qmllint disable unqualified
            if (dialog)
                dialog.openWith(menu.view.selectedText)
        }
    }

    AppMenuItem {
        visible: menu.onSelection
        text: qsTr("AI로 설명")
        iconName: "sparkles"
        onTriggered: menu.host.aiSelection("sel_explain")
    }

    AppMenuItem {
        visible: menu.onSelection
        text: qsTr("AI로 번역 (한국어)")
        iconName: "languages"
        onTriggered: menu.host.aiSelection("sel_translate", "Korean")
    }

    AppMenuItem {
        visible: menu.elsewhere && menu.imagePage
        text: qsTr("이미지 글자 고치기")
        iconName: "text-cursor-input"
        onTriggered: {
            menu.host.useTool("imgtext")
            menu.host.toast(qsTr("고칠 글자를 드래그해서 감싸 주세요"))
        }
    }

    AppMenuItem {
        visible: menu.elsewhere
        text: qsTr("영역 글자 인식")
        iconName: "scan-text"
        onTriggered: menu.host.useTool("ocrarea")
    }

    // Reading starts at the sentence under the click; between pages no
    // page lies there, so nothing is read.
    AppMenuItem {
        visible: !menu.onAnnot
        text: qsTr("여기서부터 읽기")
        iconName: "audio-lines"
        onTriggered: {
            const page = menu.view.pageAtViewPoint(menu.viewX, menu.viewY)
            if (page >= 0)
                menu.host.startReading(page, menu.view.pagePointAt(menu.viewX, menu.viewY))
        }
    }

    AppMenuItem {
        visible: menu.elsewhere
        text: qsTr("영역 캡처")
        iconName: "camera"
        onTriggered: menu.host.useTool("snapshot")
    }

    AppMenuItem {
        visible: menu.elsewhere && menu.isPdf && App.clipboardHasImage
        text: qsTr("이미지 붙여넣기")
        iconName: "clipboard"
        onTriggered: menu.host.pasteImage()
    }

    AppMenuItem {
        visible: menu.elsewhere
        text: qsTr("이 쪽을 이미지로 복사")
        iconName: "copy"
        // Only success is told: the whole page at 144 pixels per inch.
        onTriggered: {
            if (menu.pdf.redaction.copyRegion(menu.clickedPage, Qt.rect(0, 0, 0, 0), 2.0))
                menu.host.toast(qsTr("현재 쪽을 이미지로 복사했습니다"))
        }
    }

    AppMenuItem {
        visible: menu.onAnnot
        text: qsTr("주석 삭제")
        iconName: "trash"
        danger: true
        onTriggered: menu.view.deleteSelectedAnnot()
    }

    AppMenuItem {
        visible: menu.elsewhere
        text: qsTr("이 쪽 텍스트 모두 선택")
        iconName: "baseline"
        onTriggered: menu.view.selectAllOnPage(menu.clickedPage)
    }

    AppMenuItem {
        visible: menu.elsewhere && menu.isPdf
        text: qsTr("메모 추가")
        iconName: "sticky-note"
        onTriggered: {
            menu.host.setMode("comment")
            menu.host.useTool("note")
        }
    }

    AppMenuItem {
        visible: menu.elsewhere && menu.isPdf
        text: qsTr("텍스트 편집")
        iconName: "text-cursor-input"
        onTriggered: {
            menu.host.setMode("edit")
            menu.host.useTool("edittext")
        }
    }

    AppMenuSeparator {}

    AppMenuItem {
        enabled: menu.isPdf
        text: qsTr("쪽 회전")
        iconName: "rotate-cw"
        // A quarter turn clockwise; the document reports nothing here.
        onTriggered: menu.pdf.pages.rotatePages([menu.clickedPage], 90)
    }

    AppMenuItem {
        enabled: menu.isPdf
        text: qsTr("이 쪽에 책갈피 추가")
        iconName: "bookmark"
        // The page is taken now; the result shows in the outline.
        onTriggered: {
            const pdf = menu.pdf
            const page = menu.clickedPage
            menu.host.askInput(qsTr("책갈피 추가"), "", qsTr("%1쪽").arg(page + 1),
                               text => pdf.bookmarks.addBookmark(text, page), "bookmark", qsTr("추가"))
        }
    }

    AppMenuItem {
        text: qsTr("인쇄…")
        iconName: "printer"
        onTriggered: menu.host.printDoc()
    }
}

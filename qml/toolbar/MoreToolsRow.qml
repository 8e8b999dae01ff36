import QtQuick
import Kestrel

// The Tools row: text stamped on every page (watermark, page numbers,
// header and footer, Bates numbers), merging, comparing, the document's
// pictures saved as files, measuring, copies with several pages on each
// sheet, links made from printed web addresses, the comment list, an outline
// made from the headings, many files changed at once, a QR code to place,
// straightened and cleaned scans, the document's properties, a check of the
// whole file with a rewritten copy, printing, copying the current page's
// text, capturing an area as a picture and reading the text of an area.
ToolRow {
    id: toolsRow

    // qmllint disable unqualified

    readonly property bool isPdf: win.doc !== null && win.doc.isPdf

    // The clipboard changes only when the page has text, and the toast says
    // which happened.
    function copyPageText() {
        const view = win.view
        if (!view)
            return
        view.selectAllOnPage()
        const hasText = view.selectedText !== ""
        view.copySelection()
        view.clearSelection()
        win.toast(hasText ? qsTr("현재 쪽의 텍스트를 복사했습니다") : qsTr("이 쪽에는 복사할 텍스트가 없습니다"))
    }

    ToolButton2 {
        objectName: "watermarkButton"
        iconName: "droplet"
        text: qsTr("워터마크")
        enabled: toolsRow.isPdf
        onClicked: win.need(watermarkDialogLoader).open()
    }

    ToolButton2 {
        objectName: "pageNumbersButton"
        iconName: "list-ordered"
        text: qsTr("페이지 번호")
        enabled: toolsRow.isPdf
        onClicked: win.need(pageNumberDialogLoader).open()
    }

    ToolButton2 {
        objectName: "headerFooterButton"
        iconName: "heading"
        text: qsTr("머리글/바닥글")
        enabled: toolsRow.isPdf
        onClicked: win.need(headerFooterDialogLoader).open()
    }

    ToolButton2 {
        objectName: "batesButton"
        iconName: "hash"
        text: qsTr("베이츠")
        enabled: toolsRow.isPdf
        onClicked: win.need(headerFooterDialogLoader).openBates()
    }

    ToolButton2 {
        objectName: "mergeButton"
        iconName: "files"
        text: qsTr("합치기")
        onClicked: win.mergeDialog.open()
    }

    ToolButton2 {
        objectName: "compareButton"
        iconName: "git-compare"
        text: qsTr("비교")
        onClicked: win.compareDialog.open()
    }

    ToolButton2 {
        objectName: "extractImagesButton"
        iconName: "image"
        text: qsTr("이미지 추출")
        onClicked: win.imagesDirDialog.open()
    }

    Tool {
        objectName: "measureTool"
        toolKey: "measure"
        iconName: "pencil-ruler"
        text: qsTr("측정")
    }

    ToolButton2 {
        id: nupButton

        objectName: "nupButton"
        iconName: "grid-2x2"
        text: qsTr("모아찍기")
        tip: qsTr("여러 쪽을 한 장에 모은 PDF를 만듭니다")
        onClicked: nupMenu.popup(nupButton, 0, nupButton.height + 4)
    }

    ToolButton2 {
        objectName: "autoLinkButton"
        compact: true
        iconName: "link"
        tip: qsTr("웹 주소를 링크로 만들기")
        enabled: toolsRow.isPdf
        onClicked: win.autoLink()
    }

    ToolButton2 {
        objectName: "commentsExportButton"
        compact: true
        iconName: "message-square-text"
        tip: qsTr("주석 목록 내보내기 (Excel/텍스트)")
        enabled: toolsRow.isPdf
        onClicked: win.commentsExportDialog.open()
    }

    Sep {}

    ToolButton2 {
        objectName: "scanFixButton"
        iconName: "scan"
        text: qsTr("스캔 보정")
        enabled: toolsRow.isPdf
        onClicked: win.need(cleanupLoader).openScanFix()
    }

    ToolButton2 {
        objectName: "autoBookmarksButton"
        iconName: "list-tree"
        text: qsTr("목차 자동")
        enabled: toolsRow.isPdf
        onClicked: win.makeBookmarks()
    }

    ToolButton2 {
        objectName: "batchButton"
        iconName: "files"
        text: qsTr("일괄 처리")
        onClicked: win.need(cleanupLoader).openBatch()
    }

    ToolButton2 {
        objectName: "qrButton"
        compact: true
        iconName: "qr-code"
        tip: qsTr("QR 코드 넣기")
        enabled: toolsRow.isPdf
        onClicked: win.insertQr()
    }

    Sep {}

    ToolButton2 {
        objectName: "propertiesButton"
        iconName: "info"
        text: qsTr("문서 속성")
        onClicked: win.need(metadataDialogLoader).open()
    }

    ToolButton2 {
        objectName: "repairButton"
        iconName: "file-search"
        text: qsTr("PDF 검사·복구")
        tip: qsTr("문서 전체를 읽어 손상된 부분을 찾고, 정리한 사본으로 저장합니다")
        // A picture document is read and rewritten as well.
        enabled: win.doc !== null
        onClicked: win.need(repairDialogLoader).start()
    }

    ToolButton2 {
        objectName: "printButton"
        iconName: "printer"
        text: qsTr("인쇄")
        onClicked: win.printDoc()
    }

    ToolButton2 {
        objectName: "copyPageTextButton"
        iconName: "clipboard"
        text: qsTr("쪽 텍스트 복사")
        onClicked: toolsRow.copyPageText()
    }

    Tool {
        objectName: "snapshotTool"
        toolKey: "snapshot"
        iconName: "camera"
        text: qsTr("영역 캡처")
        tip: qsTr("드래그한 영역을 이미지로 복사합니다 (클릭하면 쪽 전체)")
    }

    Tool {
        objectName: "ocrAreaTool"
        toolKey: "ocrarea"
        iconName: "scan-text"
        text: qsTr("영역 글자 인식")
        tip: qsTr("이미지 속 글자를 드래그해 텍스트로 꺼냅니다 (클릭하면 쪽 전체)")
    }

    AppMenu {
        id: nupMenu

        objectName: "nupMenu"

        AppMenuItem {
            text: qsTr("한 장에 2쪽")
            onTriggered: win.nupDialog.start(2)
        }

        AppMenuItem {
            text: qsTr("한 장에 4쪽")
            onTriggered: win.nupDialog.start(4)
        }

        AppMenuItem {
            text: qsTr("한 장에 6쪽")
            onTriggered: win.nupDialog.start(6)
        }

        AppMenuItem {
            text: qsTr("한 장에 9쪽")
            onTriggered: win.nupDialog.start(9)
        }
    }
}

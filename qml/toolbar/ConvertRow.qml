import QtQuick
import Kestrel

// The Convert row: a compressed copy, files merged and pictures made into
// one PDF, office files to PDF, the document's pictures saved as files,
// comparing with another file, a gray document, a booklet copy, and a
// picture document saved as a PDF.
ToolRow {
    id: convertRow

    // qmllint disable unqualified

    // Only a document that is not a PDF yet can be saved as one.
    readonly property bool notPdf: win.doc !== null && !win.doc.isPdf

    ToolButton2 {
        objectName: "compressButton"
        iconName: "archive"
        text: qsTr("압축")
        onClicked: win.need(saveOptionsDialogLoader).openCompress()
    }

    ToolButton2 {
        objectName: "mergeButton"
        iconName: "files"
        text: qsTr("파일 합치기")
        onClicked: win.mergeDialog.open()
    }

    ToolButton2 {
        objectName: "imagesToPdfButton"
        iconName: "image"
        text: qsTr("이미지 → PDF")
        tip: qsTr("사진·스캔 이미지 여러 장을 PDF 하나로 만듭니다")
        onClicked: win.imagesToPdfDialog.open()
    }

    ToolButton2 {
        objectName: "officeButton"
        iconName: "file-plus"
        text: qsTr("Office·한글 → PDF")
        tip: qsTr("Word, Excel, PowerPoint, HWP 파일을 PDF로 바꿔 엽니다")
        onClicked: win.officeDialog.open()
    }

    ToolButton2 {
        objectName: "extractImagesButton"
        iconName: "image"
        text: qsTr("이미지 추출")
        onClicked: win.imagesDirDialog.open()
    }

    ToolButton2 {
        objectName: "compareButton"
        iconName: "git-compare"
        text: qsTr("문서 비교")
        onClicked: win.compareDialog.open()
    }

    Sep {}

    ToolButton2 {
        objectName: "grayscaleButton"
        compact: true
        iconName: "contrast"
        tip: qsTr("흑백으로 바꾸기")
        enabled: win.doc !== null && win.doc.isPdf
        onClicked: win.makeGrayscale()
    }

    ToolButton2 {
        objectName: "bookletButton"
        compact: true
        iconName: "book-copy"
        tip: qsTr("소책자 만들기 (반 접어 인쇄)")
        onClicked: win.bookletDialog.open()
    }

    ToolButton2 {
        objectName: "saveAsPdfButton"
        iconName: "save"
        text: qsTr("PDF로 저장")
        visible: convertRow.notPdf
        onClicked: win.saveAs()
    }
}

import QtQuick
import Kestrel

// The Convert row: the document exported to Word, text, HTML or page
// pictures, made searchable by recognising its text, a compressed copy,
// files merged and pictures made into one PDF, office files to PDF, the
// document's pictures saved as files, comparing with another file, its
// tables to Excel, a slide deck, archive and print copies, a gray document,
// a booklet copy, and a picture document saved as a PDF.
ToolRow {
    id: convertRow

    // qmllint disable unqualified

    // Only a document that is not a PDF yet can be saved as one.
    readonly property bool notPdf: win.doc !== null && !win.doc.isPdf
    // Whether text can be recognised here (installed recognition data); a
    // test stands in for a machine without it.
    property var ocrReady: () => App.tools.ocrAvailable() // qmllint disable type

    ToolButton2 {
        objectName: "wordButton"
        iconName: "file-type"
        text: "Word"
        onClicked: win.exportAs("docx")
    }

    ToolButton2 {
        objectName: "textButton"
        iconName: "file-text"
        text: qsTr("텍스트")
        onClicked: win.exportAs("txt")
    }

    ToolButton2 {
        objectName: "htmlButton"
        iconName: "file-text"
        text: "HTML"
        onClicked: win.exportAs("html")
    }

    ToolButton2 {
        objectName: "pngButton"
        iconName: "file-image"
        text: "PNG"
        onClicked: win.exportAs("png")
    }

    ToolButton2 {
        objectName: "jpgButton"
        iconName: "file-image"
        text: "JPG"
        onClicked: win.exportAs("jpg")
    }

    Sep {}

    ToolButton2 {
        objectName: "ocrButton"
        iconName: "scan-text"
        text: qsTr("글자 인식 (OCR)")
        tip: qsTr("스캔 문서를 검색·복사 가능한 PDF로 만듭니다")
        onClicked: {
            if (convertRow.ocrReady()) // qmllint disable type
                win.exportAs("ocr")
            else
                win.toast(qsTr("OCR 언어 데이터가 설치되어 있지 않습니다."))
        }
    }

    Sep {}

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
        objectName: "excelButton"
        iconName: "file-spreadsheet"
        text: qsTr("Excel (표)")
        tip: qsTr("문서의 표를 Excel 파일로 내보냅니다")
        onClicked: win.exportAs("xlsx")
    }

    ToolButton2 {
        objectName: "powerPointButton"
        iconName: "presentation"
        text: "PowerPoint"
        onClicked: win.exportAs("pptx")
    }

    ToolButton2 {
        objectName: "pdfaButton"
        iconName: "badge-check"
        text: qsTr("PDF/A (보관용)")
        tip: qsTr("오래 보관할 문서를 위한 PDF/A-2b 사본을 만듭니다. 글꼴과 색 정보를 파일 안에 넣고 스크립트·첨부 파일처럼 보관에 맞지 않는 내용을 뺍니다.")
        enabled: win.doc !== null
        onClicked: win.exportAs("pdfa")
    }

    ToolButton2 {
        objectName: "printPdfButton"
        iconName: "printer"
        text: qsTr("인쇄용 PDF")
        tip: qsTr("글자를 아웃라인(도형)으로 바꾼 사본을 만듭니다. 글꼴 없이도 어디서나 똑같이 보여 인쇄소에 맡길 때 좋습니다. 사본에서는 글자 검색·복사가 되지 않고, 파일이 커질 수 있습니다.")
        enabled: win.doc !== null && win.doc.isPdf
        onClicked: win.exportAs("outline")
    }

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

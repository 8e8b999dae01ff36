import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Kestrel

// The window's clean-up tasks, built once after its first frame and kept
// with it, so every dialog shows what the user last set in it. Each task is
// a chain of modal steps; closing any of them ends the chain with nothing
// done. The scan clean-up: its switches and range, then a job of App.tools
// that changes the document in one undo step, followed by the window's
// progress dialog and, at its end, a toast offering that undo. The clean
// copy: what the copy loses, two optional removals, then a free file to
// write it to on the save worker, after which the document shows the
// copy. Redaction marks still waiting would keep the text they cover in the
// copy, so they are applied first, with the user's consent.
// The copy on one paper size: the paper and margin, then a file no tab has
// open, written on a worker from the document as it was when chosen; the
// document itself stays as it is. The batch: PDF files from disk, the
// changes to make to each, then the folder its job of App.tools writes the
// new files into, followed by the window's progress dialog.
Item {
    id: cleanup

    // qmllint disable unqualified
    property alias sanitizeDlg: sanitizeDlg
    property alias sanitizeSave: sanitizeSave
    property alias scanDlg: scanDlg
    property alias resizeDlg: resizeDlg
    property alias resizeSave: resizeSave
    property alias batchFiles: batchFiles
    property alias batchDlg: batchDlg
    property alias batchFolder: batchFolder

    // Paper names as the document takes them (shown as they stand), and the
    // margins in millimetres by their row.
    readonly property var papers: ["A4", "A3", "A5", "B5", "Letter", "Legal"]
    readonly property var marginsMm: [0, 5, 10, 15, 20]

    visible: false

    function openSanitize() {
        sanitizeDlg.open()
    }

    function openScanFix() {
        scanDlg.open()
    }

    function openResize() {
        resizeDlg.open()
    }

    // The pages of the range chosen: the view's current page alone, else
    // the empty list, which means every page.
    function scanPages() {
        return scScope.currentIndex === 1 && win.view ? [win.view.currentPage] : []
    }

    // The job takes the document current now; the window hands its end back
    // here (only when this request started it), so the toast can undo on
    // that document whichever tab is current by then.
    function startScanFix() {
        scanDlg.close()
        const doc = win.doc
        if (!doc)
            return
        // (App hands its tools out as a plain object.)
        const tools = App.tools
        const starting = !tools.busy // qmllint disable type
        tools.enhanceScans(doc, scanPages(), scDeskew.checked, scClean.checked, scOnly.checked) // qmllint disable type
        if (starting && tools.busy) // qmllint disable type
            win.toolEnding = (ok, message) => cleanup.scanFixed(doc, ok, message)
        win.showToolProgress()
    }

    function scanFixed(doc, ok, message) {
        if (ok)
            win.toast(message, qsTr("되돌리기"), win.undoActionFor(doc))
        else
            win.toast(message)
    }

    function openBatch() {
        batchFiles.open()
    }

    // The options as the seven controls hold them when the folder is chosen.
    function startBatch(folder) {
        const options = {compress: bCompress.checked, grayscale: bGray.checked, pageNumbers: bNumbers.checked,
                         removeMetadata: bMeta.checked, watermark: bWatermark.text, password: bPassword.text,
                         suffix: bSuffix.text}
        // (App hands its tools out as a plain object.)
        App.tools.batchProcess(batchDlg.files, options, folder) // qmllint disable type
        win.showToolProgress()
    }

    // The paper's name in the proposed file: "report_A4.pdf".
    function startResize() {
        resizeDlg.close()
        if (!win.doc)
            return
        resizeSave.selectedFile = App.suggestedName(win.doc, "_" + papers[rzPaper.currentIndex], "pdf")
        resizeSave.open()
    }

    // Any tab's file is refused, the current document's own too: the copy
    // is another document. The choices are taken when the file is chosen.
    function writeResized(url) {
        const doc = win.doc
        if (!doc || !win.outputFree(url))
            return
        const args = {paper: papers[rzPaper.currentIndex], marginMm: marginsMm[rzMargin.currentIndex],
                      path: App.localPath(url)}
        // Asked as every chooser of the window asks.
        win.replaceAsked(url, () => {
            // Closed while the question was open.
            if (App.indexOfDocument(doc) < 0)
                return
            resizeJob.paper = args.paper
            resizeJob.path = args.path
            resizeJob.document = doc
            resizeJob.start("resize", args)
            showResizeProgress()
        })
    }

    function showResizeProgress() {
        if (resizeJob.running)
            win.toast(qsTr("크기를 맞춘 사본을 만드는 중입니다… %1%").arg(Math.round(resizeJob.progress * 100)),
                      qsTr("취소"), () => resizeJob.cancel())
    }

    function resized(result) {
        const path = resizeJob.path
        if (result.ok)
            win.toast(qsTr("모든 쪽을 %1 크기로 맞췄습니다").arg(resizeJob.paper), qsTr("열기"), () => App.openPath(path))
        else
            win.toast(qsTr("만들지 못했습니다: ") + result.error)
    }

    function startSanitize() {
        sanitizeDlg.close()
        const doc = win.doc
        if (!doc)
            return
        const marks = doc.redaction.redactionCount()
        if (marks > 0) {
            redactConfirm.count = marks
            redactConfirm.then = () => cleanup.chooseSanitized()
            redactConfirm.open()
            return
        }
        chooseSanitized()
    }

    function chooseSanitized() {
        if (!win.doc)
            return
        sanitizeSave.selectedFile = App.suggestedName(win.doc, qsTr("_정리"), "pdf")
        sanitizeSave.open()
    }

    // The current document's own file may be written over, no other tab's;
    // an existing file is replaced only once the user agrees, as every
    // chooser of the window asks.
    function writeSanitized(url) {
        if (!win.outputFree(url, win.doc))
            return
        const options = {attachments: sAttach.checked, comments: sComments.checked}
        win.replaceAsked(url, () => App.saveCleanCopy(url, options))
    }

    component Loss: RowLayout {
        property alias text: lossText.text

        Layout.fillWidth: true
        spacing: 8

        Text {
            Layout.alignment: Qt.AlignTop
            text: "✓"
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
            color: Theme.success
        }

        Text {
            id: lossText

            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
            color: Theme.text
        }
    }

    AppDialog {
        id: sanitizeDlg

        objectName: "sanitizeDlg"
        title: qsTr("숨은 정보 완전 제거")
        subtitle: qsTr("배포하기 전에 문서에 숨어 있는 정보를 지우고 깨끗한 사본으로 저장합니다.")
        iconName: "shield-check"
        dialogWidth: 500
        defaultButton: sanitizeButton

        ColumnLayout {
            objectName: "sanitizeLosses"
            Layout.fillWidth: true
            spacing: 6

            Loss {
                text: qsTr("작성자·제목·프로그램 등 문서 정보와 XMP 메타데이터")
            }

            Loss {
                text: qsTr("자바스크립트와 자동 실행 동작")
            }

            Loss {
                text: qsTr("썸네일, 편집 프로그램의 개인 데이터")
            }

            Loss {
                text: qsTr("이전 편집 기록 (저장된 옛 버전)")
            }

            Loss {
                text: qsTr("보이지 않는 내용 스트림 명령")
            }
        }

        AppSwitch {
            id: sAttach

            objectName: "sAttach"
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: qsTr("첨부 파일도 지우기")
            checked: true
        }

        AppSwitch {
            id: sComments

            objectName: "sComments"
            Layout.fillWidth: true
            text: qsTr("주석·메모도 모두 지우기")
        }

        footer: [
            SecondaryButton {
                objectName: "sanitizeCancelButton"
                text: qsTr("취소")
                onClicked: sanitizeDlg.close()
            },
            PrimaryButton {
                id: sanitizeButton

                objectName: "sanitizeButton"
                iconName: "save"
                text: qsTr("깨끗한 사본 저장")
                onClicked: cleanup.startSanitize()
            }
        ]
    }

    FileChooser {
        id: sanitizeSave

        drawn: win.saveAsDialog.drawn
        window: win
        title: qsTr("깨끗한 사본 저장")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: [qsTr("PDF 문서 (*.pdf)")]
        onAccepted: cleanup.writeSanitized(selectedFile)
    }

    AppDialog {
        id: scanDlg

        objectName: "scanDlg"
        title: qsTr("스캔 문서 보정")
        subtitle: qsTr("비뚤어진 스캔을 바로 세우고, 누런 종이를 흰색으로, 흐린 글씨를 진하게 만듭니다.")
        iconName: "scan"
        dialogWidth: 480
        defaultButton: scanButton

        AppSwitch {
            id: scDeskew

            objectName: "scDeskew"
            Layout.fillWidth: true
            text: qsTr("기울기 자동 바로잡기")
            checked: true
        }

        AppSwitch {
            id: scClean

            objectName: "scClean"
            Layout.fillWidth: true
            text: qsTr("배경을 희게, 글씨를 선명하게")
            checked: true
        }

        AppSwitch {
            id: scOnly

            objectName: "scOnly"
            Layout.fillWidth: true
            text: qsTr("글자가 없는 스캔 페이지만 (일반 문서 쪽은 그대로)")
            checked: true
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            ChoiceLabel {
                text: qsTr("범위")
            }

            AppComboBox {
                id: scScope

                objectName: "scScope"
                Layout.preferredWidth: 180
                model: [qsTr("모든 쪽"), qsTr("현재 쪽만")]
                // Kept over a change of language, which makes the list anew.
                choice: 0
                Accessible.name: qsTr("범위")
                onActivated: index => choice = index
            }
        }

        Text {
            objectName: "scanNote"
            Layout.fillWidth: true
            text: qsTr("보정한 쪽은 선명한 이미지로 바뀝니다. 되돌리기로 원래대로 돌릴 수 있습니다.")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textTertiary
        }

        footer: [
            SecondaryButton {
                objectName: "scanCancelButton"
                text: qsTr("취소")
                onClicked: scanDlg.close()
            },
            PrimaryButton {
                id: scanButton

                objectName: "scanButton"
                iconName: "scan"
                text: qsTr("보정하기")
                onClicked: cleanup.startScanFix()
            }
        ]
    }

    component ChoiceLabel: Text {
        Layout.alignment: Qt.AlignVCenter
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontMd
        font.family: Theme.fontFamily
        color: Theme.text
    }

    AppDialog {
        id: resizeDlg

        objectName: "resizeDlg"
        title: qsTr("페이지 크기 통일")
        subtitle: qsTr("크기가 제각각인 쪽을 같은 용지 크기로 맞춘 사본을 만듭니다. 가로 쪽은 가로 용지로 맞춥니다.")
        iconName: "expand"
        dialogWidth: 460
        defaultButton: resizeButton

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 12
            rowSpacing: 10

            ChoiceLabel {
                text: qsTr("용지")
            }

            AppComboBox {
                id: rzPaper

                objectName: "rzPaper"
                Layout.preferredWidth: 200
                model: cleanup.papers
                Accessible.name: qsTr("용지")
            }

            ChoiceLabel {
                text: qsTr("여백")
            }

            AppComboBox {
                id: rzMargin

                objectName: "rzMargin"
                Layout.preferredWidth: 200
                model: [qsTr("없음"), "5 mm", "10 mm", "15 mm", "20 mm"]
                // Kept over a change of language, which makes the list anew.
                choice: 2
                Accessible.name: qsTr("여백")
                onActivated: index => choice = index
            }
        }

        footer: [
            SecondaryButton {
                objectName: "resizeCancelButton"
                text: qsTr("취소")
                onClicked: resizeDlg.close()
            },
            PrimaryButton {
                id: resizeButton

                objectName: "resizeButton"
                iconName: "save"
                text: qsTr("사본 저장")
                onClicked: cleanup.startResize()
            }
        ]
    }

    FileChooser {
        id: resizeSave

        drawn: win.saveAsDialog.drawn
        window: win
        title: qsTr("크기를 맞춘 사본 저장")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: [qsTr("PDF 문서 (*.pdf)")]
        onAccepted: cleanup.writeResized(selectedFile)
    }

    FileChooser {
        id: batchFiles

        drawn: win.saveAsDialog.drawn
        window: win
        title: qsTr("한꺼번에 처리할 PDF 선택")
        fileMode: FileDialog.OpenFiles
        nameFilters: [qsTr("PDF 문서 (*.pdf)")]
        onAccepted: {
            batchDlg.files = Array.from(selectedFiles)
            batchDlg.open()
        }
    }

    component FieldLabel: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
        color: Theme.textSecondary
    }

    AppDialog {
        id: batchDlg

        // The files chosen last, as the chooser gave them.
        property var files: []

        objectName: "batchDlg"
        title: qsTr("여러 파일 일괄 처리")
        subtitle: qsTr("PDF %n개에 같은 작업을 한 번에 합니다. 원본은 그대로 두고 새 파일로 저장합니다.", "", files.length)
        iconName: "files"
        dialogWidth: 520
        defaultButton: batchButton

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 6
            columnSpacing: 18

            AppSwitch {
                id: bCompress

                objectName: "bCompress"
                text: qsTr("용량 줄이기")
                checked: true
            }

            AppSwitch {
                id: bGray

                objectName: "bGray"
                text: qsTr("흑백으로")
            }

            AppSwitch {
                id: bNumbers

                objectName: "bNumbers"
                text: qsTr("페이지 번호")
            }

            AppSwitch {
                id: bMeta

                objectName: "bMeta"
                text: qsTr("문서 정보 지우기")
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 6

            FieldLabel {
                text: qsTr("워터마크 (비우면 넣지 않음)")
            }

            AppTextField {
                id: bWatermark

                objectName: "bWatermark"
                Layout.fillWidth: true
                placeholderText: qsTr("예: 대외비")
                Accessible.name: qsTr("워터마크 (비우면 넣지 않음)")
            }

            FieldLabel {
                text: qsTr("암호 (비우면 설정하지 않음)")
            }

            AppTextField {
                id: bPassword

                objectName: "bPassword"
                Layout.fillWidth: true
                echoMode: TextInput.Password
                Accessible.name: qsTr("암호 (비우면 설정하지 않음)")
            }

            FieldLabel {
                text: qsTr("파일 이름 뒤에 붙일 말")
            }

            AppTextField {
                id: bSuffix

                objectName: "bSuffix"
                Layout.fillWidth: true
                text: qsTr("_처리")
                Accessible.name: qsTr("파일 이름 뒤에 붙일 말")
            }
        }

        footer: [
            SecondaryButton {
                objectName: "batchCancelButton"
                text: qsTr("취소")
                onClicked: batchDlg.close()
            },
            PrimaryButton {
                id: batchButton

                objectName: "batchButton"
                iconName: "folder-open"
                text: qsTr("저장 폴더 선택 후 시작")
                onClicked: {
                    batchDlg.close()
                    batchFolder.open() // qmllint disable type
                }
            }
        ]
    }

    // The window's folder chooser, which the linter of Qt 6.4 cannot find
    // in the file that declares it; the engine does.
    // qmllint disable import type unqualified property
    FileChoosers.FolderChooser {
        id: batchFolder

        window: win
        title: qsTr("처리한 파일을 저장할 폴더")
        onAccepted: cleanup.startBatch(selectedFolder)
    }
    // qmllint enable import type unqualified property

    PageToolJob {
        id: resizeJob

        property string paper
        property string path

        onProgressChanged: cleanup.showResizeProgress()
        onFinished: (kind, result) => cleanup.resized(result)
    }
}

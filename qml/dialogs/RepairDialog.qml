import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Kestrel

// Reads the whole current document through the inspection job of App.tools,
// lists what reading it had to work around (a damaged cross-reference table,
// streams that would not decode, broken pages) and saves a fully rewritten
// copy. The warnings name what the file holds, so they are shown as written.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    // The last inspection's result (null until it comes); kept while the
    // dialog is closed, cleared by the next start.
    property var report: null
    property bool running: false
    readonly property var warnings: report && report.warnings ? report.warnings : []
    readonly property bool damaged: report !== null && (warnings.length > 0 || report.repaired === true)
    readonly property string summary: {
        if (!report)
            return ""
        if (report.repaired === true)
            return qsTr("파일 구조가 손상되어 읽으면서 복구했습니다. 문제 %n개", "", warnings.length)
        if (warnings.length === 0)
            return qsTr("문제를 찾지 못했습니다. 이 문서는 정상입니다.")
        return qsTr("읽으면서 처리한 문제 %n개", "", warnings.length)
    }
    // True only while this dialog's own request is being made: a refusal
    // of another request, made while an inspection closed with Escape still
    // runs, is not this dialog's.
    property bool asking: false

    readonly property FileChooser saveChooser: FileChooser {
        drawn: win.saveAsDialog.drawn
        window: win
        title: qsTr("복구한 문서 저장")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: ["PDF (*.pdf)"]
        onAccepted: dialog.save(selectedFile)
    }

    title: qsTr("PDF 검사·복구")
    subtitle: win.doc ? win.doc.fileName : ""
    iconName: "file-search"
    dialogWidth: 600

    function start() {
        report = null
        running = true
        open()
        const doc = win.doc
        // (App hands its tools out as a plain object.)
        const tools = App.tools
        if (doc) {
            asking = true
            tools.inspectDocument(doc) // qmllint disable type
            asking = false
        }
        // Nothing started and nothing refused (no document, or one the
        // engine no longer holds): no end would come to wait for.
        if (!tools.busy) // qmllint disable type
            running = false
    }

    function chooseFile() {
        if (!win.doc)
            return
        saveChooser.selectedFile = App.suggestedName(win.doc, qsTr("_복구"), "pdf")
        saveChooser.open()
    }

    // The document's own file may be written over, no other tab's; an
    // existing file is replaced only once the user agrees, as every chooser
    // of the window asks. The save rewrites everything and drops what
    // nothing refers to; the fonts stay as they are.
    function save(url) {
        const doc = win.doc
        if (!doc || !win.outputFree(url, doc))
            return
        win.replaceAsked(url, () => {
            // The question may outlast the tab, or another may be current.
            const index = App.indexOfDocument(doc)
            if (index < 0)
                return
            App.currentIndex = index
            if (App.saveCurrentAs(url, {garbage: true, compress: true, subsetFonts: false, reportSize: true}))
                dialog.close()
        })
    }

    function closeDialog() {
        if (running)
            App.tools.cancel() // qmllint disable type
        close()
    }

    Connections {
        target: App.tools

        function onInspected(doc, report) {
            if (doc !== win.doc)
                return
            dialog.report = report
            dialog.running = false
        }

        // Only this dialog's inspection can end while it runs. A failure or
        // the cancel leaves the dialog empty, and the window tells the job's
        // message; so does a result for a tab no longer current, which would
        // otherwise leave it running for good.
        function onFinished(ok, message, outputPath) {
            dialog.running = false
        }

        // The window's own toast of the refusal came first; this one stays.
        function onBusyRejected() {
            if (!dialog.running || !dialog.asking)
                return
            dialog.running = false
            win.toast(qsTr("다른 작업이 끝난 뒤 다시 시도하세요."))
        }
    }

    ColumnLayout {
        objectName: "repairProgress"
        Layout.fillWidth: true
        visible: dialog.running
        spacing: 6

        PlainLabel {
            Layout.fillWidth: true
            text: qsTr("모든 개체와 쪽을 읽는 중입니다…")
            color: Theme.textSecondary
            font.pixelSize: Theme.fontMd
        }

        Rectangle {
            id: bar

            objectName: "repairBar"
            Layout.fillWidth: true
            implicitHeight: 6
            radius: 3
            color: Theme.border
            Accessible.role: Accessible.ProgressBar
            Accessible.name: qsTr("모든 개체와 쪽을 읽는 중입니다…")

            Rectangle {
                objectName: "repairFill"
                height: parent.height
                radius: 3
                color: Theme.accent
                // A sliver shows from the start, so the bar reads as one.
                width: bar.width * Math.max(0.02, App.tools.progress) // qmllint disable type
            }
        }
    }

    ColumnLayout {
        objectName: "repairResult"
        Layout.fillWidth: true
        visible: dialog.report !== null
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Rectangle {
                objectName: "repairDot"
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 4
                implicitWidth: 10
                implicitHeight: 10
                radius: 5
                color: dialog.damaged ? Theme.warning : Theme.success
            }

            PlainLabel {
                objectName: "repairSummary"
                Layout.fillWidth: true
                text: dialog.summary
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font.pixelSize: Theme.fontMd
                font.weight: Font.DemiBold
                color: Theme.text
            }
        }

        PlainLabel {
            objectName: "repairCounts"
            Layout.fillWidth: true
            text: dialog.report ? qsTr("%1쪽 · 개체 %2개").arg(dialog.report.pages).arg(dialog.report.objects) : ""
            font.pixelSize: Theme.fontSm
            color: Theme.textTertiary
        }

        Rectangle {
            objectName: "repairWarnings"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(220, warningList.contentHeight + 16)
            visible: dialog.warnings.length > 0
            radius: Theme.radiusMd
            color: Theme.surfaceAlt
            border.color: Theme.border
            border.width: 1

            ListView {
                id: warningList

                objectName: "repairWarningList"
                anchors.fill: parent
                anchors.margins: 8
                clip: true
                model: dialog.warnings
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: dialog.summary
                ScrollBar.vertical: ScrollBar {}

                delegate: PlainLabel {
                    required property string modelData

                    width: ListView.view.width
                    text: "• " + modelData
                    wrapMode: Text.WrapAnywhere
                    elide: Text.ElideNone
                    font.pixelSize: Theme.fontSm
                    color: Theme.textSecondary
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData
                }
            }
        }

        PlainLabel {
            Layout.fillWidth: true
            text: qsTr("'복구해서 저장'은 문서를 처음부터 다시 써서 깨진 구조와 쓰이지 않는 개체를 정리한 사본을 만듭니다. 화면에 보이는 내용(편집 포함)이 그대로 저장됩니다.")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font.pixelSize: Theme.fontSm
            color: Theme.textSecondary
        }
    }

    footer: [
        SecondaryButton {
            objectName: "repairClose"
            text: qsTr("닫기")
            onClicked: dialog.closeDialog()
        },
        PrimaryButton {
            objectName: "repairSave"
            iconName: "save"
            text: qsTr("복구해서 저장")
            enabled: !dialog.running && dialog.report !== null && win.doc !== null
            onClicked: dialog.chooseFile()
        }
    ]
}

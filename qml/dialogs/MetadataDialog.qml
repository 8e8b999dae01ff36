import QtQuick
import QtQuick.Layouts
import Kestrel

// The facts of the document the dialog was opened on, and its four
// descriptive entries, written into it as one undoable edit. Everything
// shown here comes from the file, so it is shown as plain text: markup in
// a Producer entry must neither format nor fetch anything.
DocumentDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    // The document's properties as they were when the dialog was about to show.
    property var meta: ({})
    readonly property bool canApply: document !== null && document.isPdf

    title: qsTr("문서 속성")
    iconName: "info"
    dialogWidth: 520
    defaultButton: applyButton

    function text(key) {
        const value = meta[key]
        return value === undefined || value === null ? "" : String(value)
    }

    function sizeText() {
        const bytes = meta.fileSize !== undefined ? meta.fileSize : 0
        const pages = meta.pages !== undefined ? meta.pages : 0
        return qsTr("%1 · %2쪽").arg(App.formatSize(bytes)).arg(pages)
    }

    function makersText() {
        const creator = text("creator")
        const producer = text("producer")
        return creator !== "" && producer !== "" ? creator + " · " + producer : creator + producer
    }

    function apply() {
        const target = document
        if (!target || !target.isPdf)
            return
        const changed = target.setMetadata({title: fTitle.text, author: fAuthor.text,
                                            subject: fSubject.text, keywords: fKeywords.text})
        close()
        win.toast(changed ? qsTr("문서 정보를 바꿨습니다. 저장하면 반영됩니다.") : target.lastError())
    }

    // Each opening reads the document afresh and drops what was typed
    // before. The window's current one is the document the dialog takes now.
    onAboutToShow: {
        meta = win.doc ? win.doc.metadata() : ({})
        fTitle.text = text("title")
        fAuthor.text = text("author")
        fSubject.text = text("subject")
        fKeywords.text = text("keywords")
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 14
        rowSpacing: 8

        component RowLabel: Text {
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textTertiary
        }

        component Value: PlainLabel {
            Layout.fillWidth: true
            elide: Text.ElideMiddle
        }

        component Entry: AppTextField {
            Layout.fillWidth: true
        }

        RowLabel { text: qsTr("파일") }
        Value {
            objectName: "pathValue"
            text: dialog.text("path")
        }

        RowLabel { text: qsTr("크기") }
        Value {
            objectName: "sizeValue"
            text: dialog.sizeText()
        }

        RowLabel { text: qsTr("쪽 크기") }
        Value {
            objectName: "pageSizeValue"
            text: dialog.text("pageSize")
        }

        RowLabel { text: qsTr("형식") }
        Value {
            objectName: "formatValue"
            text: dialog.text("format")
        }

        RowLabel { text: qsTr("암호화") }
        Value {
            objectName: "encryptionValue"
            text: dialog.text("encryption") !== "" ? dialog.text("encryption") : qsTr("없음")
        }

        RowLabel { text: qsTr("만든 프로그램") }
        Value {
            objectName: "makersValue"
            text: dialog.makersText()
        }

        RowLabel { text: qsTr("제목") }
        Entry {
            id: fTitle

            objectName: "fTitle"
            Accessible.name: qsTr("제목")
        }

        RowLabel { text: qsTr("작성자") }
        Entry {
            id: fAuthor

            objectName: "fAuthor"
            Accessible.name: qsTr("작성자")
        }

        RowLabel { text: qsTr("주제") }
        Entry {
            id: fSubject

            objectName: "fSubject"
            Accessible.name: qsTr("주제")
        }

        RowLabel { text: qsTr("키워드") }
        Entry {
            id: fKeywords

            objectName: "fKeywords"
            Accessible.name: qsTr("키워드")
        }
    }

    footer: [
        SecondaryButton {
            objectName: "closeButton"
            text: qsTr("닫기")
            onClicked: dialog.close()
        },
        PrimaryButton {
            id: applyButton

            objectName: "applyButton"
            text: qsTr("적용")
            enabled: dialog.canApply
            onClicked: dialog.apply()
        }
    ]
}

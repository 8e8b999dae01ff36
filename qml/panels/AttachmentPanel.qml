import QtQuick
import QtQuick.Controls.impl
import QtQuick.Dialogs
import Kestrel

// The files the current PDF carries, attached to the document as a whole
// (listed first) or to a spot of a page, each with a button that saves it;
// above them a button that turns on the attach tool. The window saves off
// the interface thread, so a large file keeps nothing waiting, and tells
// the outcome also when this panel has gone meanwhile.
// The window's state, and its choosers' question before a file is
// replaced, are reached by their ids, as every panel reaches them.
// qmllint disable unqualified
Item {
    id: panel

    // Read again after every change of the document (its revision), so an
    // attachment just placed shows at once.
    readonly property var items: win.doc !== null && win.doc.revision >= 0 && win.doc.isPdf
                                 ? win.doc.attachments.attachments() : []
    // What the last save button named: its document and the file's key,
    // taken at the click, since another tab may be current at the accept.
    property EditorDocument savingDoc: null
    property int savingKey: -1
    property int savingIndex: -1

    objectName: "attachmentPanel"

    function detailOf(record) {
        return (record.size > 0 ? App.formatSize(record.size) : "")
            + (record.page >= 0 ? qsTr(" · %1쪽").arg(record.page + 1) : qsTr(" · 문서 첨부"))
    }

    function startAttaching() {
        win.setMode("comment")
        // Set, not toggled: a second click leaves the tool on.
        win.tool = "attach"
        win.toast(qsTr("첨부 아이콘을 놓을 곳을 클릭하세요"))
    }

    // The chooser proposes the file's own base name in the document's
    // folder: a stored name may carry folders, or nothing at all.
    function askWhereToSave(record) {
        savingDoc = win.doc
        savingIndex = record.index
        savingKey = savingDoc.attachments.attachmentKey(record.index)
        saveDialog.selectedFile = savingDoc.attachments.attachmentTarget(record.name)
        saveDialog.open()
    }

    function save(url) {
        const doc = savingDoc
        const key = savingKey
        const index = savingIndex
        fileChoosers.writeTo(url, null, () => {
            // Closed while the question was open.
            if (!doc || App.indexOfDocument(doc) < 0)
                return
            win.saveAttachment(doc, key, index, App.localPath(url))
        })
    }

    FileChooser {
        id: saveDialog

        objectName: "attachmentSaveDialog"
        drawn: win.saveAsDialog.drawn
        window: win
        fileMode: FileDialog.SaveFile
        onAccepted: panel.save(selectedFile)
    }

    Column {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10

        SecondaryButton {
            objectName: "attachButton"
            width: parent.width
            text: qsTr("파일 첨부하기")
            iconName: "paperclip"
            enabled: win.doc !== null && win.doc.isPdf
            onClicked: panel.startAttaching()
        }

        // The space above it is part of its height, so a hidden text takes
        // no room.
        Item {
            width: parent.width
            height: visible ? emptyText.implicitHeight + 20 : 0
            visible: panel.items.length === 0

            Text {
                id: emptyText

                objectName: "attachmentsEmpty"
                y: 20
                width: parent.width
                text: qsTr("첨부된 파일이 없습니다")
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontMd
                color: Theme.textSecondary
            }
        }

        ListView {
            objectName: "attachmentList"
            width: parent.width
            height: parent.height - y
            clip: true
            spacing: 6
            model: panel.items
            Accessible.role: Accessible.List
            Accessible.name: qsTr("첨부 파일 목록")

            delegate: Rectangle {
                id: rowItem

                required property var modelData

                width: ListView.view.width
                height: 52
                radius: 10
                color: Theme.surfaceAlt
                border.width: 1
                border.color: Theme.border
                Accessible.role: Accessible.ListItem
                Accessible.name: nameText.text + ", " + detailText.text

                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 6
                    spacing: 10

                    IconImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        source: Theme.icon("paperclip")
                        sourceSize.width: 16
                        sourceSize.height: 16
                        color: Theme.accent
                    }

                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 16 - saveButton.width - 2 * parent.spacing
                        spacing: 1

                        // Ends with the extension, which says what the file is.
                        PlainLabel {
                            id: nameText

                            objectName: "attachmentName"
                            width: parent.width
                            text: rowItem.modelData.name
                            font.weight: Font.DemiBold
                            elide: Text.ElideMiddle
                        }

                        PlainLabel {
                            id: detailText

                            objectName: "attachmentDetail"
                            width: parent.width
                            text: panel.detailOf(rowItem.modelData)
                            font.pixelSize: Theme.fontSm
                            color: Theme.textTertiary
                        }
                    }

                    IconButton {
                        id: saveButton

                        objectName: "attachmentSave"
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "file-down"
                        tip: qsTr("저장")
                        // One save at a time: the window's saver serves one file.
                        enabled: !win.savingAttachment
                        onClicked: panel.askWhereToSave(rowItem.modelData)
                    }
                }
            }
        }
    }
}

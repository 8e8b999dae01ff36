import QtQuick
import QtQuick.Layouts
import Kestrel

// One reply of a comment card's thread, indented by its depth, with buttons
// to edit it in place and to delete it with the replies under it.
Item {
    id: row

    // The row reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    required property var modelData
    // The comment card the thread belongs to.
    required property var card

    readonly property int replyId: modelData.id
    readonly property int depth: modelData.depth || 0
    property bool editing: false
    // The edit field, while editing.
    readonly property AppTextField editField: editFieldLoader.item as AppTextField

    function startEdit() {
        editing = true
        editField.text = modelData.contents
        card.keepDraft(replyId, modelData.contents)
        editField.forceActiveFocus()
    }

    function endEdit() {
        editing = false
        card.dropDraft(replyId)
    }

    // An unchanged text writes nothing, so no undo step; an empty one is
    // written like any other.
    function acceptEdit() {
        const text = editField.text
        endEdit()
        if (text !== modelData.contents)
            win.doc.annots.setAnnotProperty(card.page, replyId, "contents", text)
    }

    function remove() {
        if (!win.doc.annots.deleteAnnot(card.page, replyId))
            win.toast(win.doc.lastError())
    }

    objectName: "threadRow"
    Layout.fillWidth: true
    Layout.leftMargin: 26 + 12 * Math.min(4, depth)
    Layout.rightMargin: 18
    implicitHeight: content.implicitHeight + 8
    Accessible.role: Accessible.ListItem
    Accessible.name: authorLabel.text + ": " + modelData.contents

    Component.onCompleted: {
        if (card.hasDraft(replyId)) {
            editing = true
            editField.text = card.draftText(replyId)
            card.refocus(editField, replyId)
        }
    }

    HoverHandler {
        id: hover
    }

    Rectangle {
        y: 2
        width: 2
        height: row.height - 4
        radius: 1
        color: Theme.border
    }

    ColumnLayout {
        id: content

        x: 10
        y: 4
        width: row.width - 10
        spacing: 2

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            PlainLabel {
                id: authorLabel

                text: row.modelData.author || qsTr("(이름 없음)")
                font.pixelSize: Theme.fontXs
                font.weight: Font.DemiBold
                elide: Text.ElideNone
            }

            PlainLabel {
                text: row.card.host.fmtDate(row.modelData.date)
                font.pixelSize: Theme.fontXs
                color: Theme.textTertiary
            }

            Item {
                Layout.fillWidth: true
            }

            // Made while shown, as the card's state button.
            Loader {
                active: hover.hovered && !row.editing
                visible: active

                sourceComponent: Row {
                    spacing: 6

                    IconButton {
                        objectName: "editReplyButton"
                        size: 22
                        iconSize: 13
                        iconName: "pencil"
                        tip: qsTr("답글 고치기")
                        onClicked: row.startEdit()
                    }

                    IconButton {
                        objectName: "deleteReplyButton"
                        size: 22
                        iconSize: 13
                        iconName: "trash"
                        danger: true
                        tip: qsTr("답글 삭제")
                        onClicked: row.remove()
                    }
                }
            }
        }

        Text {
            Layout.fillWidth: true
            visible: !row.editing
            text: row.modelData.contents
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }

        // Made only while editing, as the card's reply field.
        Loader {
            id: editFieldLoader

            Layout.fillWidth: true
            active: row.editing
            visible: active

            sourceComponent: AppTextField {
                // Read when the list is made anew, to give the keyboard back.
                readonly property string draftName: row.card.draftKey(row.replyId)

                objectName: "replyEditField"
                implicitHeight: 30
                Accessible.name: qsTr("답글 고치기")
                onTextChanged: if (row.editing) row.card.keepDraft(row.replyId, text)
                onAccepted: row.acceptEdit()
                Keys.onEscapePressed: row.endEdit()
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Layouts
import Kestrel

// One comment of the comment panel: its type, title, review state, author
// and text, the thread of replies under it and a field for a new reply.
// A card outlives the list's rebuilds while its row stays, but is made anew
// when its row comes back (after a filter, or scrolled back into view), and
// its reply rows when its replies change: the fields' texts are kept as
// drafts in the list's model and taken back here.
AbstractButton {
    id: comment

    // The card reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    required property int page
    required property int annotId
    required property string type
    required property string label
    required property string contents
    required property string author
    required property color annotColor
    required property string reviewState
    required property var replies

    // The comment panel: its tables, fmtDate and the list's model.
    required property var host

    // Ids repeat across pages: the page tells two selections apart.
    readonly property bool current: !!win.view && win.view.selectedAnnot.id === annotId
                                    && win.view.selectedAnnot.page === page
    property bool replying: false
    // The reply field, while replying.
    readonly property AppTextField replyField: replyFieldLoader.item as AppTextField
    readonly property var st: host.stateInfo(reviewState)
    // The review-state menu, made at its first opening: most cards are
    // never asked for one.
    property AppMenu menu: null
    // From the moment it opens, while it fades in too: the state button it
    // hangs from stays while it shows, even once the pointer has left.
    readonly property bool menuOpen: menu !== null && menu.visible

    function draftKey(replyId) {
        return page + "/" + annotId + "/" + replyId
    }

    // Drafts: replyId 0 is the reply field, another id that reply's edit
    // field. The field's text is kept while it is open.
    function keepDraft(replyId, text) {
        if (host.model)
            host.model.setDraft(page, annotId, replyId, text)
    }

    function dropDraft(replyId) {
        if (host.model)
            host.model.dropDraft(page, annotId, replyId)
    }

    function hasDraft(replyId) {
        return !!host.model && host.model.hasDraft(page, annotId, replyId)
    }

    function draftText(replyId) {
        return host.model ? host.model.draft(page, annotId, replyId) : ""
    }

    // The field of that draft takes the keyboard back after its card or row
    // was made anew: once the list has laid itself out, since the list gives
    // its current card the focus as it makes it.
    function refocus(field, replyId) {
        if (host.refocusKey === draftKey(replyId)) {
            host.refocusKey = ""
            Qt.callLater(() => {
                if (field)
                    field.forceActiveFocus()
            })
        }
    }

    function startReply() {
        replying = true
        keepDraft(0, "")
        replyField.forceActiveFocus()
    }

    function closeReply() {
        replying = false
        dropDraft(0)
    }

    // Blank text sends nothing; the text goes as typed. A reply that fails
    // keeps the field open with its text, so nothing typed is lost.
    function sendReply() {
        const text = replyField.text
        if (text.trim() !== "" && win.doc.annots.addReply(page, annotId, text) < 0) {
            win.toast(win.doc.lastError())
            return
        }
        closeReply()
    }

    function setState(code) {
        if (!win.doc.annots.setReviewState(page, annotId, code))
            win.toast(win.doc.lastError())
    }

    function openMenu(target, x, y) {
        if (!menu)
            menu = menuComponent.createObject(comment) as AppMenu
        menu.popup(target, x, y)
    }

    height: col.implicitHeight + 18
    padding: 0
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: author !== "" ? label + ", " + author : label
    Accessible.description: contents

    onClicked: {
        win.setMode("comment")
        win.tool = "select"
        if (win.view)
            win.view.selectAnnot(page, annotId, true)
    }

    Component.onCompleted: {
        if (hasDraft(0)) {
            replying = true
            replyField.text = draftText(0)
            refocus(replyField, 0)
        }
    }

    background: Rectangle {
        x: 10
        width: comment.width - 20
        height: comment.height
        radius: 10
        color: comment.current ? Theme.accentSofter : comment.hovered ? Theme.hover : Theme.surfaceAlt
        border.width: comment.current ? 1.5 : 1
        border.color: comment.current ? Theme.accent : Theme.border
    }

    contentItem: Item {}

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => comment.openMenu(comment, eventPoint.position.x, eventPoint.position.y)
    }

    ColumnLayout {
        id: col

        y: 9
        width: comment.width
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 16
            Layout.topMargin: 2
            spacing: 8

            Rectangle {
                implicitWidth: 22
                implicitHeight: 22
                radius: 6
                color: Theme.alpha(comment.annotColor, 0.22)

                IconImage {
                    anchors.centerIn: parent
                    source: Theme.icon(comment.host.icons[comment.type] || "message-square")
                    sourceSize.width: 13
                    sourceSize.height: 13
                    color: Qt.darker(comment.annotColor, Theme.dark ? 0.8 : 1.4)
                }
            }

            PlainLabel {
                text: comment.label
                font.pixelSize: Theme.fontSm
                font.weight: Font.DemiBold
                elide: Text.ElideNone
            }

            AbstractButton {
                id: chip

                objectName: "reviewStateChip"
                visible: comment.reviewState !== "none" && comment.reviewState !== ""
                implicitWidth: chipText.implicitWidth + 16
                implicitHeight: 20
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: comment.st.label
                onClicked: comment.openMenu(chip, 0, chip.height + 2)

                background: Rectangle {
                    radius: 10
                    color: Theme.alpha(comment.st.color, chip.hovered ? 0.22 : 0.14)
                    border.width: 1
                    border.color: Theme.alpha(comment.st.color, 0.5)
                }

                // qmllint disable deferred-property-id
                contentItem: Text {
                    id: chipText

                    text: comment.st.label
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.fontXs
                    font.family: Theme.fontFamily
                    font.weight: Font.DemiBold
                    color: comment.st.color
                }
            }

            Item {
                Layout.fillWidth: true
            }

            // Made while shown: most cards are never hovered between two
            // rebuilds.
            Loader {
                id: stateBtnLoader

                active: comment.hovered || comment.current || comment.menuOpen
                visible: active

                sourceComponent: IconButton {
                    objectName: "reviewStateButton"
                    size: 22
                    iconSize: 13
                    iconName: "badge-check"
                    tip: qsTr("상태 설정")
                    onClicked: comment.openMenu(stateBtnLoader.item, 0, height + 2)
                }
            }

            PlainLabel {
                Layout.maximumWidth: 80
                text: comment.author
                font.pixelSize: Theme.fontXs
                color: Theme.textTertiary
            }
        }

        Text {
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 20
            visible: comment.contents !== ""
            text: comment.contents
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }

        Repeater {
            model: comment.replies

            ReplyRow {
                card: comment
            }
        }

        RowLayout {
            objectName: "replyBar"
            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.rightMargin: 16
            spacing: 6
            visible: comment.replying || comment.hovered || comment.current

            AbstractButton {
                id: replyButton

                objectName: "replyButton"
                visible: !comment.replying
                implicitHeight: 22
                implicitWidth: replyContent.implicitWidth + 8
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: replyText.text
                onClicked: comment.startReply()

                background: Rectangle {
                    radius: 6
                    color: replyButton.hovered ? Theme.hover : "transparent"
                }

                // qmllint disable deferred-property-id
                contentItem: Row {
                    id: replyContent

                    leftPadding: 4
                    spacing: 4

                    IconImage {
                        anchors.verticalCenter: parent.verticalCenter
                        source: Theme.icon("reply")
                        sourceSize.width: 13
                        sourceSize.height: 13
                        color: Theme.accent
                    }

                    Text {
                        id: replyText

                        anchors.verticalCenter: parent.verticalCenter
                        text: comment.replies.length > 0 ? qsTr("답글 %n개 · 답글 달기", "", comment.replies.length)
                                                      : qsTr("답글 달기")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontXs
                        font.family: Theme.fontFamily
                        font.weight: Font.DemiBold
                        color: Theme.accent
                    }
                }
            }

            // Made only while replying: fields are the costliest part of a
            // card, and cards are made whenever rows come into view.
            Loader {
                id: replyFieldLoader

                Layout.fillWidth: true
                active: comment.replying
                visible: active

                sourceComponent: AppTextField {
                    // Read when the list is made anew, to give the keyboard back.
                    readonly property string draftName: comment.draftKey(0)

                    objectName: "replyField"
                    implicitHeight: 30
                    placeholderText: qsTr("답글을 입력하고 Enter")
                    Accessible.name: qsTr("답글")
                    onTextChanged: if (comment.replying) comment.keepDraft(0, text)
                    onAccepted: comment.sendReply()
                    Keys.onEscapePressed: comment.closeReply()
                }
            }

            IconButton {
                objectName: "sendButton"
                size: 26
                iconSize: 14
                iconName: "send"
                tip: qsTr("보내기")
                visible: comment.replying
                onClicked: comment.replyField.accepted()
            }
        }
    }

    Component {
        id: menuComponent

        AppMenu {
            id: stateMenu

            objectName: "reviewStateMenu"

            Instantiator {
                model: comment.host.states

                delegate: AppMenuItem {
                    required property var modelData
                    required property int index

                    text: modelData.label
                    checked: comment.reviewState === modelData.key
                    onTriggered: comment.setState(index)
                }

                onObjectAdded: (index, object) => stateMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => stateMenu.removeItem(object)
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Kestrel

// One message of the assistant's conversation: the bubble, the card of the
// changes a finished answer proposes, and the tools under a finished answer.
// A streamed answer changes this row's text alone; the row itself stays.
Item {
    id: msg

    // The row reads the window it is placed in (`win`) by name.
    // qmllint disable unqualified

    // An answer's text, its body and the text without its action block
    // are read where they are used: as properties each streamed update
    // would copy the whole answer into the script engine.
    required property int index
    required property string role
    required property bool streaming
    required property bool failed
    required property string modelName
    required property var actions
    required property var results
    required property bool applied
    required property var req
    required property bool markdown
    required property string notice
    // The panel whose functions the parts call (it builds them, so it is
    // not named by its type here).
    required property var host
    readonly property bool mine: role === "user"
    readonly property bool last: host.messages !== null && index === host.messages.count - 1
    readonly property bool docIsPdf: host.doc !== null && host.doc.isPdf

    height: bubble.height + (card.visible ? card.height + 6 : 0) + (tools.visible ? tools.height + 4 : 0)

    // The whole answer so far, and without its action block, read when a
    // tool is clicked.
    function answer() { return msg.host.messages.get(msg.index).text }
    function clean() { return msg.host.messages.get(msg.index).clean }

    AiBubbleText {
        id: shown

        conversation: msg.host.messages
        row: msg.index
    }

    Rectangle {
        id: bubble

        anchors.right: msg.mine ? parent.right : undefined
        width: msg.mine ? Math.min(msg.width * 0.85, body.implicitWidth + 24) : msg.width
        height: (msg.markdown ? pieces.height : body.height)
                + (endLines.visible ? endLines.anchors.topMargin + endLines.height : 0) + 20
        radius: 12
        border.width: 1
        color: msg.mine ? Theme.accentFill : msg.failed ? Theme.alpha(Theme.danger, 0.08) : Theme.surfaceAlt
        border.color: msg.mine ? "transparent" : msg.failed ? Theme.alpha(Theme.danger, 0.3) : Theme.border

        Text {
            id: body

            objectName: "aiBubbleText"
            x: 12
            y: 10
            width: bubble.width - 24
            visible: !msg.markdown
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontMd
            lineHeight: 1.15
            color: msg.mine ? "white" : msg.failed ? Theme.danger : Theme.text
            textFormat: Text.PlainText
            text: msg.markdown ? "" : msg.mine || msg.failed ? shown.plain
                                    : Ai.status !== "" ? Ai.status : qsTr("생각하는 중…")
        }

        // An answer's Markdown, made safe in the model (its text and links,
        // never an image or raw HTML), one text per piece: a streamed
        // answer lays out again only its last piece.
        Column {
            id: pieces

            objectName: "aiBubblePieces"
            x: 12
            y: 10
            width: bubble.width - 24
            visible: msg.markdown
            spacing: msg.host.markdownGap

            Repeater {
                model: shown

                Text {
                    id: piece

                    required text

                    objectName: "aiBubblePiece"

                    width: pieces.width
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontMd
                    lineHeight: 1.15
                    linkColor: Theme.accent
                    color: Theme.text
                    textFormat: Text.MarkdownText
                    onLinkActivated: (link) => msg.host.openAnswerLink(link)

                    HoverHandler {
                        cursorShape: piece.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }
                }
            }
        }

        // Why an answer is not whole, and what its reply left out, where its
        // reader ends: under a long answer's last line, not above its first.
        Text {
            id: endLines

            objectName: "aiBubbleNotice"
            anchors.top: msg.markdown ? pieces.bottom : body.bottom
            anchors.topMargin: 8
            x: 12
            width: bubble.width - 24
            visible: msg.notice !== ""
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            textFormat: Text.PlainText
            text: msg.notice
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSm
            color: msg.failed ? Theme.danger : Theme.warning
            Accessible.role: Accessible.StaticText
            Accessible.name: msg.notice
        }
    }

    AiActionCard {
        id: card

        objectName: "aiCard"
        anchors.top: bubble.bottom
        anchors.topMargin: 6
        width: msg.width
        visible: !msg.mine && !msg.streaming && msg.actions.length > 0
        host: msg.host
        row: msg.index
        actions: msg.actions
        results: msg.results
        applied: msg.applied
        docIsPdf: msg.docIsPdf
    }

    RowLayout {
        id: tools

        objectName: "aiTools"
        anchors.top: card.visible ? card.bottom : bubble.bottom
        anchors.topMargin: 4
        width: msg.width
        spacing: 2
        visible: !msg.mine && !msg.streaming && (msg.failed || msg.markdown)

        IconButton {
            objectName: "aiCopy"
            visible: !msg.failed
            size: 26
            iconSize: 14
            iconName: "copy"
            tip: qsTr("복사")
            onClicked: {
                App.copyText(msg.clean())
                win.toast(qsTr("답을 복사했습니다"))
            }
        }

        IconButton {
            objectName: "aiNote"
            visible: !msg.failed
            enabled: msg.docIsPdf
            size: 26
            iconSize: 14
            iconName: "sticky-note"
            tip: qsTr("현재 쪽에 메모로 붙이기")
            onClicked: msg.host.addNote(msg.clean())
        }

        IconButton {
            objectName: "aiInsert"
            visible: !msg.failed && msg.actions.length === 0
            enabled: msg.docIsPdf
            size: 26
            iconSize: 14
            iconName: "file-plus"
            tip: qsTr("이 답을 문서에 새 쪽으로 넣기")
            onClicked: msg.host.insertAnswer(msg.answer())
        }

        IconButton {
            objectName: "aiAnother"
            visible: !msg.failed && msg.last && msg.req !== undefined && msg.req.task !== undefined
            enabled: !Ai.busy
            size: 26
            iconSize: 14
            iconName: "refresh-cw"
            tip: qsTr("다른 답 받기")
            onClicked: msg.host.retry(msg.index)
        }

        SecondaryButton {
            objectName: "aiRetry"
            visible: msg.failed && msg.last && msg.req !== undefined && msg.req.task !== undefined
            enabled: !Ai.busy
            implicitHeight: 28
            iconName: "rotate-ccw"
            text: qsTr("다시 시도")
            onClicked: msg.host.retry(msg.index)
        }

        Item { Layout.fillWidth: true }

        Text {
            visible: !msg.failed && msg.modelName !== ""
            Layout.maximumWidth: 180
            Layout.rightMargin: 4
            text: msg.modelName
            textFormat: Text.PlainText
            elide: Text.ElideLeft
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.textTertiary
        }
    }
}

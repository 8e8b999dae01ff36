import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The assistant at the window's right: one conversation per document, the
// answers streaming in with their page citations as links, the changes an
// answer proposes applied to the document and undone in one step. The
// conversations are AiConversations' models; the panel asks Ai, writes into
// the conversation its request belongs to, and lays out.
Rectangle {
    id: panel

    // The panel reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified
    // AiText's and the document's maps are read by member, which qmllint
    // 6.4 does not know of a QVariantMap.
    // qmllint disable type

    readonly property EditorDocument doc: win.doc
    readonly property string docKey: doc ? AiConversations.keyFor(doc.filePath, doc.docId) : ""
    // The conversation shown: that of the active document.
    readonly property AiConversation messages: doc ? AiConversations.conversationFor(doc.filePath, doc.docId) : null
    // The conversation the running request writes into, which stays its
    // target while another document is shown.
    property string activeKey: ""
    property AiConversation activeConversation: null
    // The request waiting for the consent dialog, and whom it would go to.
    property string pendingTask: ""
    property string pendingQuestion: ""
    property string pendingLanguage: ""
    property EditorDocument pendingDoc: null
    property string pendingProvider: ""
    readonly property int currentPage: win.view ? win.view.currentPage : 0
    // The space a bubble's Markdown puts between two paragraphs, which the
    // bubbles put between the pieces they show an answer in (the probes
    // below are set as the bubbles' texts are).
    readonly property real markdownGap: twoParagraphs.implicitHeight - 2 * oneParagraph.implicitHeight

    readonly property var quickActions: [
        { t: qsTr("요약"), i: "file-text", task: "summary" },
        { t: qsTr("핵심 정리"), i: "list-checks", task: "keypoints" },
        { t: qsTr("이 쪽 번역 (한국어)"), i: "languages", task: "translate", lang: "Korean" },
        { t: qsTr("이 쪽 번역 (영어)"), i: "languages", task: "translate", lang: "English" }
    ]

    function openSettings() {
        win.need(aiSettingsLoader).open()
    }

    // The conversation is its model, held by AiConversations: every change
    // is kept as it is made.
    function saveHistory() {}

    function scrollToEnd() {
        win.later(() => chat.positionViewAtEnd())
    }

    // extra: the request of an assistant row.
    function push(role, text, extra) {
        if (!messages)
            return
        if (role === "user")
            messages.addUser(text)
        else
            messages.addAssistant(extra && extra.req ? extra.req : ({}))
        scrollToEnd()
    }

    // The running request's conversation, wherever it is shown; extra with
    // streaming false ends the answer. (The streamed chunks go there from
    // Ai itself: see start.)
    function updateLast(text, extra) {
        const target = activeConversation
        if (!target || target.count === 0)
            return
        if (extra && extra.streaming === false)
            target.finishLast(text, extra.error || "", extra.model || "", extra.notice || "")
        else
            target.updateLast(text)
    }

    function linkify(text) { return AiText.linkify(text) }
    function splitActions(text) { return AiText.splitActions(text) }
    function shorten(s, n) { return AiText.shorten(s, n) }
    function describe(a) { return AiText.describe(a, currentPage).text }
    function actionIcon(kind) { return AiText.actionIcon(kind) }

    // applied with results and undoFrom after applying; applied false after
    // undoing. An applied set follows the document's undo and redo from then.
    function setMessage(index, extra) {
        if (!messages || !extra)
            return
        if (extra.applied === false && (!extra.results || extra.results.length === 0)) {
            messages.setUndone(index)
        } else if (extra.results && doc) {
            messages.setApplied(index, extra.results, extra.undoFrom, doc.undoPosition(), doc.historySerial,
                                doc.docId)
            messages.followHistory(doc)
        }
    }

    // The row's actions as one step of the document's history.
    function applyActions(index) {
        const record = messages ? messages.get(index) : ({})
        if (!record.actions || record.actions.length === 0 || !doc || !doc.isPdf)
            return
        const from = doc.undoPosition()
        const list = record.actions.map(a => Object.assign({ currentPage: currentPage }, a))
        const outcome = doc.assistant.applyAiActions(list)
        // A set taken back whole applied none of its actions.
        const reverted = outcome.applied === 0
        const each = outcome.results || []
        const results = list.map((a, i) => {
            const r = each[i]
            const ok = !reverted && r !== undefined && r.ok === true
            return { ok: ok, message: r && !(reverted && r.ok) && r.message ? String(r.message) : "" }
        })
        setMessage(index, { applied: outcome.applied > 0, undoFrom: from, results: results })
        scrollToEnd()
        if (outcome.page !== undefined && win.view)
            win.view.goToPage(outcome.page)
        // The document words the outcome: all applied, some not, or the
        // whole set taken back.
        if (outcome.message)
            win.toast(outcome.message)
    }

    function canUndoSet(index) {
        return messages !== null && doc !== null
               && messages.canUndoSet(index, doc.docId, doc.undoPosition(), doc.historySerial)
    }

    // The set is one step: it is undone only while the document stands
    // where the set left it, so a later edit of the user is never taken
    // back with it.
    function undoActions(index) {
        if (!messages || !doc)
            return
        if (!canUndoSet(index)) {
            win.toast(laterEditText())
            return
        }
        doc.undo()
        setMessage(index, { applied: false, results: [] })
        win.toast(qsTr("AI가 한 변경을 되돌렸습니다"))
    }

    function laterEditText() {
        return qsTr("그 뒤에 문서가 바뀌어 여기서 되돌릴 수 없습니다 (Ctrl+Z로 되돌리세요)")
    }

    // What a toast's "되돌리기" does after steps made on d from position
    // from: takes them back while d still stands where they left it.
    function undoBackTo(d, from) {
        const to = d.undoPosition()
        const serial = d.historySerial
        return function() {
            if (App.indexOfDocument(d) < 0) {
                win.toast(qsTr("문서가 닫혀 되돌리지 않았습니다"))
                return
            }
            if (d.undoPosition() !== to || d.historySerial !== serial) {
                win.toast(panel.laterEditText())
                return
            }
            for (let i = 0; i < 500 && d.canUndo && d.undoPosition() > from; ++i)
                d.undo()
        }
    }

    function insertAnswer(text) {
        const d = doc
        if (!d || !d.isPdf)
            return
        const at = currentPage + 1
        const from = d.undoPosition()
        const made = d.assistant.addTextPages(at, "", AiText.plainText(text))
        if (made <= 0)
            return
        if (win.view)
            win.view.goToPage(at)
        win.toast(qsTr("답을 %1쪽 뒤에 새 쪽으로 넣었습니다").arg(at), qsTr("되돌리기"), undoBackTo(d, from))
    }

    function addNote(clean) {
        const d = doc
        if (!d || !d.isPdf)
            return
        const page = currentPage
        const from = d.undoPosition()
        if (d.annots.createNoteAt(page, clean))
            win.toast(qsTr("%1쪽에 메모로 붙였습니다").arg(page + 1), qsTr("되돌리기"), undoBackTo(d, from))
    }

    function run(task, question, label, language) {
        if (!doc || Ai.busy)
            return
        if (!Ai.configured) {
            openSettings()
            return
        }
        if (AiConversations.needsConsent(doc.docId, Ai.provider, Ai.sendsLocally(Ai.provider))) {
            pendingTask = task
            pendingQuestion = question
            pendingLanguage = language ? language : ""
            pendingDoc = doc
            pendingProvider = Ai.provider
            consent.labelText = label
            consent.open()
            return
        }
        start(task, question, label, language)
    }

    function start(task, question, label, language) {
        if (!doc || !messages)
            return
        const history = messages.history()
        activeKey = docKey
        activeConversation = messages
        push("user", label)
        push("assistant", "", { req: { task: task, question: question, label: label,
                                       language: language ? language : "" } })
        messages.streamFrom(Ai)
        Ai.ask(doc, task, question, currentPage, history, language ? language : "")
    }

    function retry(index) {
        const record = messages ? messages.get(index) : ({})
        if (!record.req || Ai.busy)
            return
        const req = record.req
        messages.removeExchange(index)
        run(req.task, req.question, req.label, req.language)
    }

    function runSelection(kind, text, language) {
        const request = AiText.selectionRequest(kind, text, language ? language : "")
        if (request.task)
            run(request.task, request.question, request.label, request.language)
    }

    // A page citation jumps; a web address opens once the user agrees;
    // anything else is refused. The address is shown as plain text.
    function openAnswerLink(link) {
        const target = AiText.linkTarget(link)
        if (target.kind === "page") {
            if (win.view)
                win.view.goToPage(target.page)
        } else if (target.kind === "web") {
            const question = qsTr("이 링크를 여시겠습니까?\n%1").arg(link)
            const cut = question.indexOf("\n")
            win.askQuestion(question.slice(0, cut), question.slice(cut + 1), qsTr("열기"),
                            () => App.openLink(link), "external-link")
        } else {
            win.toast(qsTr("열 수 없는 링크입니다: ") + link)
        }
    }

    // The send button and Return: stop a running answer, else send the
    // question typed.
    function send() {
        if (Ai.busy) {
            Ai.stop()
            return
        }
        Qt.inputMethod.commit() // qmllint disable type
        const q = input.text.trim()
        if (q === "")
            return
        input.clear()
        run("ask", q, q)
    }

    // Answers' links in the theme's accent (see AiText.setLinkColor).
    readonly property color linkColor: Theme.accent

    implicitWidth: 380
    color: Theme.surface
    onLinkColorChanged: AiText.setLinkColor(linkColor)
    // Another document's conversation shows at its latest message.
    onMessagesChanged: scrollToEnd()
    Component.onCompleted: AiText.setLinkColor(linkColor)

    Text {
        id: oneParagraph

        visible: false
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontMd
        lineHeight: 1.15
        textFormat: Text.MarkdownText
        text: "a"
    }

    Text {
        id: twoParagraphs

        visible: false
        font: oneParagraph.font
        lineHeight: oneParagraph.lineHeight
        textFormat: Text.MarkdownText
        text: "a\n\na"
    }

    Connections {
        target: Ai

        function onFinished(answer: string, error: string, notice: string) {
            if (!panel.activeConversation)
                return
            panel.updateLast(answer, { streaming: false, error: error, notice: notice,
                                       model: Ai.modelFor(Ai.provider) })
            if (panel.activeConversation === panel.messages)
                panel.scrollToEnd()
            // The request has ended; nothing more is written for it.
            panel.activeConversation = null
        }
    }

    Rectangle {
        width: 1
        height: parent.height
        color: Theme.border
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 1
        spacing: 0

        AiPanelHeader {
            Layout.fillWidth: true
            host: panel
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        Item {
            id: area

            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "aiEmptyState"
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 10
                visible: !panel.messages || panel.messages.count === 0

                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: TintedIcons.source("sparkles", Theme.accent)
                    sourceSize.width: 28
                    sourceSize.height: 28
                }

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: qsTr("문서에 대해 무엇이든 물어보세요")
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLg
                    font.weight: Font.DemiBold
                    color: Theme.text
                }

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    lineHeight: 1.3
                    text: qsTr("질문: \"해지 조건이 뭐야?\", \"납부 기한과 금액만 알려줘\"\n작업: \"요약을 맨 앞 쪽에 넣어줘\", \"해지 조건에 형광펜 쳐줘\", \"답장 초안 써서 새 쪽으로 넣어줘\"")
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSm
                    color: Theme.textTertiary
                }

                PrimaryButton {
                    objectName: "aiConnectButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !Ai.configured
                    text: qsTr("AI 서비스 연결하기")
                    iconName: "settings"
                    onClicked: panel.openSettings()
                }
            }

            ListView {
                id: chat

                objectName: "aiChat"
                anchors.fill: parent
                anchors.margins: 10
                clip: true
                spacing: 10
                model: panel.messages
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                delegate: AiMessageRow {
                    host: panel
                    width: chat.width - 6
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 10
            spacing: 6

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(40, Math.min(120, input.contentHeight + 18))
                radius: 10
                color: Theme.surfaceAlt
                border.width: 1
                border.color: input.activeFocus ? Theme.accent : Theme.border

                TextArea {
                    id: input

                    objectName: "aiInput"
                    anchors.fill: parent
                    padding: 9
                    wrapMode: TextEdit.Wrap
                    background: null
                    enabled: panel.doc !== null
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontMd
                    color: Theme.text
                    selectionColor: Theme.accentFill
                    selectedTextColor: "white"
                    placeholderTextColor: Theme.textTertiary
                    placeholderText: panel.doc ? qsTr("질문하거나 일을 시키세요 (Enter 보내기, Shift+Enter 줄바꿈)")
                                               : qsTr("문서를 먼저 여세요")
                    Accessible.name: qsTr("AI에게 보낼 질문")
                    // The main Return key sends (or stops); with Shift it
                    // breaks the line. The keypad's Enter types as usual.
                    Keys.onPressed: (event) => {
                        if (event.key !== Qt.Key_Return || (event.modifiers & Qt.ShiftModifier))
                            return
                        event.accepted = true
                        panel.send()
                    }
                }
            }

            IconButton {
                id: sendBtn

                objectName: "aiSend"
                size: 40
                iconName: Ai.busy ? "square" : "send"
                tip: Ai.busy ? qsTr("멈추기") : qsTr("보내기")
                enabled: Ai.busy || (panel.doc !== null && input.text.trim() !== "")
                onClicked: panel.send()
            }
        }
    }

    AiConsentDialog {
        id: consent

        objectName: "aiConsent"
        onAccepted: {
            AiConversations.consent(panel.pendingDoc ? panel.pendingDoc.docId : 0, panel.pendingProvider)
            if (panel.pendingDoc === panel.doc)
                panel.start(panel.pendingTask, panel.pendingQuestion, labelText, panel.pendingLanguage)
        }
    }
}

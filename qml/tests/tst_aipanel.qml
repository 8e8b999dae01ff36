import QtQuick
import QtTest
import Kestrel

// The assistant's panel in the real window, on the real Ai against a
// loopback server of the test's own speaking the services' chat protocols
// (ai_mock_server.py): how it opens, what the input row sends, how an answer
// streams in, where its links go and what it never fetches, and when the
// user is asked before a document leaves this PC.
Item {
    id: root

    width: 400
    height: 300

    property string mock: ""

    Component {
        id: mainWindow

        Main {}
    }

    TestCase {
        name: "AiPanel"
        when: windowShown

        function initTestCase() {
            root.mock = harness.startAiMock()
            verify(root.mock !== "")
        }

        function init() {
            failOnWarning(/.?/)
            harness.removeSetting("ai")
            harness.startAiMock()
            // A model server on this PC: nothing asks before sending.
            Ai.setBaseUrl("ollama", root.mock)
            Ai.setModelFor("ollama", "mock-model")
            Ai.provider = "ollama"
            harness.takeHandedUrls()
        }

        function cleanup() {
            if (Ai.busy)
                Ai.stop()
            tryVerify(() => !Ai.busy)
            while (App.count > 0)
                App.closeDocument(0, true)
            harness.removeSetting("ai")
        }

        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1200
            win.height = 800
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        function openText(win, pages) {
            verify(App.openPath(harness.writeTextPdf("ai.pdf", pages || ["The rent is due on 5 May.", "Page two."])))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
        }

        // The window with a document and the panel open.
        function opened(pages) {
            const win = makeWindow()
            openText(win, pages)
            keySequence("Ctrl+J")
            tryVerify(() => win.aiPanel !== null && win.aiPanel.visible)
            return win
        }

        function part(win, name) {
            const found = findChild(win.aiPanel, name)
            verify(found, name)
            return found
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function chats() {
            return harness.aiMockLog().filter(entry => entry.path === "/api/chat")
        }

        function lastQuestion() {
            const sent = chats()
            const body = JSON.parse(sent[sent.length - 1].body)
            return body.messages[body.messages.length - 1].content
        }

        // The bubble texts of the rows, in order.
        function rowItem(win, row) {
            const chat = part(win, "aiChat")
            chat.positionViewAtIndex(row, ListView.Contain)
            chat.forceLayout()
            return chat.itemAtIndex(row)
        }

        function bubbleText(win, row) {
            const item = rowItem(win, row)
            verify(item, "row " + row)
            return findChild(item, "aiBubbleText").text
        }

        function paletteRun(win, name) {
            keySequence("Ctrl+K")
            const field = findChild(win.contentItem.parent, "paletteField")
            tryVerify(() => field && field.activeFocus)
            field.text = name
            keyClick(Qt.Key_Return)
            tryVerify(() => !findChild(win, "palette").visible)
        }

        function answered(win) {
            tryVerify(() => !Ai.busy && win.aiPanel.messages.count > 0
                      && win.aiPanel.messages.get(win.aiPanel.messages.count - 1).finished === true, 10000)
        }

        // ---- Openers

        // Ctrl+J and the pill flip the panel (the pill fills while it is
        // open); the palette's row opens it and its two AI rows ask.
        function test_openers() {
            const win = makeWindow()
            // Without a document the chips and the input wait; the chip
            // and the empty state still show.
            keySequence("Ctrl+J")
            tryVerify(() => win.aiPanel !== null && win.aiPanel.visible)
            compare(win.aiPanel.objectName, "aiPanel")
            verify(part(win, "aiEmptyState").visible)
            verify(!part(win, "aiQuick_summary").enabled)
            verify(!part(win, "aiInput").enabled)
            compare(part(win, "aiInput").placeholderText, "문서를 먼저 여세요")
            compare(part(win, "aiServiceChip").serviceText, Ai.providerName("ollama") + " · mock-model")
            compare(part(win, "aiServiceChip").dataNote, "내 PC에서 처리")
            keySequence("Ctrl+J")
            verify(!win.aiOpen)
            verify(!win.aiPanel.visible)

            openText(win)
            const pill = findChild(win.contentItem, "aiPill")
            verify(pill && pill.visible)
            compare(pill.background.color, Qt.rgba(0, 0, 0, 0))
            waitForRendering(win.contentItem)
            mouseClick(pill)
            verify(win.aiOpen)
            compare(pill.background.color, Theme.accentSoft)
            mouseClick(pill)
            verify(!win.aiOpen)
            keySequence("Ctrl+J")
            verify(win.aiOpen)
            compare(pill.background.color, Theme.accentSoft)
            keySequence("Ctrl+J")
            verify(!win.aiOpen)

            paletteRun(win, "AI 도우미 열기 (문서에 질문하기)")
            verify(win.aiOpen)
            verify(win.aiPanel.visible)
            verify(part(win, "aiQuick_summary").enabled)
            paletteRun(win, "AI로 문서 요약")
            answered(win)
            compare(bubbleText(win, 0), "요약")
            compare(win.aiPanel.messages.get(1).req.task, "summary")
            paletteRun(win, "AI로 핵심 정리 (기한·금액·당사자)")
            answered(win)
            compare(bubbleText(win, 2), "핵심 정리")
            compare(win.aiPanel.messages.get(3).req.task, "keypoints")
            compare(chats().length, 2)
        }

        // ---- Streaming

        // A long answer streams into the row made when it was asked, which
        // stays while it grows: before the end the row holds part of it,
        // after it the bubble shows it all in several pieces, its
        // citations as links.
        function test_streamedAnswerGrowsInItsRow() {
            const win = opened()
            const paragraphs = []
            for (let i = 0; i < 12; ++i)
                paragraphs.push("문단 " + i + "은 계약의 조건입니다 [p.1]. 해지는 30일 전에 알리고 보증은 2년입니다.")
            const answer = paragraphs.join("\n\n")
            // A write every 300 bytes, 20 ms apart.
            const split = []
            for (let at = 300; at < 20000; at += 300)
                split.push(at)
            harness.scriptAiMock([{ path: "/api/chat", answer: answer, delta_chars: 20, delay_ms: 20, split: split }])
            // The document's conversation lasts the run.
            win.aiPanel.messages.clear()
            win.aiPanel.run("ask", "정리", "정리")
            let row = null
            tryVerify(() => (row = rowItem(win, 1)) !== null)
            tryVerify(() => {
                const text = win.aiPanel.messages.get(1).text
                return text.length > 40 && text.length < answer.length
            }, 5000, "part of the answer before its end")
            answered(win)
            compare(win.aiPanel.messages.get(1).text, answer)
            compare(rowItem(win, 1), row)
            const pieces = findChild(row, "aiBubblePieces")
            verify(pieces.visible)
            const texts = []
            for (let i = 0; i < pieces.children.length; ++i) {
                if (pieces.children[i].block !== undefined)
                    texts.push(pieces.children[i].text)
            }
            verify(texts.length > 1, texts.length)
            verify(texts[0].startsWith("문단 0은"), texts[0])
            verify(texts[texts.length - 1].endsWith("보증은 2년입니다."), texts[texts.length - 1])
            compare(texts.join("\n\n").split("[1쪽](page:1)").length, 13)
        }
    }
}

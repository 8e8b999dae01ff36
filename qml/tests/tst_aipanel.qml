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
    // Each document gets a new path: a conversation belongs to its path and
    // lasts the run.
    property int written: 0

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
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
            root.written += 1
            verify(App.openPath(harness.writeTextPdf("ai" + root.written + ".pdf",
                                                     pages || ["The rent is due on 5 May.", "Page two."])))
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

        // The texts of an answer's pieces, in order.
        function pieceTexts(pieces) {
            const texts = []
            for (let i = 0; i < pieces.children.length; ++i) {
                if (pieces.children[i].objectName === "aiBubblePiece")
                    texts.push(pieces.children[i].text)
            }
            return texts
        }

        // What the row's bubble shows: its plain text, or an answer's
        // Markdown, which it shows in pieces, as one text.
        function bubbleText(win, row) {
            const item = rowItem(win, row)
            verify(item, "row " + row)
            const pieces = findChild(item, "aiBubblePieces")
            if (!pieces.visible)
                return findChild(item, "aiBubbleText").text
            return pieceTexts(pieces).join("\n\n")
        }

        // The text item showing a short answer (one piece).
        function shownAnswer(win, row) {
            const pieces = findChild(rowItem(win, row), "aiBubblePieces")
            verify(pieces.visible)
            const piece = findChild(pieces, "aiBubblePiece")
            verify(piece)
            return piece
        }

        function paletteRun(win, name) {
            keySequence("Ctrl+K")
            const field = findChild(win.contentItem.parent, "paletteField")
            tryVerify(() => field && field.activeFocus)
            field.text = name
            keyClick(Qt.Key_Return)
            tryVerify(() => !findChild(win, "palette").visible)
        }

        // The answer to the request made since `before` rows, or to the
        // last one.
        function answered(win, before) {
            if (before !== undefined)
                tryVerify(() => win.aiPanel.messages.count >= before + 2)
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
            answered(win, 0)
            compare(bubbleText(win, 0), "요약")
            compare(win.aiPanel.messages.get(1).req.task, "summary")
            paletteRun(win, "AI로 핵심 정리 (기한·금액·당사자)")
            answered(win, 2)
            compare(bubbleText(win, 2), "핵심 정리")
            compare(win.aiPanel.messages.get(3).req.task, "keypoints")
            compare(chats().length, 2)
        }

        // The shown entry of a menu with this text.
        function shownEntry(menu, text) {
            for (let k = 0; k < menu.count; ++k) {
                if (menu.itemAt(k).text === text && menu.itemAt(k).visible)
                    return menu.itemAt(k)
            }
            verify(false, text)
            return null
        }

        // The selection bar's four entries and the page menu's two hand the
        // selected text to the assistant, each with its task and language.
        function test_selectionEntries() {
            const win = opened(["alpha beta gamma"])
            win.view.zoomTo(1, false)
            win.view.goToPage(0, -1, false)
            waitForRendering(win.view)
            const panel = win.aiPanel
            const bar = pagePart(win.docPage, "selectionBar")
            const entries = [["쉽게 설명해 줘", "sel_explain", "", "선택한 글자 설명"],
                             ["한국어로 번역", "sel_translate", "Korean", "선택한 글자 번역 (한국어)"],
                             ["영어로 번역", "sel_translate", "English", "선택한 글자 번역 (영어)"],
                             ["짧게 요약", "sel_summary", "", "선택한 글자 요약"]]
            for (let i = 0; i < entries.length; ++i) {
                win.view.selectAllOnPage(0)
                tryVerify(() => bar.visible)
                waitForRendering(win.contentItem)
                mouseClick(findChild(bar, "selAi"))
                const menu = findChild(bar, "selAiMenu")
                tryVerify(() => menu.opened)
                const item = shownEntry(menu, entries[i][0])
                const before = panel.messages.count
                mouseClick(item)
                tryVerify(() => !menu.visible)
                answered(win, before)
                const asked = panel.messages.get(panel.messages.count - 1).req
                compare(asked.task, entries[i][1])
                compare(asked.language, entries[i][2])
                compare(asked.question, "alpha beta gamma")
                compare(panel.messages.get(panel.messages.count - 2).text,
                        entries[i][3] + "\n“alpha beta gamma”")
            }
            const menuEntries = [["AI로 설명", "sel_explain", ""], ["AI로 번역 (한국어)", "sel_translate", "Korean"]]
            for (const entry of menuEntries) {
                win.view.selectAllOnPage(0)
                const r = win.view.selectionBounds
                mouseClick(win.view, r.x + r.width / 2, r.y + r.height / 2, Qt.RightButton)
                const menu = findChild(win.docPage, "pageContextMenu")
                tryVerify(() => menu.opened)
                const item = shownEntry(menu, entry[0])
                const before = panel.messages.count
                mouseClick(item)
                tryVerify(() => !menu.visible)
                answered(win, before)
                const asked = panel.messages.get(panel.messages.count - 1).req
                compare(asked.task, entry[1])
                compare(asked.language, entry[2])
                compare(asked.question, "alpha beta gamma")
            }
            compare(chats().length, 6)

            // A passage longer than a question may hold is cut; its label
            // quotes the start with white space runs made one.
            const passage = "x  y\n" + "z".repeat(19996)
            compare(passage.length, 20001)
            panel.runSelection("sel_explain", passage + "tail")
            answered(win)
            const asked = panel.messages.get(panel.messages.count - 1).req
            compare(asked.question.length, 20000)
            compare(asked.question, (passage + "tail").slice(0, 20000))
            compare(panel.messages.get(panel.messages.count - 2).text,
                    "선택한 글자 설명\n“x y " + "z".repeat(135) + "…”")
        }

        // ---- The input row

        // Return sends and empties the box, Shift+Return breaks the line,
        // Return in an empty box does nothing and Return while an answer
        // streams stops it; the box grows from 40 to 120.
        function test_inputKeys() {
            const win = opened()
            const panel = win.aiPanel
            const input = part(win, "aiInput")
            const box = input.parent
            const send = part(win, "aiSend")
            mouseClick(input)
            tryVerify(() => input.activeFocus)
            compare(box.height, 40)
            verify(!send.enabled)
            compare(send.iconName, "send")

            keyClick(Qt.Key_Return)
            compare(input.text, "")
            compare(panel.messages.count, 0)

            keyClick("a")
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            keyClick("b")
            compare(input.text, "a\nb")
            verify(send.enabled)
            for (let i = 0; i < 12; ++i)
                keyClick(Qt.Key_Return, Qt.ShiftModifier)
            tryCompare(box, "height", 120)

            input.text = "  when is the rent due?  "
            harness.scriptAiMock([{path: "/api/chat", answer: "It is due on 5 May [p.1].", delta_chars: 1, delay_ms: 60, each_event: true}])
            keyClick(Qt.Key_Return)
            compare(input.text, "")
            compare(box.height, 40)
            compare(panel.messages.count, 2)
            compare(panel.messages.get(0).text, "when is the rent due?")
            compare(panel.messages.get(1).req.task, "ask")
            verify(Ai.busy)
            compare(send.iconName, "square")
            compare(send.tip, "멈추기")
            verify(send.enabled)
            tryVerify(() => panel.messages.get(1).text.length > 3)
            verify(input.activeFocus)
            keyClick(Qt.Key_Return)
            tryVerify(() => !Ai.busy)
            const stopped = panel.messages.get(1)
            compare(stopped.error, "멈췄습니다.")
            verify(bubbleText(win, 1).startsWith("It"), bubbleText(win, 1))
            compare(findChild(rowItem(win, 1), "aiBubbleNotice").text, "⚠ 멈췄습니다.")
            verify(findChild(rowItem(win, 1), "aiRetry").visible)
            verify(lastQuestion().indexOf("when is the rent due?") >= 0)
        }

        // ---- How an answer streams in

        // The service's status while the question is prepared, the cursor
        // while text arrives, the italic line once an action block opens
        // (the block itself never shows), the card once it has ended.
        function test_streaming() {
            const win = opened()
            const panel = win.aiPanel
            const answer = "Here is the plan [p.1].\n\n```kestrel-actions\n"
                           + "[{\"action\": \"bookmark\", \"title\": \"Rent\", \"page\": 1},]\n```\nDone."
            harness.scriptAiMock([{path: "/api/chat", answer: answer, delta_chars: 3, delay_ms: 50, each_event: true}])
            panel.run("ask", "plan", "plan")
            compare(bubbleText(win, 1), Ai.status !== "" ? Ai.status : "생각하는 중…")
            verify(Ai.status !== "")
            tryVerify(() => bubbleText(win, 1).endsWith(" ▍"), 5000)
            verify(!findChild(rowItem(win, 1), "aiTools").visible)
            verify(!findChild(rowItem(win, 1), "aiCard").visible)
            tryVerify(() => bubbleText(win, 1).endsWith("_문서에 적용할 작업을 준비하는 중…_"), 5000)
            verify(bubbleText(win, 1).indexOf("kestrel-actions") < 0)
            verify(bubbleText(win, 1).indexOf("bookmark") < 0)
            answered(win)
            const text = bubbleText(win, 1)
            verify(!text.endsWith(" ▍"), text)
            verify(text.indexOf("준비하는 중") < 0, text)
            verify(text.endsWith("Done."), text)
            const card = findChild(rowItem(win, 1), "aiCard")
            verify(card.visible)
            compare(card.actions.length, 1)
            verify(findChild(rowItem(win, 1), "aiTools").visible)
            verify(!findChild(rowItem(win, 1), "aiInsert").visible)
            verify(findChild(rowItem(win, 1), "aiAnother").visible)

            // Stopped inside a block that never closed: the italic line
            // stays and no card comes.
            harness.scriptAiMock([{path: "/api/chat", answer: "Almost [p.1]\n```kestrel-actions\n[{\"action\": \"note\"",
                                   omit_last: false}])
            panel.run("ask", "again", "again")
            answered(win)
            verify(bubbleText(win, 3).endsWith("_문서에 적용할 작업을 준비하는 중…_"), bubbleText(win, 3))
            verify(!findChild(rowItem(win, 3), "aiCard").visible)
            // Only the last answer offers another one.
            verify(!findChild(rowItem(win, 1), "aiAnother").visible)
            verify(findChild(rowItem(win, 3), "aiAnother").visible)
        }

        // A failed answer shows why with "다시 시도" on the last row only;
        // trying again replaces the exchange with a new one at the end.
        function test_failedAnswer() {
            const win = opened()
            const panel = win.aiPanel
            harness.scriptAiMock([{path: "/api/chat", status: 401, body: "{\"error\": \"model exploded\"}"}])
            panel.run("ask", "first", "first")
            answered(win)
            const failed = panel.messages.get(1)
            verify(failed.error !== "")
            verify(bubbleText(win, 1).startsWith("⚠ "), bubbleText(win, 1))
            verify(!findChild(rowItem(win, 1), "aiBubblePieces").visible)
            compare(findChild(rowItem(win, 1), "aiBubbleText").textFormat, Text.PlainText)
            compare(findChild(rowItem(win, 1), "aiBubbleText").color, Theme.danger)
            const retry = findChild(rowItem(win, 1), "aiRetry")
            verify(retry.visible)
            verify(!findChild(rowItem(win, 1), "aiCopy").visible)
            verify(!findChild(rowItem(win, 1), "aiCard").visible)
            mouseClick(retry)
            answered(win)
            compare(panel.messages.count, 2)
            compare(panel.messages.get(0).text, "first")
            compare(panel.messages.get(1).text, "Hello from the mock.")
            compare(panel.messages.get(1).error, "")

            harness.scriptAiMock([{path: "/api/chat", status: 401, body: "{\"error\": \"again\"}"}])
            panel.run("ask", "second", "second")
            answered(win)
            verify(findChild(rowItem(win, 3), "aiRetry").visible)
            verify(!findChild(rowItem(win, 1), "aiRetry").visible)
            verify(!findChild(rowItem(win, 1), "aiAnother").visible)
            // The failed answer is left out of what the next question
            // carries; its question stays.
            panel.run("ask", "third", "third")
            answered(win)
            const sent = JSON.parse(chats()[chats().length - 1].body).messages
            const texts = sent.map(m => m.content)
            verify(texts.indexOf("Hello from the mock.") >= 0)
            verify(texts.some(t => t.indexOf("second") >= 0))
            verify(!texts.some(t => t.indexOf("again") >= 0))
        }

        // A failing server's own words with its status, as plain text, once
        // the two retries have failed too; never "busy".
        function test_serverErrorInItsOwnWords() {
            const win = opened()
            const failing = { path: "/api/chat", status: 500,
                              body: "{\"error\": \"<b>model runner</b> has crashed\"}" }
            harness.scriptAiMock([failing, failing, failing])
            win.aiPanel.run("ask", "q", "q")
            tryVerify(() => !Ai.busy && win.aiPanel.messages.count === 2
                      && win.aiPanel.messages.get(1).finished === true, 20000)
            compare(chats().length, 3)
            compare(bubbleText(win, 1), "⚠ Ollama (내 PC) 오류 (500): <b>model runner</b> has crashed")
            const body = findChild(rowItem(win, 1), "aiBubbleText")
            compare(body.textFormat, Text.PlainText)
            verify(!findChild(rowItem(win, 1), "aiBubbleNotice").visible)
        }

        function test_endOfAnswer_data() {
            const broken = [[2, "{\"message\": {\"content\": \"lo\n"], [5, "<html>\n"]]
            return [
                { tag: "unreadable lines", behaviour: { answer: "A whole **answer**.", inject: broken },
                  text: "A whole **answer**.", failed: false,
                  notice: "⚠ 답의 일부를 읽지 못해 빠진 내용이 있을 수 있습니다." },
                { tag: "cut by the service", behaviour: { answer: "Cut short here", length_stop: true },
                  text: "Cut short here", failed: false, notice: "⚠ 답이 길어 서비스가 여기서 끊었습니다." },
                { tag: "cut at the program's limit", behaviour: { answer: "words ".repeat(50000), delta_chars: 2000 },
                  text: "words ".repeat(50000).slice(0, 262144), failed: true, notice: "⚠ 답이 너무 길어 멈췄습니다." }
            ]
        }

        // What the reader of an answer must know shows where the reading
        // ends, after the answer's last line, as plain text a screen reader
        // reaches by itself; the answer is all there.
        function test_endOfAnswer(data) {
            const win = opened()
            const panel = win.aiPanel
            const behaviour = Object.assign({ path: "/api/chat" }, data.behaviour)
            harness.scriptAiMock([behaviour])
            panel.run("ask", "q", "q")
            answered(win, 0)
            const record = panel.messages.get(1)
            compare(record.text, data.text)
            compare(record.error !== "", data.failed)
            const item = rowItem(win, 1)
            const notice = findChild(item, "aiBubbleNotice")
            tryVerify(() => notice.visible)
            compare(notice.text, data.notice)
            compare(notice.textFormat, Text.PlainText)
            compare(notice.Accessible.role, Accessible.StaticText)
            compare(notice.Accessible.name, data.notice)
            compare(notice.color, data.failed ? Theme.danger : Theme.warning)
            const shown = data.failed ? findChild(item, "aiBubbleText") : findChild(item, "aiBubblePieces")
            verify(shown.visible)
            if (data.failed)
                compare(shown.text, data.text)
            else
                verify(bubbleText(win, 1).startsWith(data.text.slice(0, 7)), bubbleText(win, 1))
            // Under the answer's last line, inside its bubble.
            verify(notice.y >= shown.y + shown.height, notice.y + " " + (shown.y + shown.height))
            verify(notice.y + notice.height <= notice.parent.height, notice.y + " " + notice.parent.height)
            verify(notice.height > 0)
        }

        // ---- Links in answers

        // Every link of the body with a point inside it, in reading order:
        // where a scan line enters a link, once per text line.
        function linksOf(body) {
            const found = []
            for (let y = 2; y < body.height; y += 4) {
                let previous = ""
                for (let x = 1; x < body.width; x += 2) {
                    const link = body.linkAt(x, y)
                    if (link !== "" && link !== previous
                            && !found.some(f => f.link === link && Math.abs(f.x - x) < 6 && y - f.y <= 24))
                        found.push({ link: link, x: x, y: y })
                    previous = link
                }
            }
            return found
        }

        function answerWith(win, text) {
            harness.scriptAiMock([{path: "/api/chat", answer: text}])
            win.aiPanel.run("ask", "q", "q")
            answered(win)
            return shownAnswer(win, win.aiPanel.messages.count - 1)
        }

        // Citations become links linkAt finds and a click follows; a
        // bracketed number alone stays text.
        function test_citationLinks() {
            const win = makeWindow()
            verify(App.openPath(harness.writeNumberedPdf("ten" + (++root.written) + ".pdf", 10, "Page ")))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            keySequence("Ctrl+J")
            tryVerify(() => win.aiPanel !== null && win.aiPanel.visible)
            const body = answerWith(win, "가 [p.1, p.2, p.8] 나 [p.3-5] 다 [p.9]\n\n[P.3] 와 [Page 3] 와 [3]")
            compare(body.textFormat, Text.MarkdownText)
            waitForRendering(body)
            const links = linksOf(body)
            compare(links.map(l => l.link), ["page:1", "page:2", "page:8", "page:3", "page:9", "page:3", "page:3"])
            verify(body.text.indexOf("[3–5쪽](page:3)") >= 0, body.text)
            verify(body.text.indexOf("[3]") >= 0, body.text)
            const nine = links[4]
            mouseClick(body, nine.x, nine.y)
            tryCompare(win.view, "currentPage", 8)
            mouseClick(body, links[3].x, links[3].y)
            tryCompare(win.view, "currentPage", 2)
        }

        // Nothing in an answer fetches anything: images and HTML show as
        // written, and a hovered link is only a link. A web link opens once
        // the user agrees; files and other schemes are refused.
        function test_answerLinksAreSafe() {
            const win = opened()
            const body = answerWith(win, "![](" + root.mock + "/md-image?doc=SECRET) <img src=\"" + root.mock
                                     + "/img\"> [hover](" + root.mock + "/hover) [site](https://example.com/a) "
                                     + "[file](file:///etc/passwd) [mail](mailto:a@example.com)")
            waitForRendering(body)
            const links = linksOf(body)
            // Bare addresses are links of their own; none is an image.
            const wanted = [root.mock + "/hover", "https://example.com/a", "file:///etc/passwd", "mailto:a@example.com"]
            const named = wanted.map(w => links.find(l => l.link === w))
            verify(named.every(l => l !== undefined), JSON.stringify(links))
            mouseMove(body, named[0].x, named[0].y)
            tryVerify(() => body.hoveredLink !== "")
            // Time for a hover's fetch, were there one, to reach the server.
            wait(300)
            compare(harness.aiMockLog().map(e => e.path), ["/api/chat"])
            verify(body.text.indexOf("\\<img") >= 0, body.text)

            mouseClick(body, named[1].x, named[1].y)
            const question = findChild(win.contentItem.parent, "questionDialog")
                             || findChild(win, "questionDialog")
            verify(question, "questionDialog")
            tryVerify(() => question.opened)
            compare(question.title, "이 링크를 여시겠습니까?")
            compare(question.subtitle, "https://example.com/a")
            compare(harness.takeHandedUrls(), [])
            mouseClick(findChild(question, "okButton"))
            tryCompare(harness.takeHandedUrls(), "length", 1)
            tryVerify(() => !question.visible)

            for (const refused of [named[2], named[3]]) {
                mouseClick(body, refused.x, refused.y)
                tryCompare(toastOf(win), "message", "열 수 없는 링크입니다: " + refused.link)
                verify(!question.opened)
            }
            compare(harness.takeHandedUrls(), [])
            compare(harness.aiMockLog().map(e => e.path), ["/api/chat"])
        }

        // ---- Consent before a document leaves this PC

        function useCloud(id) {
            verify(Ai.setApiKey(id, "sk-test-" + id))
            Ai.setBaseUrl(id, root.mock)
            Ai.setModelFor(id, "cloud-model")
            Ai.provider = id
        }

        // A cloud service asks, naming itself; cancel sends nothing and
        // drops the request; agreeing sends and covers later questions to
        // that service about that document only. The masking switch is
        // stored at once, also when cancelled.
        function test_consent() {
            useCloud("anthropic")
            const win = opened()
            const panel = win.aiPanel
            const consent = part(win, "aiConsent")
            mouseClick(part(win, "aiQuick_summary"))
            tryVerify(() => consent.opened)
            compare(consent.title, Ai.providerName("anthropic") + "(으)로 문서 내용을 보낼까요?")
            compare(consent.labelText, "요약")
            const was = Ai.maskPersonal
            mouseClick(findChild(consent, "aiConsentMask"))
            compare(Ai.maskPersonal, !was)
            compare(String(App.setting("ai/maskPersonal", "absent")), String(!was))
            mouseClick(findChild(consent, "aiConsentCancel"))
            tryVerify(() => !consent.visible)
            compare(Ai.maskPersonal, !was)
            compare(panel.messages.count, 0)
            wait(100)
            compare(harness.aiMockLog().length, 0)

            input(win, "what is due?")
            tryVerify(() => consent.opened)
            compare(part(win, "aiInput").text, "")
            mouseClick(findChild(consent, "aiConsentSend"))
            answered(win)
            compare(panel.messages.get(0).text, "what is due?")
            compare(harness.aiMockLog().filter(e => e.path === "/v1/messages").length, 1)
            // Asked once for this document and this service.
            panel.run("ask", "more", "more")
            verify(!consent.opened)
            answered(win)
            compare(harness.aiMockLog().filter(e => e.path === "/v1/messages").length, 2)

            // Another service asks again.
            useCloud("openai")
            panel.run("ask", "other", "other")
            tryVerify(() => consent.opened)
            compare(consent.title, Ai.providerName("openai") + "(으)로 문서 내용을 보낼까요?")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !consent.visible)

            // So does another document with the first service.
            useCloud("anthropic")
            openText(win, ["another document"])
            panel.run("ask", "other doc", "other doc")
            tryVerify(() => consent.opened)
            mouseClick(findChild(consent, "aiConsentCancel"))
            tryVerify(() => !consent.visible)

            // A model server at another host is no server on this PC.
            Ai.setBaseUrl("ollama", "http://192.0.2.1:11434")
            Ai.provider = "ollama"
            panel.run("ask", "far", "far")
            tryVerify(() => consent.opened)
            mouseClick(findChild(consent, "aiConsentCancel"))
            tryVerify(() => !consent.visible)
            // One on loopback never asks.
            Ai.setBaseUrl("ollama", root.mock)
            panel.run("ask", "near", "near")
            verify(!consent.opened)
            answered(win)
            compare(harness.aiMockLog().filter(e => e.path === "/v1/chat/completions").length, 0)
        }

        function input(win, text) {
            const box = part(win, "aiInput")
            mouseClick(box)
            tryVerify(() => box.activeFocus)
            box.text = text
            keyClick(Qt.Key_Return)
        }

        // Each document shows its own conversation; an answer that streams
        // while another document is shown lands in its own.
        function test_conversationPerDocument() {
            const win = opened(["first"])
            const panel = win.aiPanel
            const first = win.doc
            harness.scriptAiMock([{path: "/api/chat", answer: "slow answer for the first", delta_chars: 2, delay_ms: 40, each_event: true}])
            panel.run("ask", "one", "one")
            openText(win, ["second"])
            verify(win.doc !== first)
            compare(panel.messages.count, 0)
            verify(part(win, "aiEmptyState").visible)
            tryVerify(() => !Ai.busy, 10000)
            compare(panel.messages.count, 0)
            App.currentIndex = App.indexOfDocument(first)
            tryCompare(panel.messages, "count", 2)
            compare(panel.messages.get(1).text, "slow answer for the first")
            compare(panel.messages.get(1).finished, true)
            // Clearing empties only this conversation.
            mouseClick(part(win, "aiClear"))
            compare(panel.messages.count, 0)

            // A long conversation shows at its latest message when its
            // document comes back.
            for (let i = 0; i < 30; ++i) {
                panel.messages.addUser("question " + i)
                panel.messages.addAssistant({ task: "ask", question: "q", label: "q", language: "" })
                panel.messages.finishLast("answer " + i, "", "mock-model")
            }
            App.currentIndex = App.indexOfDocument(first) === 0 ? 1 : 0
            tryCompare(panel.messages, "count", 0)
            App.currentIndex = App.indexOfDocument(first)
            tryCompare(panel.messages, "count", 60)
            const chat = part(win, "aiChat")
            tryVerify(() => chat.contentHeight > chat.height && chat.atYEnd)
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
            const texts = pieceTexts(pieces)
            verify(texts.length > 1, texts.length)
            verify(texts[0].startsWith("문단 0은"), texts[0])
            verify(texts[texts.length - 1].endsWith("보증은 2년입니다."), texts[texts.length - 1])
            compare(texts.join("\n\n").split("[1쪽](page:1)").length, 13)
        }
    }
}

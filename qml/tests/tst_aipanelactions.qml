import QtQuick
import QtTest
import Kestrel

// What the assistant's answers do to the document in the real window, on
// the real Ai against the loopback chat server (ai_mock_server.py): a set of
// proposed changes applied as one step and undone as one step only while
// the document stands where the set left it, the file seen by qpdf and
// pdftotext, refused actions, and the answer written as new pages or a note
// with toasts that never undo a later edit.
Item {
    id: root

    width: 400
    height: 300

    property string mock: ""
    property int written: 0

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "AiPanelActions"
        when: windowShown

        function initTestCase() {
            root.mock = harness.startAiMock()
            verify(root.mock !== "")
        }

        function init() {
            failOnWarning(/.?/)
            harness.removeSetting("ai")
            harness.startAiMock()
            Ai.setBaseUrl("ollama", root.mock)
            Ai.setModelFor("ollama", "mock-model")
            Ai.provider = "ollama"
        }

        function cleanup() {
            tryVerify(() => !Ai.busy)
            while (App.count > 0)
                App.closeDocument(0, true)
            harness.removeSetting("ai")
        }

        // The window showing a fresh copy of a file (a new path each time:
        // a conversation belongs to its path), with the panel open.
        function opened(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1200
            win.height = 800
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            keySequence("Ctrl+J")
            tryVerify(() => win.aiPanel !== null && win.aiPanel.visible)
            return win
        }

        function tracemonkey() {
            root.written += 1
            return harness.copyFile(harness.corpusFile("pdfjs/tracemonkey.pdf"), "trace" + root.written + ".pdf")
        }

        function textPdf() {
            root.written += 1
            return harness.writeTextPdf("text" + root.written + ".pdf", ["alpha beta gamma", "delta", "epsilon"])
        }

        function block(actions) {
            return "Proposed.\n\n```kestrel-actions\n" + JSON.stringify(actions) + "\n```"
        }

        // Asks and waits for the answer; its row.
        function answer(win, text) {
            const panel = win.aiPanel
            const before = panel.messages.count
            harness.scriptAiMock([{path: "/api/chat", answer: text}])
            panel.run("ask", "do it", "do it")
            tryVerify(() => !Ai.busy && panel.messages.count === before + 2
                      && panel.messages.get(before + 1).finished === true, 10000)
            return before + 1
        }

        function rowItem(win, row) {
            const chat = findChild(win.aiPanel, "aiChat")
            chat.positionViewAtIndex(row, ListView.Contain)
            chat.forceLayout()
            const item = chat.itemAtIndex(row)
            verify(item, "row " + row)
            return item
        }

        function rowPart(win, row, name) {
            const found = findChild(rowItem(win, row), name)
            verify(found, name)
            return found
        }

        // A click on a part of a row once the list stands still there.
        function clickIn(win, row, name) {
            const target = rowPart(win, row, name)
            const chat = findChild(win.aiPanel, "aiChat")
            tryVerify(() => !chat.moving && target.visible)
            waitForRendering(chat)
            mouseClick(rowPart(win, row, name))
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // The subtypes of the annotations the pages list (a saved step
        // leaves earlier objects in the file; only the pages' lists count).
        function subtypes(path) {
            const all = JSON.parse(harness.runTool("qpdf", ["--json=2", "--json-key=qpdf", path])).qpdf[1]
            const value = ref => typeof ref === "string" && all["obj:" + ref] ? all["obj:" + ref].value : ref
            const found = []
            for (const key of Object.keys(all)) {
                const page = all[key].value
                if (!page || page["/Type"] !== "/Page" || !page["/Annots"])
                    continue
                for (const ref of value(page["/Annots"]))
                    found.push(value(ref)["/Subtype"])
            }
            return found.sort()
        }

        function outlineTitles(path) {
            return JSON.parse(harness.runTool("qpdf", ["--json", "--json-key=outlines", path])).outlines.map(o => o.title)
        }

        function proposed() {
            return block([
                { action: "highlight", page: 1, text: "Trace-based Just-in-Time", comment: "the title" },
                { action: "note", page: 2, text: "Read this part" },
                { action: "bookmark", title: "Start here", page: 1 }
            ])
        }

        // Highlight, note and bookmark on tracemonkey.pdf: one step; a real
        // Ctrl+Z takes all three back, text and objects as they were; applied
        // again, the file holds them.
        function test_applyOneStepAndCtrlZ() {
            const path = tracemonkey()
            const textBefore = harness.runTool("pdftotext", ["-layout", path, "-"])
            const annotsBefore = subtypes(path)
            const outlineBefore = outlineTitles(path)
            const win = opened(path)
            const row = answer(win, proposed())
            const card = rowPart(win, row, "aiCard")
            verify(card.visible)
            compare(card.actions.length, 3)
            verify(!rowPart(win, row, "aiInsert").visible)
            compare(rowPart(win, row, "aiAction1").children[1].text, "2쪽 메모: Read this part")

            const from = win.doc.undoPosition()
            clickIn(win, row, "aiApply")
            compare(win.doc.undoPosition(), from + 1)
            compare(win.doc.undoLabel, "AI 작업")
            compare(toastOf(win).message, "문서에 3개 작업을 적용했습니다")
            verify(rowPart(win, row, "aiUndo").visible)
            verify(rowPart(win, row, "aiUndo").enabled)
            verify(!rowPart(win, row, "aiApply").visible)

            win.view.forceActiveFocus()
            keySequence("Ctrl+Z")
            compare(win.doc.undoPosition(), from)
            // The document moved on without the card: it cannot undo again.
            verify(!rowPart(win, row, "aiUndo").enabled)
            verify(win.doc.save())
            compare(harness.runTool("pdftotext", ["-layout", path, "-"]), textBefore)
            compare(subtypes(path), annotsBefore)
            compare(outlineTitles(path), outlineBefore)

            const again = answer(win, proposed())
            clickIn(win, again, "aiApply")
            compare(win.doc.undoPosition(), 1)
            verify(win.doc.save())
            // The highlight's comment is a note beside it.
            compare(subtypes(path), annotsBefore.concat(["/Highlight", "/Text", "/Text"]).sort())
            compare(outlineTitles(path), outlineBefore.concat(["Start here"]))
        }

        // The card's undo takes the set back only while the document stands
        // exactly where the set left it: a later edit of the user, or that
        // edit undone again, leaves it disabled with the reason, and the
        // function refuses as well.
        function test_undoOnlyWhereTheSetLeftIt() {
            const win = opened(textPdf())
            const panel = win.aiPanel
            const row = answer(win, block([
                { action: "note", page: 1, text: "one" },
                { action: "note", page: 2, text: "two" },
                { action: "bookmark", title: "Three", page: 3 }
            ]))
            const from = win.doc.undoPosition()
            clickIn(win, row, "aiApply")
            compare(win.doc.undoPosition(), from + 1)
            const undo = rowPart(win, row, "aiUndo")
            verify(undo.enabled)

            verify(win.doc.annots.createNoteAt(0, "the user's own"))
            compare(win.doc.undoPosition(), from + 2)
            verify(!undo.enabled)
            panel.undoActions(row)
            compare(win.doc.undoPosition(), from + 2)
            compare(toastOf(win).message, "그 뒤에 문서가 바뀌어 여기서 되돌릴 수 없습니다 (Ctrl+Z로 되돌리세요)")
            verify(panel.messages.get(row).applied)

            // Back at the set's position by an undo, but not where it left
            // the document.
            win.doc.undo()
            compare(win.doc.undoPosition(), from + 1)
            verify(!undo.enabled)

            // A new set, undone from its card: one step, the card as before.
            const next = answer(win, block([{ action: "note", page: 3, text: "again" }]))
            const before = win.doc.undoPosition()
            clickIn(win, next, "aiApply")
            compare(win.doc.undoPosition(), before + 1)
            clickIn(win, next, "aiUndo")
            compare(win.doc.undoPosition(), before)
            compare(toastOf(win).message, "AI가 한 변경을 되돌렸습니다")
            verify(rowPart(win, next, "aiApply").visible)
            compare(panel.messages.get(next).results.length, 0)
        }

        // The card follows the document's history however it moves: Ctrl+Z
        // leaves it not applied, to be applied again, and redo brings it back
        // applied with its results and its undo; once a new edit replaces the
        // undone set, redo cannot bring it back and applying it again can.
        function test_cardFollowsUndoAndRedo() {
            const win = opened(textPdf())
            const panel = win.aiPanel
            const row = answer(win, block([
                { action: "note", page: 1, text: "one" },
                { action: "note", page: 99, text: "nowhere" }
            ]))
            const from = win.doc.undoPosition()
            clickIn(win, row, "aiApply")
            const label = rowPart(win, row, "aiApplied")
            verify(label.visible)
            compare(label.text, "적용됨")
            compare(panel.messages.get(row).results.map(r => r.ok), [true, false])
            const refused = rowPart(win, row, "aiAction1").children[1]
            verify(refused.text.indexOf(" — ") > 0, refused.text)

            win.view.forceActiveFocus()
            keySequence("Ctrl+Z")
            compare(win.doc.undoPosition(), from)
            tryVerify(() => !label.visible)
            verify(rowPart(win, row, "aiApply").visible)
            verify(rowPart(win, row, "aiApply").enabled)
            verify(!rowPart(win, row, "aiUndo").visible)
            verify(!panel.messages.get(row).applied)
            compare(panel.messages.get(row).results.length, 0)
            compare(refused.text.indexOf(" — "), -1)

            keySequence("Ctrl+Shift+Z")
            compare(win.doc.undoPosition(), from + 1)
            tryVerify(() => label.visible)
            verify(!rowPart(win, row, "aiApply").visible)
            verify(refused.text.indexOf(" — ") > 0, refused.text)
            // Redone, the document stands where the set left it.
            verify(rowPart(win, row, "aiUndo").enabled)
            clickIn(win, row, "aiUndo")
            compare(win.doc.undoPosition(), from)
            verify(!label.visible)

            // A new edit after the undo replaces the set for good.
            verify(win.doc.annots.createNoteAt(1, "the user's own"))
            verify(!win.doc.canRedo)
            keySequence("Ctrl+Z")
            keySequence("Ctrl+Shift+Z")
            compare(win.doc.undoPosition(), from + 1)
            verify(!label.visible)
            verify(!panel.messages.get(row).applied)
            clickIn(win, row, "aiApply")
            compare(win.doc.undoPosition(), from + 2)
            verify(label.visible)
            verify(rowPart(win, row, "aiUndo").enabled)
        }

        // Six actions of which the document refuses one: five land, the
        // refused row says why in the danger colour, the view goes to the
        // first page changed.
        function test_oneOfSixRefused() {
            const win = opened(textPdf())
            const panel = win.aiPanel
            win.view.goToPage(2, -1, false)
            const row = answer(win, block([
                { action: "bookmark", title: "B1", page: 2 },
                { action: "note", page: 1, text: "n1" },
                { action: "note", page: 99, text: "nowhere" },
                { action: "bookmark", title: "B2", page: 3 },
                { action: "note", page: 3, text: "n3" },
                { action: "properties", title: "New title", author: "Someone" }
            ]))
            clickIn(win, row, "aiApply")
            compare(toastOf(win).message, "5개 적용, 1개는 하지 못했습니다")
            const record = panel.messages.get(row)
            verify(record.applied)
            compare(record.results.map(r => r.ok), [true, true, false, true, true, true])
            verify(record.results[2].message !== "")
            const refused = rowPart(win, row, "aiAction2").children[1]
            compare(refused.color, Theme.danger)
            verify(refused.text.endsWith(" — " + record.results[2].message), refused.text)
            // The first page changed is page 1 (its note); the view ends
            // there, not on a page it passes on the way.
            tryVerify(() => !win.view.animating && win.view.currentPage === 0)
            compare(win.doc.metadata().author, "Someone")
        }

        // An answer written as new pages, and as a note: each toast's undo
        // takes back that step, never a later edit.
        function test_insertAndNoteToasts() {
            const path = textPdf()
            const win = opened(path)
            const row = answer(win, "## Reply\n\n- **first** point [p.1]\n- second `code`")
            const insert = rowPart(win, row, "aiInsert")
            verify(insert.visible && insert.enabled)
            const pages = win.doc.pageCount
            clickIn(win, row, "aiInsert")
            tryVerify(() => win.doc.pageCount > pages)
            const toast = toastOf(win)
            compare(toast.message, "답을 1쪽 뒤에 새 쪽으로 넣었습니다")
            compare(toast.actionText, "되돌리기")
            const undoInsert = toast.action
            tryCompare(win.view, "currentPage", 1)
            verify(win.doc.save())
            const written = harness.runTool("pdftotext", ["-f", "2", "-l", "2", path, "-"])
            verify(written.indexOf("Reply") >= 0 && written.indexOf("• first point") >= 0, written)
            verify(written.indexOf("#") < 0 && written.indexOf("**") < 0 && written.indexOf("[p.1]") < 0, written)

            verify(win.doc.annots.createNoteAt(0, "later edit"))
            undoInsert()
            verify(win.doc.pageCount > pages)
            compare(toastOf(win).message, "그 뒤에 문서가 바뀌어 여기서 되돌릴 수 없습니다 (Ctrl+Z로 되돌리세요)")
            win.doc.undo()

            // Straight after the insertion it takes all the new pages back.
            const count = win.doc.pageCount
            clickIn(win, row, "aiInsert")
            tryVerify(() => win.doc.pageCount > count)
            toastOf(win).action()
            compare(win.doc.pageCount, count)

            const position = win.doc.undoPosition()
            clickIn(win, row, "aiNote")
            compare(win.doc.undoPosition(), position + 1)
            compare(toastOf(win).message, "%1쪽에 메모로 붙였습니다".arg(win.view.currentPage + 1))
            toastOf(win).action()
            compare(win.doc.undoPosition(), position)
        }
    }
}

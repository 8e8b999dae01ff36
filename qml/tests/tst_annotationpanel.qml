import QtQuick
import QtTest
import Kestrel

// The comment panel with its cards and reply threads, on the real App,
// document, comment model and page view, in a stand-in for the main window
// (the document, its view, the mode, the tool and toasts).
Item {
    id: root

    width: 760
    height: 640

    function page(annots) {
        return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [" + annots + "] >>"
    }

    function note(extra) {
        return "<< /Type /Annot /Subtype /Text /Rect [10 300 30 320] " + extra + " >>"
    }

    // Page 1: a highlight by Kim (6) with lee's reply (7) and Park's reply
    // to it (8), a square by Kim (9), a note by Ahn (10) that Ahn accepted
    // (11). Pages 2 and 3: a square and a circle by Choi written straight
    // into /Annots, so both have the same id.
    readonly property var commentsObjects: [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        page("6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R"),
        page("<< /Type /Annot /Subtype /Square /Rect [20 20 60 60] /T (Choi) /Contents (first) >>"),
        page("<< /Type /Annot /Subtype /Circle /Rect [20 20 60 60] /T (Choi) /Contents (second) >>"),
        "<< /Type /Annot /Subtype /Highlight /Rect [20 340 120 360] /QuadPoints [20 360 120 360 20 340 120 340] "
            + "/T (Kim) /Contents (look <b>here</b> <img src=\"x.png\">) /C [1 1 0] >>",
        note("/IRT 6 0 R /T (lee) /Contents (agreed) /CreationDate (D:20240101093000)"),
        note("/IRT 7 0 R /T (Park) /Contents (thanks) /CreationDate (D:20240102100000)"),
        "<< /Type /Annot /Subtype /Square /Rect [50 200 100 250] /T (Kim) /C [1 0 0] >>",
        note("/T (Ahn) /Contents (note)"),
        note("/IRT 10 0 R /T (Ahn) /State /Accepted /StateModel /Review /M (D:20240103000000Z)")
    ]

    // A highlight (6) with a chain of six replies, each to the one before.
    readonly property var chainObjects: {
        const objects = ["<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         page("6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R"), "<< >>", "<< >>",
                         "<< /Type /Annot /Subtype /Highlight /Rect [20 340 120 360] "
                         + "/QuadPoints [20 360 120 360 20 340 120 340] /T (Kim) /Contents (top) >>"]
        for (let i = 0; i < 6; ++i)
            objects.push(note("/IRT " + (6 + i) + " 0 R /T (R" + i + ") /Contents (reply " + i
                              + ") /CreationDate (D:2024010100" + String(i).padStart(2, "0") + "00)"))
        return objects
    }

    Item {
        id: win

        readonly property EditorDocument doc: App.current
        readonly property PdfView view: pdfView
        property string mode: "view"
        property string tool: "ink"
        property var toasts: []

        function setMode(m) {
            mode = m
        }

        function toast(message) {
            toasts = toasts.concat([message])
        }

        anchors.fill: parent

        PdfView {
            id: pdfView

            x: 320
            width: 440
            height: 640
            document: win.doc
        }

        Loader {
            id: panelLoader

            width: 300
            height: 640
            active: false
            sourceComponent: AnnotationPanel {}
        }
    }

    TextMetrics {
        id: metrics
    }

    SignalSpy {
        id: loadingSpy

        signalName: "loadingChanged"
    }

    KestrelTestCase {
        id: testCase

        name: "AnnotationPanel"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            win.mode = "view"
            win.tool = "ink"
            win.toasts = []
        }

        function cleanup() {
            App.language = "ko"
            panelLoader.active = false
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        // Opens a copy of the text as a PDF file and shows the panel once
        // its list is collected (on a pool thread: slow under load).
        function openPanel(objects, name) {
            const path = harness.writeObjectsPdf(name || "comments.pdf", objects)
            verify(path !== "")
            verify(App.openPath(path))
            panelLoader.active = true
            verify(panelLoader.item)
            const model = win.doc.annotations
            tryVerify(() => model.active && !model.loading && model.totalCount > 0, 15000)
            settle()
            return model
        }

        // The model reset after an edit: the list made anew.
        function rebuilt(model, edit) {
            loadingSpy.target = model
            loadingSpy.clear()
            edit()
            tryVerify(() => loadingSpy.count >= 2 && !model.loading, 15000)
            loadingSpy.target = null
            settle()
        }

        // Whether item or anything under it waits for a layout pass.
        function polishing(item) {
            if (isPolishScheduled(item))
                return true
            for (let i = 0; i < item.children.length; ++i) {
                if (polishing(item.children[i]))
                    return true
            }
            return false
        }

        // Waits until the panel is laid out: the list has placed its cards
        // and each card its rows and buttons, so what the pointer is sent to
        // stays where it was found. A card's height is its layout's, which
        // the next frame works out; until then the cards under it move.
        function settle() {
            tryVerify(() => !polishing(panelLoader.item), 15000, "the panel's layouts settle")
        }

        function type(text) {
            for (const c of text)
                keyClick(c === " " ? Qt.Key_Space : c)
        }

        function list() {
            return findChild(panelLoader.item, "commentList")
        }

        function card(row) {
            const view = list()
            view.positionViewAtIndex(row, ListView.Beginning)
            settle()
            const item = view.itemAtIndex(row)
            verify(item, "card " + row)
            return item
        }

        // Every item under item that passes the test, depth first.
        function findAll(item, test) {
            const found = []
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (test(child))
                    found.push(child)
                found.push(...findAll(child, test))
            }
            return found
        }

        // The pointer on the card, once nothing moves under it: what the
        // hover shows (its reply bar and state button) laid out too.
        function hover(item) {
            settle()
            mouseMove(item, 30, 12)
            tryVerify(() => item.hovered)
            settle()
            verify(item.hovered, "still under the pointer once laid out")
        }

        // The button of that name that hovering made under item, placed. It
        // is looked for among the items shown, never by name alone: one made
        // at an earlier hover may still wait to be deleted.
        function hoverButton(item, name) {
            let button = null
            tryVerify(() => (button = shownUnder(item, name)[0] || null) !== null)
            settle()
            verify(shownUnder(item, name)[0] === button, "the button of this hover, placed")
            return button
        }

        // The shown items of that name under item, depth first.
        function shownUnder(item, name) {
            return findAll(item, c => c.objectName === name && c.visible)
        }

        // A control that has just been shown, once its layout has placed it:
        // layouts place what they show at the next frame.
        function placed(item) {
            verify(item)
            tryVerify(() => item.visible)
            settle()
            return item
        }

        // A card's reply rows as shown now: rows of an earlier thread may
        // still wait to be deleted.
        function threadRows(card) {
            return shownUnder(card, "threadRow")
        }

        // Shows a reply row's buttons.
        function hoverRow(row) {
            settle()
            mouseMove(row, 40, 8)
            return { edit: hoverButton(row, "editReplyButton"), remove: hoverButton(row, "deleteReplyButton") }
        }

        function comboTexts(combo) {
            return Array.from(combo.model)
        }

        // Picks an entry the way a user does: opens the box, clicks the row.
        function pick(combo, index) {
            mouseClick(placed(combo))
            tryVerify(() => combo.popup.opened)
            const rows = combo.popup.contentItem
            tryVerify(() => rows.itemAtIndex(index) !== null && !isPolishScheduled(rows))
            mouseClick(rows.itemAtIndex(index))
            tryVerify(() => !combo.popup.visible)
        }

        function test_cardsOfEveryPage() {
            const model = openPanel(root.commentsObjects)
            compare(model.count, 5)
            const cards = [0, 1, 2, 3, 4].map(card)
            compare(cards.map(c => c.page), [0, 0, 0, 1, 2])
            compare(cards.map(c => c.label), ["형광펜", "사각형", "메모", "사각형", "원"])
            compare(cards[0].replies.length, 2)
            compare(findChild(cards[0], "replyButton").Accessible.name, "답글 2개 · 답글 달기")
            compare(findChild(cards[1], "replyButton").Accessible.name, "답글 달기")
            // The accepted note carries its chip; the others none.
            compare(cards.map(c => findChild(c, "reviewStateChip").visible), [false, false, true, false, false])
            compare(findChild(cards[2], "reviewStateChip").Accessible.name, "수락")
            // No filter in force: the count line stays hidden.
            verify(findChild(panelLoader.item, "commentFilters").visible)
            verify(!findChild(panelLoader.item, "commentCount").visible)
            verify(!findChild(panelLoader.item, "commentEmpty").visible)
        }

        // In English the reply count takes the number's form: a comment
        // with no reply, one with one and one with two.
        function test_replyCountsInEnglish() {
            const objects = ["<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             page("6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R"), "<< >>", "<< >>",
                             note("/T (A) /Contents (none)"), note("/T (B) /Contents (one)"),
                             note("/IRT 7 0 R /T (C) /Contents (a)"), note("/T (D) /Contents (two)"),
                             note("/IRT 9 0 R /T (E) /Contents (b)"), note("/IRT 9 0 R /T (F) /Contents (c)")]
            App.language = "en"
            const model = openPanel(objects)
            compare(model.count, 3)
            const shown = {}
            for (let row = 0; row < 3; ++row)
                shown[card(row).contents] = findChild(card(row), "replyButton").Accessible.name
            App.language = "ko"
            compare(shown, { none: "Reply", one: "1 reply · Reply", two: "2 replies · Reply" })
        }

        // A comment's text that looks like markup is shown as written: no
        // bold, and no picture fetched.
        function test_documentTextIsPlain() {
            openPanel(root.commentsObjects)
            const contents = "look <b>here</b> <img src=\"x.png\">"
            const text = findAll(card(0), c => c.text === contents)[0]
            verify(text, "the comment's text")
            metrics.font = text.font
            metrics.text = contents
            compare(text.lineCount, 1)
            fuzzyCompare(text.implicitWidth, metrics.advanceWidth, 1)
        }

        function test_filters() {
            const model = openPanel(root.commentsObjects)
            const panel = panelLoader.item
            const authors = findChild(panel, "commentAuthorFilter")
            const types = findChild(panel, "commentTypeFilter")
            const status = findChild(panel, "commentStatusFilter")
            compare(comboTexts(authors), ["모든 작성자", "Ahn", "Choi", "Kim", "lee", "Park"])
            compare(comboTexts(types), ["모든 종류", "형광펜", "사각형", "메모", "원"])
            compare(types.keys, ["", "highlight", "square", "note", "circle"])
            compare(comboTexts(status), ["모든 상태", "상태 없음", "수락", "거부", "취소됨", "완료"])
            const count = findChild(panel, "commentCount")

            pick(types, 2)
            compare(model.filterType, "square")
            compare(model.count, 2)
            verify(count.visible)
            compare(count.text, "5개 중 2개 표시")
            pick(types, 0)
            compare(model.filterType, "")
            verify(!count.visible)

            // Someone who only replied finds the thread they replied in.
            pick(authors, 5)
            compare(model.filterAuthor, "Park")
            compare(model.count, 1)
            compare(card(0).annotId, 6)
            pick(authors, 0)

            pick(status, 2)
            compare(model.filterStatus, "accepted")
            compare(model.count, 1)
            compare(card(0).annotId, 10)
            // "No status" filters to the key "none".
            pick(status, 1)
            compare(model.filterStatus, "none")
            compare(model.count, 4)
            // Nothing left: the filters stay, the empty text says why.
            pick(types, 3)
            compare(model.count, 0)
            verify(findChild(panel, "commentFilters").visible)
            compare(count.text, "5개 중 0개 표시")
            const empty = findChild(panel, "commentEmpty")
            verify(empty.visible)
            verify(empty.children[1].text === "조건에 맞는 주석이 없습니다.")
        }

        // The filters live in the model: a panel made again shows them in
        // its combos instead of "all".
        function test_filtersShownAfterRecreation() {
            const model = openPanel(root.commentsObjects)
            pick(findChild(panelLoader.item, "commentTypeFilter"), 2)
            pick(findChild(panelLoader.item, "commentAuthorFilter"), 3)
            compare(model.count, 1)
            panelLoader.active = false
            verify(!model.active)
            panelLoader.active = true
            verify(model.active)
            const panel = panelLoader.item
            compare(findChild(panel, "commentTypeFilter").currentIndex, 2)
            compare(findChild(panel, "commentTypeFilter").displayText, "사각형")
            compare(findChild(panel, "commentAuthorFilter").displayText, "Kim")
            compare(findChild(panel, "commentStatusFilter").currentIndex, 0)
            compare(findChild(panel, "commentCount").text, "5개 중 1개 표시")
            // A filter whose last comment is gone stays offered and shown.
            rebuilt(model, () => verify(win.doc.annots.deleteAnnot(0, 9)))
            compare(model.count, 0)
            compare(findChild(panel, "commentAuthorFilter").displayText, "Kim")
            compare(findChild(panel, "commentTypeFilter").displayText, "사각형")
        }

        // Ids repeat across pages: only the card of the selected page is
        // current. A click selects and switches to comments with the select
        // tool.
        // An edit or a filter changes the rows it touches only: the other
        // cards, and the card of an edited comment, stay the same objects.
        // Rows: Kim's highlight 6, the square 9, Ahn's note 10, page 2's
        // square, page 3's circle.
        function test_cardsOutliveChanges_data() {
            return [
                { tag: "a review state", change: m => win.doc.annots.setReviewState(0, 10, 2), kept: [[0, 0], [1, 1], [2, 2], [3, 3], [4, 4]],
                  check: () => compare(list().itemAtIndex(2).reviewState, "rejected") },
                { tag: "a reply", change: m => win.doc.annots.addReply(0, 9, "ok") > 0, kept: [[0, 0], [1, 1], [2, 2], [3, 3], [4, 4]],
                  check: () => compare(list().itemAtIndex(1).replies.length, 1) },
                { tag: "a deletion", change: m => win.doc.annots.deleteAnnot(0, 9), kept: [[0, 0], [2, 1], [3, 2], [4, 3]],
                  check: () => compare(list().count, 4) },
                { tag: "a filter", change: m => (m.filterAuthor = "Choi", true), kept: [[3, 0], [4, 1]],
                  check: () => compare(list().count, 2) }
            ]
        }

        function test_cardsOutliveChanges(data) {
            const model = openPanel(root.commentsObjects)
            const view = list()
            tryVerify(() => view.count === 5 && view.itemAtIndex(4) !== null)
            const before = data.kept.map(([row]) => view.itemAtIndex(row))
            before.forEach((item, i) => verify(item, "card " + data.kept[i][0]))
            if (data.tag === "a filter")
                verify(data.change(model))
            else
                rebuilt(model, () => verify(data.change(model)))
            settle()
            data.kept.forEach(([, row], i) => verify(view.itemAtIndex(row) === before[i], data.tag + ": card " + row))
            data.check()
        }

        function test_currentCardByPageAndId() {
            openPanel(root.commentsObjects)
            tryVerify(() => pdfView.contentHeight > 0)
            const onPage2 = card(3)
            const onPage3 = card(4)
            compare(onPage2.annotId, onPage3.annotId)
            pdfView.selectAnnot(2, onPage3.annotId, false)
            compare(pdfView.selectedAnnot.page, 2)
            verify(onPage3.current)
            verify(!onPage2.current)
            mouseClick(onPage2, 40, 12)
            compare(win.mode, "comment")
            compare(win.tool, "select")
            compare(pdfView.selectedAnnot.page, 1)
            verify(onPage2.current)
            verify(!onPage3.current)
        }

        // "수락" from the card's menu: one review-state reply by the user,
        // saved with the file; the card shows the state after the rebuild.
        function test_reviewStateSaved() {
            const path = harness.copyFile(harness.writeObjectsPdf("review.pdf", root.commentsObjects), "review-copy.pdf")
            verify(App.openPath(path))
            panelLoader.active = true
            const model = win.doc.annotations
            tryVerify(() => !model.loading && model.count === 5, 15000)
            const square = card(1)
            hover(square)
            const button = hoverButton(square, "reviewStateButton")
            mouseClick(button)
            const menu = square.menu
            verify(menu, "no menu from the button at " + button.x + "," + button.y + " of a card at " + square.y
                   + (square.hovered ? ", hovered" : "") + ", mode " + win.mode)
            compare(menu.objectName, "reviewStateMenu")
            tryVerify(() => menu.opened)
            verify(button.visible)
            compare(menu.count, 5)
            compare(menu.itemAt(0).checked, true)
            const steps = win.doc.undoPosition()
            rebuilt(model, () => menu.itemAt(1).triggered())
            compare(win.doc.undoPosition(), steps + 1)
            const after = card(1)
            compare(after.reviewState, "accepted")
            verify(findChild(after, "reviewStateChip").visible)
            verify(win.doc.save())

            const json = JSON.parse(harness.runTool("qpdf", ["--json=2", "--json-key=qpdf", path]))
            const replies = Object.values(json.qpdf[1]).map(o => o.value)
                .filter(v => v && v["/IRT"] === "9 0 R")
            compare(replies.length, 1)
            compare(replies[0]["/State"], "/Accepted")
            compare(replies[0]["/StateModel"], "/Review")
            verify(String(replies[0]["/T"]).endsWith(App.userName), replies[0]["/T"])
        }

        // The state button's menu stays when the pointer leaves the card
        // while the menu is still fading in: the button it hangs from stays
        // with it.
        function test_stateMenuOutlivesThePointerLeaving() {
            openPanel(root.commentsObjects)
            const square = card(1)
            hover(square)
            mouseClick(hoverButton(square, "reviewStateButton"))
            const menu = square.menu
            verify(menu)
            mouseMove(pdfView, 200, 500)
            tryVerify(() => !square.hovered)
            tryVerify(() => menu.opened)
            compare(shownUnder(square, "reviewStateButton").length, 1)
            menu.close()
            tryVerify(() => shownUnder(square, "reviewStateButton").length === 0, 5000, "the button goes with the menu")
        }

        // The chip opens the menu under itself, a right-click at the pointer.
        function test_menuPlaces_data() {
            return [
                { tag: "chip", row: 2, from: "reviewStateChip" },
                { tag: "right-click", row: 1, at: [120, 30] }
            ]
        }

        function test_menuPlaces(data) {
            openPanel(root.commentsObjects)
            const target = data.from ? findChild(card(data.row), data.from) : card(data.row)
            if (data.at)
                mouseClick(target, data.at[0], data.at[1], Qt.RightButton)
            else
                mouseClick(target)
            const menu = card(data.row).menu
            verify(menu)
            tryVerify(() => menu.opened)
            compare(menu.parent, target)
            compare([menu.x, menu.y], data.at || [0, target.height + 2])
            menu.close()
            tryVerify(() => !menu.visible)
        }

        // Replies indent 12 a level from 26, down to depth 4.
        function test_threadIndents() {
            openPanel(root.chainObjects, "chain.pdf")
            const top = card(0)
            compare(top.replies.map(r => r.depth), [0, 1, 2, 3, 4, 5])
            const found = threadRows(top)
            compare(found.map(r => r.x), [26, 38, 50, 62, 74, 74])
            compare(found.map(r => r.replyId), [7, 8, 9, 10, 11, 12])
        }

        // Text goes as typed; blank text sends nothing and closes the field.
        function test_sendReply() {
            const model = openPanel(root.commentsObjects)
            const square = card(1)
            hover(square)
            mouseClick(placed(findChild(square, "replyButton")))
            const field = findChild(square, "replyField")
            verify(field.visible)
            verify(field.activeFocus)
            // An open field stays when the pointer leaves the card.
            mouseMove(pdfView, 200, 500)
            tryVerify(() => !square.hovered)
            verify(field.visible)
            type("   ")
            const steps = win.doc.undoPosition()
            keyClick(Qt.Key_Return)
            compare(square.replyField, null)
            compare(win.doc.undoPosition(), steps)
            compare(win.toasts, [])

            hover(square)
            mouseClick(placed(findChild(square, "replyButton")))
            type("  hi  ")
            rebuilt(model, () => mouseClick(placed(findChild(square, "sendButton"))))
            const replies = card(1).replies
            compare(replies.length, 1)
            compare(replies[0].contents, "  hi  ")
            compare(replies[0].author, App.userName)
            compare(card(1).replyField, null)
        }

        // A reply that cannot be made keeps its field open with the text.
        function test_failedReplyKeepsText() {
            openPanel(root.commentsObjects)
            const square = card(3)
            hover(square)
            mouseClick(placed(findChild(square, "replyButton")))
            type("not lost")
            // Gone before the list has caught up.
            verify(win.doc.annots.deleteAnnot(1, square.annotId))
            keyClick(Qt.Key_Return)
            compare(win.toasts.length, 1)
            compare(win.toasts[0], win.doc.lastError())
            const field = findChild(square, "replyField")
            verify(field.visible)
            compare(field.text, "not lost")
        }

        // A rebuild makes every card anew; open fields come back with their
        // text, and the one typed in keeps the keyboard.
        function test_draftsSurviveUndo() {
            const model = openPanel(root.commentsObjects)
            rebuilt(model, () => verify(win.doc.annots.setReviewState(0, 9, 2)))
            const top = card(0)
            hover(top)
            mouseClick(placed(findChild(top, "replyButton")))
            type("half a reply")
            const row = threadRows(top)[0]
            mouseClick(hoverRow(row).edit)
            const editField = findChild(row, "replyEditField")
            verify(editField.activeFocus)
            keyClick(Qt.Key_End)
            type(", mostly")
            rebuilt(model, () => win.doc.undo())
            // The undo changed another card: this one stays, fields, texts
            // and keyboard with it.
            verify(card(0) === top)
            compare(card(1).reviewState, "none")
            compare(findChild(top, "replyField").text, "half a reply")
            verify(editField.activeFocus)
            compare(editField.text, "agreed, mostly")
            // Hidden by a filter and shown again, the card is made anew
            // from the drafts and its edit field takes the keyboard back.
            model.filterAuthor = "Ahn"
            model.filterAuthor = ""
            verify(card(0) !== top)
            const again = card(0)
            const field = findChild(again, "replyField")
            verify(field.visible)
            compare(field.text, "half a reply")
            const rowAgain = threadRows(again)[0]
            verify(rowAgain.editing)
            compare(findChild(rowAgain, "replyEditField").text, "agreed, mostly")
            tryVerify(() => findChild(rowAgain, "replyEditField").activeFocus)
            // Escape ends the edit and forgets it.
            keyClick(Qt.Key_Escape)
            verify(!rowAgain.editing)
            verify(!model.hasDraft(0, 6, 7))
            verify(model.hasDraft(0, 6, 0))
        }

        // An edit writes only a changed text; a delete takes the sub-thread.
        function test_editAndDeleteReplies() {
            const model = openPanel(root.commentsObjects)
            const row = threadRows(card(0))[0]
            const buttons = hoverRow(row)
            mouseClick(buttons.edit)
            const steps = win.doc.undoPosition()
            keyClick(Qt.Key_Return)
            compare(win.doc.undoPosition(), steps)
            verify(!row.editing)

            mouseClick(hoverRow(row).edit)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            type("changed")
            rebuilt(model, () => keyClick(Qt.Key_Return))
            compare(card(0).replies.map(r => r.contents), ["changed", "thanks"])

            const first = threadRows(card(0))[0]
            const remove = hoverRow(first).remove
            rebuilt(model, () => mouseClick(remove))
            compare(card(0).replies.length, 0)
            compare(findChild(card(0), "replyButton").Accessible.name, "답글 달기")
        }

        // Reply rows: the author, or "(이름 없음)", and the date to the minute.
        function test_replyHeader() {
            openPanel(root.commentsObjects)
            const row = threadRows(card(0))[0]
            compare(row.Accessible.name, "lee: agreed")
            compare(panelLoader.item.fmtDate(row.modelData.date), "2024-01-01 09:30")
            compare(panelLoader.item.fmtDate(new Date(NaN)), "")
            compare(panelLoader.item.fmtDate(undefined), "")
        }

        // The panel follows the current document and switches each model it
        // shows on; a model it leaves stays on, one it ends with goes off.
        function test_followsTheCurrentDocument() {
            const first = openPanel(root.commentsObjects)
            verify(App.openPath(harness.writeObjectsPdf("chain.pdf", root.chainObjects)))
            const second = win.doc.annotations
            verify(second !== first)
            tryVerify(() => second.active && !second.loading && second.count === 1, 15000)
            verify(first.active)
            compare(card(0).replies.length, 6)
            App.currentIndex = 0
            tryCompare(list(), "count", 5)
            panelLoader.active = false
            verify(!first.active)
            verify(second.active)
        }

        function test_documentWithoutComments() {
            verify(App.openPath(harness.writePagesPdf("plain.pdf", 2)))
            panelLoader.active = true
            const model = win.doc.annotations
            const panel = panelLoader.item
            const empty = findChild(panel, "commentEmpty")
            // Nothing is said before the list has been read once.
            verify(model.loading)
            verify(!empty.visible)
            tryVerify(() => model.active && !model.loading)
            verify(!findChild(panel, "commentFilters").visible)
            verify(!findChild(panel, "commentCount").visible)
            verify(empty.visible)
            compare(empty.children[1].text, "아직 주석이 없습니다.\n'주석' 탭에서 형광펜, 메모, 펜을 써 보세요.")
            // Without a document the panel shows nothing.
            App.closeDocument(0, true)
            verify(!empty.visible)
            verify(!findChild(panel, "commentFilters").visible)
        }
    }
}

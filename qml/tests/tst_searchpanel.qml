import QtQuick
import QtTest
import Kestrel

// The search panel on the real App and documents written for the test, in
// a window of its own: Enter searching and stepping, the count row in both
// modes, snippets, the rerun after leaving all-documents mode, Escape, a bad
// expression, options, a capped search and the page-label headers.
Item {
    id: root

    width: 320
    height: 600

    // What the panel reaches of the main window.
    QtObject {
        id: win

        readonly property var doc: App.current
        readonly property var view: stubView
    }

    QtObject {
        id: stubView

        property int currentPage: 0
        property int shown: 0
        property int focused: 0

        function showSearchResult() { ++shown }
        function forceActiveFocus() { ++focused }
    }

    Component {
        id: panelComponent

        SearchPanel {
            width: root.width
            height: root.height
        }
    }

    KestrelTestCase {
        id: test

        name: "SearchPanel"
        when: windowShown

        property var panel: null

        function init() {
            failOnWarning(/.?/)
            App.setSetting("searchAllDocs", false)
            stubView.shown = 0
            stubView.focused = 0
        }

        function cleanup() {
            if (panel)
                panel.destroy()
            panel = null
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function make() {
            panel = panelComponent.createObject(root)
            verify(panel)
            return panel
        }

        function open(name, pages, prefix) {
            verify(App.openPath(harness.writeNumberedPdf(name, pages, prefix)))
        }

        function item(name) {
            const found = findChild(panel, name)
            verify(found, name)
            return found
        }

        function countText() { return item("searchCount").text }

        function multi() { return item("multiSearch") }

        // Types into the field as a user does, replacing its text.
        function type(text) {
            const field = item("searchField")
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const ch of text)
                keyClick(ch)
        }

        function enter() {
            keyClick(Qt.Key_Return)
            tryCompare(panel.active, "searching", false, 60000)
        }

        function test_enterSearchesThenSteps() {
            open("seventeen.pdf", 17, "word ")
            make()
            verify(item("searchField").activeFocus)
            verify(!item("searchCountRow").visible)
            type("word")
            enter()
            compare(countText(), "1 / 17개")
            verify(item("searchCountRow").visible)
            enter()
            compare(countText(), "2 / 17개")
            // Blanks around the same text: the same query.
            type(" word ")
            enter()
            compare(countText(), "3 / 17개")
            // An expression keeps them: a new search, which finds nothing.
            mouseClick(item("optRegex"))
            compare(App.current.search.regex, true)
            tryCompare(panel.active, "searching", false, 60000)
            compare(App.current.search.query, " word ")
            compare(countText(), "결과 없음")
            // Another text starts again.
            mouseClick(item("optRegex"))
            type("word 1")
            enter()
            compare(panel.search.count, 9)
            compare(countText(), "1 / 9개")
        }

        function test_snippetsShowDocumentTextAsItIs() {
            open("markup.pdf", 1, "x < y & z <b>")
            make()
            compare(panel.snippet("x < y & z", 4, 1, ""),
                    "x &lt; <b><font color=\"#3d5afe\">y</font></b> &amp; z")
            compare(panel.snippet("", -1, 0, "q"), "\u2026")
            type("y")
            enter()
            const results = item("searchResults")
            tryVerify(() => results.itemAtIndex(0) !== null)
            const row = results.itemAtIndex(0)
            compare(row.contentItem.text, "x &lt; <b><font color=\"#3d5afe\">y</font></b> &amp; z &lt;b&gt;1")
            compare(row.Accessible.name, "x < y & z <b>1")
        }

        // A row is hover-tracked and chosen by a click or by an assistive
        // tool's press; its background says which state it is in. The
        // first hit is current after the search, so the second row starts
        // plain.
        function test_rowStates_data() {
            return [
                {tag: "plain", act: "", current: 0, color: "transparent"},
                {tag: "hovered", act: "hover", current: 0, color: Theme.hover},
                {tag: "clicked", act: "click", current: 1, color: Theme.accentSoft},
                {tag: "pressed by an assistive tool", act: "press", current: 1, color: Theme.accentSoft}
            ]
        }

        function test_rowStates(data) {
            open("three.pdf", 3, "word ")
            make()
            type("word")
            enter()
            const results = item("searchResults")
            tryVerify(() => results.itemAtIndex(1) !== null)
            const row = results.itemAtIndex(1)
            compare(row.Accessible.role, Accessible.Button)
            if (data.act === "hover")
                mouseMove(row, row.width / 2, row.height / 2)
            else if (data.act === "click")
                mouseClick(row)
            else if (data.act === "press")
                row.Accessible.pressAction()
            compare(panel.active.currentIndex, data.current)
            compare(results.activeFocus, data.current === 1)
            verify(Qt.colorEqual(findChild(row, "rowBackground").color, data.color),
                   String(findChild(row, "rowBackground").color))
        }

        function test_allDocumentsCountsAndSwitches() {
            open("five.pdf", 5, "word ")
            open("four.pdf", 4, "word ")
            open("none.pdf", 3, "other ")
            make()
            mouseClick(item("optAllDocs"))
            verify(panel.allDocs)
            compare(App.setting("searchAllDocs", false), true)
            compare(item("searchField").placeholderText, "열린 모든 문서에서 찾기")
            type("word")
            enter()
            compare(countText(), "0 / 9개 · 문서 2개")
            enter()
            compare(countText(), "1 / 9개 · 문서 2개")
            compare(App.currentIndex, 0)
            tryCompare(stubView, "shown", 1)
            const results = item("searchResults")
            tryVerify(() => results.itemAtIndex(5) !== null)
            // Down steps from the field; past the first document's hits it
            // switches to the next one and shows the hit there.
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Down)
            compare(countText(), "6 / 9개 · 문서 2개")
            compare(App.currentIndex, 1)
            tryCompare(stubView, "shown", 2)
            compare(App.current.search.currentIndex, 0)
            // Blanks around the same text: the same query.
            type(" word ")
            enter()
            compare(countText(), "7 / 9개 · 문서 2개")
            // A query with blanks, kept as typed by the all-documents model:
            // the second Enter steps although the field now shows the
            // document's trimmed query.
            type("zzz")
            enter()
            compare(countText(), "결과 없음")
            type(" word ")
            enter()
            compare(multi().query, " word ")
            compare(countText(), "0 / 9개 · 문서 2개")
            compare(item("searchField").text, "word")
            enter()
            compare(countText(), "1 / 9개 · 문서 2개")
            compare(App.currentIndex, 0)
        }

        function test_clickingARowOfAnotherDocument() {
            open("five.pdf", 5, "word ")
            open("four.pdf", 4, "word ")
            App.currentIndex = 0
            make()
            panel.setAllDocs(true)
            type("word")
            enter()
            const results = item("searchResults")
            tryVerify(() => results.itemAtIndex(6) !== null)
            results.positionViewAtIndex(6, ListView.Contain)
            mouseClick(results.itemAtIndex(6))
            compare(App.currentIndex, 1)
            compare(App.current.search.currentIndex, 1)
            tryCompare(stubView, "shown", 1)
            verify(results.activeFocus)
            // Return in the list steps on.
            keyClick(Qt.Key_Return)
            compare(panel.active.currentIndex, 7)
            compare(item("searchResults").currentIndex, 7)
        }

        function test_leavingAllDocumentsRerunsTheTypedText() {
            open("five.pdf", 5, "word ")
            open("four.pdf", 4, "word ")
            make()
            panel.setAllDocs(true)
            type("word")
            enter()
            compare(panel.active.count, 9)
            panel.setAllDocs(false)
            compare(App.setting("searchAllDocs", true), false)
            compare(App.documentAt(0).search.count, 0)
            tryCompare(panel.search, "query", "word")
            tryCompare(panel.search, "searching", false, 60000)
            compare(item("searchField").text, "word")
            compare(panel.search.count, 4)
            compare(countText(), "1 / 4개")
        }

        function test_escapeClearsAndTheFieldFollowsLaterSearches() {
            open("five.pdf", 5, "word ")
            make()
            type("word")
            enter()
            keyClick(Qt.Key_Escape)
            compare(item("searchField").text, "")
            compare(panel.search.query, "")
            compare(panel.search.count, 0)
            compare(stubView.focused, 1)
            // Text typed but never searched goes too.
            type("unsearched")
            keyClick(Qt.Key_Escape)
            compare(item("searchField").text, "")
            // A search started elsewhere shows in the field.
            App.current.search.start("word", 0)
            compare(item("searchField").text, "word")
        }

        function test_aBadExpressionShowsItsError() {
            open("five.pdf", 5, "word ")
            make()
            compare(item("optRegex").tip, "정규식 (예: \\d{3}-\\d{4})")
            mouseClick(item("optRegex"))
            type("(")
            enter()
            const error = item("searchError")
            verify(error.visible)
            verify(error.text.startsWith("정규식 오류: "), error.text)
            verify(!item("searchCountRow").visible)
            type("wor+d")
            enter()
            verify(!error.visible)
            compare(countText(), "1 / 5개")
        }

        function test_optionsRerunOrReachEveryDocument() {
            open("five.pdf", 5, "Word ")
            open("four.pdf", 4, "word ")
            make()
            type("word")
            enter()
            compare(panel.search.count, 4)
            // Match case searches the field's text again.
            mouseClick(item("optMatchCase"))
            verify(item("optMatchCase").checked)
            tryCompare(panel.search, "searching", false, 60000)
            compare(panel.search.count, 4)
            compare(App.documentAt(0).search.matchCase, false)
            // Highlight all searches nothing again; in all-documents mode
            // it reaches every document.
            panel.setAllDocs(true)
            tryCompare(panel.active, "query", "word")
            tryCompare(panel.active, "searching", false, 60000)
            compare(App.documentAt(0).search.matchCase, true)
            compare(panel.active.count, 4)
            mouseClick(item("optHighlightAll"))
            compare(App.documentAt(0).search.highlightAll, false)
            compare(App.documentAt(1).search.highlightAll, false)
            verify(!item("optHighlightAll").checked)
            compare(panel.active.count, 4)
            verify(!panel.active.searching)
        }

        function test_aCappedSearchSaysSo() {
            // 300 hits a page, 256 of them listed, over 45 pages.
            const line = "ab ab ab ab ab ab ab ab ab ab\n"
            open("crowded.pdf", 45, line.repeat(30))
            make()
            type("ab")
            enter()
            compare(panel.search.count, 10000)
            compare(countText(), "1 / 10000개 이상")
            panel.setAllDocs(true)
            tryCompare(panel.active, "query", "ab")
            tryCompare(panel.active, "searching", false, 60000)
            compare(countText(), "0 / 10000개 이상 · 문서 1개")
        }

        function test_creationReadsTheModeAndTakesTheFocus() {
            open("five.pdf", 5, "word ")
            App.setSetting("searchAllDocs", "true")
            make()
            verify(panel.allDocs)
            compare(panel.active, findChild(panel, "multiSearch"))
            verify(item("searchField").activeFocus)
        }

        function test_sectionHeaders() {
            verify(App.openPath(harness.writePagesPdf("labelled.pdf", 5, "/PageLabels << /Nums [0 << /S /r >>] >>")))
            make()
            compare(panel.sectionTitle(3), "iv쪽  (4)")
            open("plain.pdf", 5, "word ")
            compare(panel.sectionTitle(3), "4쪽")
            panel.setAllDocs(true)
            compare(panel.sectionTitle("plain.pdf"), "plain.pdf")
        }
    }
}

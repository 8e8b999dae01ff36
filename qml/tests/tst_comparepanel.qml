import QtQuick
import QtTest
import Kestrel

// The compare panel on the real App and a pair of small documents, in a
// window of its own: the empty, busy and listed states, the cards' texts, a
// card opening its passage in the document that holds it, clearing, and the
// listed records' cap.
Item {
    id: root

    width: 320
    height: 600

    // What the panel reaches of the main window.
    QtObject {
        id: win

        readonly property var doc: App.current
        readonly property var view: stubView
        readonly property var compareDialog: chooser
    }

    QtObject {
        id: stubView

        // [current tab, page] of each goToPage.
        property var pages: []

        function goToPage(page) { pages = pages.concat([[App.currentIndex, page]]) }
    }

    QtObject {
        id: chooser

        property int opened: 0

        function open() { ++opened }
    }

    Component {
        id: panelComponent

        ComparePanel {
            width: root.width
            height: root.height
        }
    }

    KestrelTestCase {
        name: "ComparePanel"
        when: windowShown

        property var panel: null

        function init() {
            failOnWarning(/.?/)
            stubView.pages = []
            chooser.opened = 0
        }

        function cleanup() {
            if (panel)
                panel.destroy()
            panel = null
            App.clearCompare()
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function item(name) {
            const found = findChild(panel, name)
            verify(found, name)
            return found
        }

        // Original: "five" on its third page goes; the other file adds a
        // line to its first.
        function pair() {
            return {
                a: harness.writeTextPdf("original.pdf", ["one\ntwo", "three", "four\nfive"]),
                b: harness.writeTextPdf("newer.pdf", ["one\ntwo\nadded line", "three", "four"])
            }
        }

        function compareWith(path) {
            App.compareWith(App.fileUrl(path))
            verify(App.comparing)
            verify(item("compareBusy").visible)
            verify(!item("compareEmpty").visible)
            tryCompare(App, "comparing", false, 60000)
            verify(!item("compareBusy").visible)
        }

        function card(index) {
            const list = item("compareResults")
            tryVerify(() => list.itemAtIndex(index) !== null)
            return list.itemAtIndex(index)
        }

        function test_beforeAComparison() {
            verify(App.openPath(pair().a))
            panel = panelComponent.createObject(root)
            verify(item("compareButton").enabled)
            verify(item("compareEmpty").visible)
            verify(!item("compareBusy").visible)
            verify(!item("compareCount").visible)
            compare(item("compareResults").count, 0)
            mouseClick(item("compareButton"))
            compare(chooser.opened, 1)
        }

        function test_cardsOpenTheirPassageInItsDocument() {
            const files = pair()
            verify(App.openPath(files.a))
            panel = panelComponent.createObject(root)
            compareWith(files.b)
            compare(App.currentIndex, 1)
            compare(item("compareCount").text, "차이 2곳")
            verify(item("compareCount").visible)
            verify(!item("compareEmpty").visible)

            const added = card(0)
            compare(findChild(added, "kindLine").text, "추가")
            verify(!findChild(added, "removedText").visible)
            compare(findChild(added, "addedText").text, "+ added line")
            compare(findChild(added, "addedText").color, Theme.success)
            const removed = card(1)
            compare(findChild(removed, "kindLine").text, "삭제 · 원본 3쪽")
            verify(!findChild(removed, "addedText").visible)
            const struck = findChild(removed, "removedText")
            compare(struck.text, "\u2212 five")
            verify(struck.font.strikeout)
            compare(struck.color, Theme.danger)

            // The other file is current: a removal switches to the
            // original first, then shows its page.
            mouseClick(removed)
            compare(App.currentIndex, 0)
            tryCompare(stubView, "pages", [[0, 2]])
            mouseClick(added)
            compare(App.currentIndex, 1)
            tryCompare(stubView, "pages", [[0, 2], [1, 0]])
            // Its document current already: the page at once.
            mouseClick(added)
            compare(stubView.pages, [[0, 2], [1, 0], [1, 0]])

            // The results stay over tab switches, and go with a clear.
            App.currentIndex = 0
            compare(item("compareResults").count, 2)
            mouseClick(item("compareClear"))
            verify(!item("compareCount").visible)
            verify(item("compareEmpty").visible)
            compare(item("compareResults").count, 0)
        }

        function test_theOtherFileNeedNotBeTheLastTab() {
            const files = pair()
            verify(App.openPath(files.b))
            verify(App.openPath(files.a))
            panel = panelComponent.createObject(root)
            compareWith(files.b)
            compare(App.currentIndex, 0)
            App.currentIndex = 1
            mouseClick(card(0))
            compare(App.currentIndex, 0)
            tryCompare(stubView, "pages", [[0, 0]])
            // A closed original: its cards open nothing.
            App.closeDocument(1, true)
            mouseClick(card(1))
            wait(0)
            compare(stubView.pages, [[0, 0]])
            compare(App.currentIndex, 0)
        }

        function test_atMost3000CardsAreListed() {
            // 3001 lines of 6002 removed, one passage each.
            const a = [], b = []
            for (let page = 0; page < 121; ++page) {
                const linesA = [], linesB = []
                for (let i = page * 50; i < Math.min(6002, page * 50 + 50); ++i) {
                    linesA.push("line " + i)
                    if (i % 2 === 0)
                        linesB.push("line " + i)
                }
                a.push(linesA.join("\n"))
                b.push(linesB.join("\n"))
            }
            verify(App.openPath(harness.writeTextPdf("long.pdf", a)))
            panel = panelComponent.createObject(root)
            compareWith(harness.writeTextPdf("shorter.pdf", b))
            compare(item("compareCount").text, "차이 3000곳")
            compare(item("compareResults").count, 3000)
        }
    }
}

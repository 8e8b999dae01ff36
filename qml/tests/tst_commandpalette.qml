import QtQuick
import QtTest
import Kestrel

// The command palette: on a fixture table of the window's 126 command names
// and needs, and in the real main window for page jumps and the find entry,
// on the real App and engine.
Item {
    id: root

    width: 900
    height: 700

    property var ran: []
    // i, ii, iii, iv, then 1: the fourth page is labelled iv.
    readonly property string labelled: "/PageLabels << /Nums [0 << /S /r >> 4 << /S /D >>] >>"

    function fixtureTable() {
        const path = String(Qt.resolvedUrl("../../app/window/tests/data/command_names.tsv")).replace("file://", "")
        return harness.readText(path).split("\n").filter(line => line !== "").map(line => {
            const cells = line.split("\t")
            return {name: cells[0], icon: "command", needsDoc: cells[1] === "doc", needsPdf: cells[1] === "pdf",
                    run: () => root.ran.push(cells[0])}
        })
    }

    Component {
        id: paletteComponent

        CommandPalette {}
    }

    Component {
        id: mainWindow

        Main {
            width: 1100
            height: 760
        }
    }

    KestrelTestCase {
        name: "CommandPalette"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            root.ran = []
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function makePalette(commands) {
            const palette = createTemporaryObject(paletteComponent, root, {commands: commands})
            verify(palette)
            return palette
        }

        function names(palette) {
            return palette.items.map(e => e.name)
        }

        function openPdf(pages) {
            verify(App.openPath(harness.writePagesPdf("labelled.pdf", pages, root.labelled)))
            return App.current
        }

        function test_rowsByDocument() {
            const palette = makePalette(fixtureTable())
            palette.openPalette("")
            compare(palette.items.length, 15)
            palette.doc = openPdf(5)
            palette.openPalette("")
            compare(palette.items.length, 126)
            palette.close()
        }

        function test_queries_data() {
            return [
                {tag: "initials", query: "ㅎㅊ", rows: ["파일 합치기", "문서에서 'ㅎㅊ' 찾기"]},
                {tag: "letters in order inside a word", query: "rot", rows: ["문서에서 'rot' 찾기"]},
                {tag: "merge", query: "병합", rows: ["파일 합치기", "문서에서 '병합' 찾기"]},
                {tag: "password", query: "비번", rows: ["암호 설정", "암호 해제", "문서에서 '비번' 찾기"]},
                {tag: "nothing matches", query: "zzzz", rows: ["문서에서 'zzzz' 찾기"]},
                {tag: "markup kept as typed", query: " <b>x</b> ", rows: ["문서에서 '<b>x</b>' 찾기"]},
            ]
        }

        // Ranked commands, then the find entry from two characters on.
        function test_queries(data) {
            const palette = makePalette(fixtureTable())
            palette.doc = openPdf(5)
            palette.openPalette(data.query)
            compare(names(palette), data.rows)
            palette.close()
        }

        // A key changes what the rows show, not the rows: the list keeps the
        // items of the places both lists have, shows the new names, and
        // starts again at the top.
        function test_rowsKeptAcrossKeys() {
            const palette = makePalette(fixtureTable())
            palette.doc = openPdf(5)
            palette.openPalette("")
            palette.list.currentIndex = 60
            tryVerify(() => palette.list.contentY > palette.list.originY)
            palette.field.text = "ㅎ"
            tryVerify(() => palette.list.itemAtIndex(0) !== null)
            compare(palette.list.currentIndex, 0)
            compare(palette.list.contentY, palette.list.originY)
            const first = palette.list.itemAtIndex(0)
            palette.field.text = "ㅎㅊ"
            compare(palette.list.count, 2)
            compare(palette.list.itemAtIndex(0), first)
            for (let i = 0; i < 2; ++i)
                compare(palette.list.itemAtIndex(i).Accessible.name, names(palette)[i])
            palette.close()
        }

        // One character never adds the find entry.
        function test_oneInitial() {
            const palette = makePalette(fixtureTable())
            palette.doc = openPdf(5)
            palette.openPalette("ㄱ")
            compare(palette.items.length, 20)
            verify(names(palette).every(n => !n.startsWith("문서에서")))
            palette.close()
        }

        function test_pages_data() {
            return [
                {tag: "past the end", query: "12", row: "5쪽으로 이동"},
                {tag: "label", query: ":IV", row: "'IV' 쪽으로 이동 (4쪽)"},
                {tag: "blanks around", query: "  : 3 ", row: "3쪽으로 이동"},
                {tag: "number then letters", query: ":12abc", row: "5쪽으로 이동"},
                {tag: "zero", query: "0", row: "이동할 쪽 번호를 입력하세요 (1–5)"},
                {tag: "colon alone", query: ":", row: "이동할 쪽 번호를 입력하세요 (1–5)"},
                {tag: "two colons", query: "::5", row: "이동할 쪽 번호를 입력하세요 (1–5)"},
                {tag: "no such label", query: ":abc", row: "이동할 쪽 번호를 입력하세요 (1–5)"},
                {tag: "label in lower case", query: ":iv", row: "'iv' 쪽으로 이동 (4쪽)"},
            ]
        }

        function test_pages(data) {
            const palette = makePalette(fixtureTable())
            palette.doc = openPdf(5)
            palette.openPalette(data.query)
            compare(names(palette), [data.row])
            palette.close()
        }

        // Without a document a page query lists nothing; Enter only closes.
        function test_pageWithoutDocument() {
            const palette = makePalette(fixtureTable())
            palette.openPalette("12")
            compare(palette.items.length, 0)
            compare(palette.height, 76)
            tryVerify(() => palette.opened)
            keyClick(Qt.Key_Return)
            verify(!palette.visible)
            wait(0)
            compare(root.ran, [])
        }

        function test_heights_data() {
            return [{tag: "none", rows: 0, height: 76}, {tag: "nine", rows: 9, height: 436},
                    {tag: "ten", rows: 10, height: 460}, {tag: "twenty", rows: 20, height: 460}]
        }

        function test_heights(data) {
            const palette = makePalette(fixtureTable().filter(e => !e.needsDoc && !e.needsPdf).slice(0, data.rows)
                                        .concat(data.rows > 15 ? fixtureTable().slice(0, data.rows - 15) : [])
                                        .map(e => Object.assign({}, e, {needsDoc: false, needsPdf: false})))
            palette.openPalette("")
            compare(palette.items.length, data.rows)
            compare(palette.height, data.height)
            palette.close()
        }

        // The chosen entry runs after the palette has closed; arrows stop
        // at the ends.
        function test_keysAndRunning() {
            const palette = makePalette([])
            // Each entry notes whether the palette was still open when it ran.
            palette.commands = fixtureTable().map(e => Object.assign({}, e, {
                run: () => root.ran.push(e.name + (palette.visible ? " while open" : ""))}))
            palette.openPalette("")
            tryVerify(() => palette.opened && palette.field.activeFocus)
            keyClick(Qt.Key_Up)
            compare(palette.list.currentIndex, 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(palette.list.currentIndex, 2)
            for (let i = 0; i < 20; ++i)
                keyClick(Qt.Key_Down)
            compare(palette.list.currentIndex, 14)
            keyClick(Qt.Key_Return)
            verify(!palette.visible)
            tryCompare(root, "ran", [palette.items[14].name])
        }

        // Typing rebuilds under a resting pointer without moving the
        // selection; only a step of more than 2 pixels arms hover.
        function test_hoverArming() {
            const palette = makePalette(fixtureTable())
            palette.openPalette("")
            tryVerify(() => palette.opened)
            const list = palette.list
            mouseMove(list, 100, 100)
            mouseMove(list, 102, 100)
            mouseMove(list, 103, 101)
            verify(!palette.hoverArmed)
            // The palette scaling under the resting pointer, as it does when
            // it opens, is no step of the pointer.
            for (const scale of [0.9, 1]) {
                palette.scale = scale
                waitForRendering(list)
                wait(20)
            }
            verify(!palette.hoverArmed)
            compare(list.currentIndex, 0)
            mouseMove(list, 105, 102)
            verify(palette.hoverArmed)
            // Armed, the row the pointer enters next becomes the selected one.
            mouseMove(list, 105, 185)
            tryCompare(list, "currentIndex", list.indexAt(105, 185 + list.contentY))
            verify(list.currentIndex > 0)
            keyClick(Qt.Key_A)
            verify(!palette.hoverArmed)
            compare(list.currentIndex, 0)
            palette.close()
        }

        // In the main window: a page entry jumps the view; the find entry
        // opens the search panel and searches the current document.
        function test_inTheWindow() {
            const win = createTemporaryObject(mainWindow, null)
            win.visible = true
            openPdf(5)
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            const palette = findChild(win, "palette")
            palette.openPalette(":iv")
            compare(names(palette), ["'iv' 쪽으로 이동 (4쪽)"])
            palette.runCurrent()
            tryCompare(win.view, "currentPage", 3)
            palette.openPalette("회전")
            const found = palette.items[palette.items.length - 1]
            compare(found.name, "문서에서 '회전' 찾기")
            verify(palette.items[0].name.startsWith("페이지 회전"))
            palette.list.currentIndex = palette.items.length - 1
            palette.runCurrent()
            tryVerify(() => win.leftPanelOpen && win.leftPanel === "search")
            compare(palette.field.Accessible.name, "무엇을 할까요? 기능 이름이나 쪽 번호를 입력하세요")
        }

        // Every way to write a file is found by its name: PDF/A by its
        // name in either language, the seal on every page by "stamp".
        function test_findsTheWindowsCommands_data() {
            return [
                {tag: "PDF/A", language: "ko", query: "PDF/A", first: "PDF/A로 변환 (보관용 사본)"},
                {tag: "PDF/A in English", language: "en", query: "pdf/a", first: "Convert to PDF/A (archival copy)"},
                {tag: "stamp", language: "en", query: "stamp", found: "Apply tally seal · Seal on all pages (stamp every page)"},
            ]
        }

        function test_findsTheWindowsCommands(data) {
            App.language = data.language
            const win = createTemporaryObject(mainWindow, null)
            win.visible = true
            openPdf(5)
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            const palette = findChild(win, "palette")
            palette.openPalette(data.query)
            const shown = names(palette)
            App.language = "ko"
            if (data.first)
                compare(shown[0], data.first)
            else
                verify(shown.indexOf(data.found) >= 0, JSON.stringify(shown))
            palette.close()
        }
    }
}

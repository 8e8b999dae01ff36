import QtQuick
import QtTest
import Kestrel

// The status bar of the real main window on the real App and engine: the page
// field with labels and numbers, the count, the size line, the zoom slider's
// logarithmic scale and the fit and two-page buttons.
Item {
    id: root

    width: 400
    height: 300

    // i, ii, iii, iv, then 1, 2, 3 and so on.
    readonly property string labelled: "/PageLabels << /Nums [0 << /S /r >> 4 << /S /D >>] >>"

    Component {
        id: mainWindow

        Main {
            width: 1100
            height: 760
        }
    }

    KestrelTestCase {
        name: "StatusBar"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function openWindow(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            return win
        }

        function bar(win) {
            return findChild(win.contentItem, "statusBar")
        }

        function part(win, name) {
            const found = findChild(bar(win), name)
            verify(found, name)
            return found
        }

        // Types text into the page field over what it shows, then Enter.
        function enterPage(win, text) {
            const field = part(win, "pageField")
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const c of text)
                keyClick(c)
            compare(field.text, text)
            keyClick(Qt.Key_Return)
        }

        function test_labelledPages() {
            const win = openWindow(harness.writePagesPdf("labelled.pdf", 120, root.labelled))
            const field = part(win, "pageField")
            verify(field.labeled)
            win.view.jumpTo(3)
            tryCompare(win.view, "currentPage", 3)
            compare(field.text, "iv")
            compare(part(win, "pageCount").text, "(4 / 120)")
            // A label wins over the page of that number; case is ignored.
            enterPage(win, "2")
            tryCompare(win.view, "currentPage", 5)
            compare(field.text, "2")
            verify(win.view.activeFocus)
            verify(part(win, "backButton").enabled)
            enterPage(win, "II")
            tryCompare(win.view, "currentPage", 1)
            compare(field.text, "ii")
            // Back returns to where the view was before the jump.
            mouseClick(part(win, "backButton"))
            tryCompare(win.view, "currentPage", 5)
            verify(part(win, "forwardButton").enabled)
        }

        function test_noJump_data() {
            return [{tag: "zero", text: "0"}, {tag: "letters after", text: "7a"}, {tag: "past the end", text: "121"},
                    {tag: "negative", text: "-3"}, {tag: "markup", text: "<b>5</b>"}]
        }

        // Text that names no page leaves the view and shows the page again.
        function test_noJump(data) {
            const win = openWindow(harness.writePagesPdf("labelled.pdf", 120, root.labelled))
            win.view.jumpTo(6)
            tryCompare(win.view, "currentPage", 6)
            enterPage(win, data.text)
            compare(win.view.currentPage, 6)
            compare(part(win, "pageField").text, "3")
            verify(win.view.activeFocus)
        }

        function test_numbersWithoutLabels() {
            const win = openWindow(harness.writeNumberedPdf("plain.pdf", 8))
            verify(!part(win, "pageField").labeled)
            compare(part(win, "pageField").text, "1")
            compare(part(win, "pageCount").text, "/ 8")
            enterPage(win, " 7 ")
            tryCompare(win.view, "currentPage", 6)
            compare(part(win, "pageField").text, "7")
        }

        function test_zoomSlider_data() {
            return [{tag: "50 %", zoom: 0.5, position: 0.367, percent: "50%"},
                    {tag: "100 %", zoom: 1, position: 0.525, percent: "100%"},
                    {tag: "200 %", zoom: 2, position: 0.684, percent: "200%"},
                    {tag: "10 %", zoom: 0.1, position: 0, percent: "10%"},
                    {tag: "1200 %", zoom: 12, position: 1, percent: "1200%"}]
        }

        function test_zoomSlider(data) {
            const win = openWindow(harness.writeNumberedPdf("plain.pdf", 3))
            win.view.zoomTo(data.zoom, false)
            const slider = part(win, "zoomSlider")
            fuzzyCompare(slider.position, data.position, 0.001)
            compare(part(win, "zoomPercent").text, data.percent)
        }

        // Moving the handle zooms at once and leaves the fit mode.
        function test_sliderMoves() {
            const win = openWindow(harness.writeNumberedPdf("plain.pdf", 3))
            win.view.zoomMode = 1
            const slider = part(win, "zoomSlider")
            mousePress(slider, slider.width / 2, slider.height / 2)
            mouseMove(slider, slider.width * 0.8, slider.height / 2)
            mouseRelease(slider, slider.width * 0.8, slider.height / 2)
            fuzzyCompare(win.view.zoom, Math.exp(slider.value), 0.001)
            verify(win.view.zoom > 2)
            compare(win.view.zoomMode, 0)
            verify(!part(win, "fitWidthButton").checked)
        }

        function test_fitAndTwoPages() {
            const win = openWindow(harness.writeNumberedPdf("plain.pdf", 6))
            mouseClick(part(win, "fitWidthButton"))
            compare(win.view.zoomMode, 1)
            verify(part(win, "fitWidthButton").checked)
            mouseClick(part(win, "fitPageButton"))
            compare(win.view.zoomMode, 2)
            verify(!part(win, "fitWidthButton").checked)
            win.view.layoutMode = 1
            mouseClick(part(win, "twoPageButton"))
            compare(win.view.layoutMode, 2)
            verify(part(win, "twoPageButton").checked)
            win.view.layoutMode = 3
            verify(part(win, "twoPageButton").checked)
            mouseClick(part(win, "twoPageButton"))
            compare(win.view.layoutMode, 0)
        }

        // Size, then the encryption mark, then the unsaved mark.
        function test_sizeLine() {
            const copy = harness.copyFile(harness.corpusFile("openpreserve/pdfCabinetOfHorrors/encryption_nocopy.pdf"),
                                          "encrypted.pdf")
            const win = openWindow(copy)
            const info = part(win, "infoLine")
            compare(info.textFormat, Text.PlainText)
            compare(info.text, App.formatSize(win.doc.fileSize) + "  ·  암호 보호됨")
            verify(win.doc.pages.rotatePages([0], 90))
            compare(info.text, App.formatSize(win.doc.fileSize) + "  ·  암호 보호됨  ·  저장하지 않은 변경 사항")
        }

        function test_accessibleNames() {
            const win = openWindow(harness.writeNumberedPdf("plain.pdf", 2))
            const names = {
                backButton: "뒤로", forwardButton: "앞으로", previousPageButton: "이전 쪽", nextPageButton: "다음 쪽",
                zoomOutButton: "축소", zoomInButton: "확대", fitWidthButton: "너비에 맞추기",
                fitPageButton: "페이지에 맞추기", twoPageButton: "두 쪽 보기", pageField: "쪽 번호",
                zoomSlider: "확대/축소 배율"
            }
            // Only the page field takes the keyboard focus.
            for (const name in names) {
                compare(part(win, name).Accessible.name, names[name], name)
                compare(part(win, name).focusPolicy === Qt.NoFocus, name !== "pageField", name)
            }
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// Reading aloud in the real main window, with the real reader and the
// system voice: the openers and where each starts, the reading bar, the
// reading mark under the sentence heard (on the read document's tab only),
// and a closed document ending the reading. Clips play silently in real
// time, so no sound server is needed.
Item {
    id: root

    width: 400
    height: 300

    readonly property string paper: harness.corpusFile("pdfjs/tracemonkey.pdf")

    Component {
        id: mainWindow

        Main {}
    }

    SignalSpy {
        id: marks

        target: App.reader
        signalName: "mark"
    }

    KestrelTestCase {
        name: "ReadAloud"
        when: windowShown

        function initTestCase() {
            harness.setReadingTimeScale(1)
        }

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            App.reader.stop()
            App.reader.speed = 1.0
            while (App.count > 0)
                App.closeDocument(0, true)
            marks.clear()
        }

        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1000
            win.height = 760
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        // Opens the file and waits until the view shows it where the window
        // takes it: back to the page an earlier test's reading left it on.
        function open(win, path) {
            const last = App.lastPosition(path)
            const restored = last && last.page > 0 ? last.page : 0
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0 && win.view.currentPage === restored)
        }

        function bar(win) {
            const found = findChild(win.contentItem, "readingBar")
            verify(found)
            return found
        }

        function position(win) {
            return findChild(bar(win), "readPosition").text
        }

        // The first sentence heard, with the page and sentence it was.
        function heard() {
            tryVerify(() => App.reader.page >= 0, 10000)
            return {page: App.reader.page, sentence: App.reader.sentence}
        }

        function paletteRun(win, name) {
            keySequence("Ctrl+K")
            const field = findChild(win.contentItem.parent, "paletteField")
            tryVerify(() => field && field.activeFocus)
            field.text = name
            keyClick(Qt.Key_Return)
            tryVerify(() => !findChild(win, "palette").visible)
        }

        // "준비 중…" until the first clip, then the position counted from 1;
        // the system voice named, the voice box hidden; the speeds offered.
        function test_barShowsTheReading() {
            const win = makeWindow()
            open(win, root.paper)
            const readingBar = bar(win)
            verify(!readingBar.visible)
            keyClick(Qt.Key_F9)
            verify(App.reader.active)
            compare(position(win), "준비 중…")
            tryCompare(readingBar, "opacity", 1)
            heard()
            const count = harness.sentences(win.doc, 0).length
            verify(count > 3)
            compare(position(win), "1쪽 · 1 / " + count + " 문장")
            verify(findChild(readingBar, "readEngineName").visible)
            compare(findChild(readingBar, "readEngineName").text, "시스템 음성")
            verify(!findChild(readingBar, "readVoiceBox").visible)

            const speedBox = findChild(readingBar, "readSpeedBox")
            compare(speedBox.model, ["0.8배", "1.0배", "1.2배", "1.5배", "2.0배"])
            compare(speedBox.currentIndex, 1)
            App.reader.speed = 1.25
            compare(speedBox.currentIndex, 0)
            speedBox.activated(3)
            compare(App.reader.speed, 1.5)
            compare(speedBox.currentIndex, 3)

            // The play button and F9 pause and resume; F9 never stops.
            const button = findChild(readingBar, "readPlayPause")
            compare(button.iconName, "pause")
            compare(button.tip, "잠시 멈춤 (F9)")
            tryVerify(() => App.reader.page >= 0, 10000)
            keyClick(Qt.Key_F9)
            verify(App.reader.paused)
            verify(App.reader.active)
            compare(button.iconName, "play")
            compare(button.tip, "이어 읽기 (F9)")
            verify(position(win).indexOf("1쪽 · ") === 0)
            mouseClick(button)
            verify(!App.reader.paused)

            App.reader.stop()
            tryVerify(() => !readingBar.visible)
        }

        // F9, the View row's button and the palette start at the current
        // page; the button and the palette stop, even while paused.
        function test_openersStartAtTheCurrentPage_data() {
            return [{tag: "F9"}, {tag: "View row"}, {tag: "palette"}]
        }

        function test_openersStartAtTheCurrentPage(data) {
            const win = makeWindow()
            open(win, root.paper)
            win.view.goToPage(2, -1, false)
            tryCompare(win.view, "currentPage", 2)
            if (data.tag === "View row") {
                win.setMode("view")
                tryVerify(() => findChild(win.contentItem, "readAloudButton") !== null)
            }
            const start = () => {
                if (data.tag === "F9")
                    keyClick(Qt.Key_F9)
                else if (data.tag === "View row")
                    mouseClick(findChild(win.contentItem, "readAloudButton"))
                else
                    paletteRun(win, "소리 내어 읽기")
            }
            start()
            verify(App.reader.active)
            compare(heard(), {page: 2, sentence: 0})
            if (data.tag === "View row") {
                const shown = findChild(win.contentItem, "readAloudButton")
                compare(shown.text, "읽기 멈춤")
                verify(shown.checked)
            }
            App.reader.togglePause()
            verify(App.reader.paused)
            if (data.tag === "F9") {
                keyClick(Qt.Key_F9)
                verify(App.reader.active && !App.reader.paused)
                return
            }
            start()
            verify(!App.reader.active)
            if (data.tag === "View row")
                compare(findChild(win.contentItem, "readAloudButton").text, "소리 내어 읽기")
        }

        // "여기서부터 읽기" starts at the sentence under the click; between
        // pages no page lies there, and nothing is read.
        function test_readFromHere() {
            const win = makeWindow()
            open(win, root.paper)
            // The top of the first page, wherever the file opened.
            win.view.jumpTo(0, 0, 0.8)
            // Laid out at that zoom and still, so the click lands on the sentence.
            tryVerify(() => Math.abs(win.view.zoom - 0.8) < 1e-9 && !isPolishScheduled(win.view)
                      && !win.view.animating)
            const sentences = harness.sentences(win.doc, 0)
            const target = sentences.findIndex((s, i) => i >= 3 && s.box.y > 200 && s.box.height < 40)
            verify(target > 0)
            const box = sentences[target].box
            const at = win.view.pageRectToView(0, Qt.rect(box.x + 2, box.y + box.height / 2, 1, 1))
            verify(at.y > 0 && at.y < win.view.height, at.y)
            mouseClick(win.view, at.x, at.y, Qt.RightButton)
            const menu = findChild(win.docPage, "pageContextMenu")
            tryVerify(() => menu.opened)
            chooseReadHere(menu)
            compare(heard(), {page: 0, sentence: target})
            App.reader.stop()

            win.view.jumpTo(0, 0, 0.3)
            tryVerify(() => Math.abs(win.view.zoom - 0.3) < 1e-9 && !isPolishScheduled(win.view))
            const bottom = win.view.pageRectToView(0, Qt.rect(0, 791, 1, 1)).y
            const gap = (bottom + win.view.pageRectToView(1, Qt.rect(0, 0, 1, 1)).y) / 2
            verify(gap > bottom && gap < win.view.height, gap)
            compare(win.view.pageAtViewPoint(at.x, gap), -1)
            mouseClick(win.view, at.x, gap, Qt.RightButton)
            tryVerify(() => menu.opened)
            chooseReadHere(menu)
            wait(100)
            verify(!App.reader.active)
        }

        function chooseReadHere(menu) {
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                if (item.text === "여기서부터 읽기") {
                    verify(item.visible)
                    compare(item.Accessible.name, item.text)
                    mouseClick(item)
                    tryVerify(() => !menu.visible)
                    return
                }
            }
            fail("no entry")
        }

        // The accent-coloured pixels of a grab of the window (±16 a channel).
        function accentPixels(image, rect) {
            let n = 0
            const accent = Theme.accent
            for (let y = Math.max(0, Math.floor(rect.y)); y < Math.min(image.height, rect.y + rect.height); ++y) {
                for (let x = Math.max(0, Math.floor(rect.x)); x < Math.min(image.width, rect.x + rect.width); x += 2) {
                    const c = image.pixel(x, y)
                    if (Math.abs(c.r - accent.r) * 255 <= 16 && Math.abs(c.g - accent.g) * 255 <= 16
                            && Math.abs(c.b - accent.b) * 255 <= 16)
                        ++n
                }
            }
            return n
        }

        // The sentence heard is underlined in the accent colour on its own
        // document's view; another tab shows no mark, even while the
        // reading goes on there.
        function test_markFollowsTheReadDocument() {
            const win = makeWindow()
            open(win, root.paper)
            const readView = win.view
            keyClick(Qt.Key_F9)
            heard()
            tryVerify(() => marks.count > 0 && marks.signalArguments[marks.count - 1][1].length > 0)
            const rects = marks.signalArguments[marks.count - 1][1]
            const page = marks.signalArguments[marks.count - 1][0]
            compare(readView.readingPage, page)
            App.reader.togglePause()
            // Still: the mark's box and the grab see the same scroll.
            tryVerify(() => !isPolishScheduled(readView) && !readView.animating)
            const box = readView.pageRectToView(page, rects[0])
            const origin = readView.mapToItem(win.contentItem, 0, 0)
            const under = Qt.rect(origin.x + box.x, origin.y + box.y + box.height, box.width, 5)
            const image = grabImage(win.contentItem)
            verify(accentPixels(image, under) > box.width / 4, JSON.stringify(box))

            App.reader.togglePause()
            open(win, harness.writeNumberedPdf("other.pdf", 3, "Line "))
            const otherView = win.view
            verify(otherView !== readView)
            compare(otherView.readingPage, -1)
            const before = marks.count
            tryVerify(() => marks.count > before, 15000)
            compare(otherView.readingPage, -1)
            verify(readView.readingPage >= 0)
            // The other tab is the one on screen (a grab draws the window as
            // it stands).
            tryVerify(() => otherView.visible && !readView.visible)
            const whole = otherView.mapToItem(win.contentItem, 0, 0)
            compare(accentPixels(grabImage(win.contentItem),
                                 Qt.rect(whole.x, whole.y, otherView.width, otherView.height)), 0)

            // Closing the document read ends the reading and hides the bar.
            App.closeDocument(0, true)
            tryVerify(() => !App.reader.active)
            tryVerify(() => !bar(win).visible)
            compare(otherView.readingPage, -1)
        }

        // A scan without a text layer: the notice as a toast, no bar left.
        function test_nothingToReadIsToasted() {
            const win = makeWindow()
            const scans = []
            for (let i = 0; i < 20; ++i)
                scans.push({scan: "Scanned page " + (i + 1)})
            open(win, harness.writeScanPdf("scan.pdf", scans))
            keyClick(Qt.Key_F9)
            const toast = findChild(win.contentItem.parent, "toast")
            tryVerify(() => toast.shown && toast.message.indexOf("읽을 글자가 없습니다") === 0, 10000)
            tryVerify(() => !App.reader.active)
            tryVerify(() => !bar(win).visible)
        }
    }
}

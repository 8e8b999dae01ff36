import QtQuick
import QtTest
import Kestrel

// Links in the real window on the real engine: the hand, the tip and the
// status line over them; a click goes to the page and height with the way
// back kept, or hands the address to the window's rule (web at once, other
// schemes after a question, files never). Addresses reach the harness's
// stand-in handlers, never the desktop.
Item {
    id: root

    width: 400
    height: 300

    // mutool reads the first link of 027613.pdf's page 422, its densest
    // (177 links), as (46, 57)-(150, 65) leading to page 213.
    readonly property string dense: "openpreserve/govdocs1-error-pdfs/error_set_2/027613.pdf"

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "Links"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            harness.takeHandedUrls()
        }

        function windowOn(path) {
            verify(path !== "")
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(path))
            // Laid out in the window's size, not only read.
            tryVerify(() => win.view !== null && win.view.width > 0 && win.view.height > 0 && win.view.contentHeight > 0)
            return win
        }

        // The link's middle in the view, its page shown first.
        function linkPoint(view, page, rect) {
            if (page > 0) {
                view.goToPage(page, -1, false)
                tryCompare(view, "currentPage", page)
            }
            const r = view.pageRectToView(page, rect)
            return Qt.point(r.x + r.width / 2, r.y + r.height / 2)
        }

        function test_follow_data() {
            return [
                {tag: "page and height kept", action: "<< /S /GoTo /D [6 0 R /XYZ null 100 null] >>",
                 target: 2, y: 300},
                {tag: "a top line only", action: "<< /S /GoTo /D [7 0 R /FitH 350] >>", target: 3, y: 50},
                {tag: "the next page, by name", action: "<< /S /Named /N /NextPage >>", target: 1, y: -1},
                {tag: "corpus, the page's top", corpus: root.dense, page: 421,
                 rect: Qt.rect(46, 57, 104, 8), target: 212, y: -1},
            ]
        }

        // Over a link the hand shows, and the tip in the status line; a click
        // goes to its page with the height it names at the reading line (48
        // pixels down) or the page's top at 10 pixels; back returns.
        function test_follow(data) {
            const win = windowOn(data.corpus ? harness.corpusFile(data.corpus)
                                             : harness.writeLinkPdf("follow.pdf", [data.action], 6))
            const view = win.view
            const page = data.corpus ? data.page : 0
            const at = linkPoint(view, page, data.corpus ? data.rect : Qt.rect(20, 20, 200, 20))
            const tip = (data.target + 1) + "쪽으로 이동"
            mouseMove(view, at.x, at.y)
            tryCompare(view, "hoverLink", tip)
            compare(harness.cursorShape(view), Qt.PointingHandCursor)
            const line = findChild(win, "infoLine")
            compare(line.text, tip)
            verify(Qt.colorEqual(line.color, Theme.accent))
            compare(line.textFormat, Text.PlainText)

            const before = view.contentY
            mouseClick(view, at.x, at.y)
            tryCompare(view, "currentPage", data.target)
            tryCompare(view, "animating", false)
            const spot = view.pageRectToView(data.target, Qt.rect(0, Math.max(data.y, 0), 1, 1))
            compare(Math.round(spot.y), data.y >= 0 ? 48 : 10)
            compare(view.canGoBack, true)
            view.goBack()
            compare(view.currentPage, page)
            verify(Math.abs(view.contentY - before) < 2, view.contentY + " against " + before)
        }

        function test_address_data() {
            return [
                {tag: "web", action: "<< /S /URI /URI (https://example.org/a) >>", tip: "https://example.org/a",
                 handed: ["https://example.org/a"]},
                {tag: "mail, after the question", action: "<< /S /URI /URI (mailto:x@example.org) >>",
                 tip: "mailto:x@example.org", asked: true, handed: ["mailto:x@example.org"]},
                {tag: "another file, refused", action: "<< /S /GoToR /F (other.pdf) /D [0 /Fit] >>",
                 tip: "file:other.pdf#page=1", handed: []},
                {tag: "a launcher, refused", action: "<< /S /Launch /F (run.desktop) >>",
                 tip: "file:run.desktop", handed: []},
            ]
        }

        // A click on an address hands it to the window's rule and leaves the
        // view where it was.
        function test_address(data) {
            const win = windowOn(harness.writeLinkPdf("address.pdf", [data.action]))
            const view = win.view
            const at = linkPoint(view, 0, Qt.rect(20, 20, 200, 20))
            mouseMove(view, at.x, at.y)
            tryCompare(view, "hoverLink", data.tip)
            compare(findChild(win, "infoLine").text, data.tip)
            const question = findChild(win, "questionDialog")
            mouseClick(view, at.x, at.y)
            compare(view.canGoBack, false)
            compare(question.visible, !!data.asked)
            if (data.asked) {
                compare(harness.takeHandedUrls(), [])
                compare(question.title, "이 링크를 여시겠습니까?")
                const address = findChild(question, "subtitleText")
                compare(address.text, data.tip)
                compare(address.textFormat, Text.PlainText)
                mouseClick(findChild(question, "okButton"))
            }
            compare(harness.takeHandedUrls(), data.handed)
            const toast = findChild(win.contentItem.parent, "toast")
            if (data.handed.length === 0)
                compare(toast.message, "열 수 없는 링크입니다: " + data.tip)
            else
                compare(toast.shown, false)
        }

        function test_noFollowing_data() {
            return [
                {tag: "a script leads nowhere", action: "<< /S /JavaScript /JS (app.alert(1)) >>", tool: "select"},
                {tag: "no page past the last", action: "<< /S /Named /N /NextPage >>", tool: "select", pages: 1},
                {tag: "the hand tool only pans", action: "<< /S /URI /URI (https://example.org/a) >>", tool: "hand"},
            ]
        }

        // No hand, no tip and no click where a link leads nowhere, or with a
        // tool other than select. The pointer comes from a web link below
        // it, so the tip seen going shows the move was handled.
        function test_noFollowing(data) {
            const win = windowOn(harness.writeLinkPdf("nowhere.pdf", [data.action,
                "<< /S /URI /URI (https://example.org/b) >>"], data.pages ? data.pages : 2))
            const view = win.view
            const probe = linkPoint(view, 0, Qt.rect(20, 50, 200, 20))
            mouseMove(view, probe.x, probe.y)
            tryCompare(view, "hoverLink", "https://example.org/b")
            win.tool = data.tool
            tryCompare(view, "tool", data.tool)
            const at = linkPoint(view, 0, Qt.rect(20, 20, 200, 20))
            mouseMove(view, at.x, at.y)
            tryCompare(view, "hoverLink", "")
            waitForRendering(view)
            compare(view.hoverLink, "")
            verify(harness.cursorShape(view) !== Qt.PointingHandCursor)
            mouseClick(view, at.x, at.y)
            compare(view.canGoBack, false)
            compare(view.currentPage, 0)
            compare(harness.takeHandedUrls(), [])
        }

        // The tip goes when the pointer leaves the link, and the status line
        // shows the file's size again.
        function test_tipLeavesWithThePointer() {
            const win = windowOn(harness.writeLinkPdf("leave.pdf", ["<< /S /URI /URI (https://example.org/a) >>"]))
            const view = win.view
            const at = linkPoint(view, 0, Qt.rect(20, 20, 200, 20))
            const line = findChild(win, "infoLine")
            const size = line.text
            mouseMove(view, at.x, at.y)
            tryCompare(line, "text", "https://example.org/a")
            const off = view.pageRectToView(0, Qt.rect(20, 200, 1, 1))
            mouseMove(view, off.x, off.y)
            tryCompare(view, "hoverLink", "")
            compare(line.text, size)
            verify(!Qt.colorEqual(line.color, Theme.accent))
        }
    }
}

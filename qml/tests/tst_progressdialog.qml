import QtQuick
import QtTest
import Kestrel

// The progress dialog of App.tools and the window's answers to the tools'
// signals, in the real window. No job runs in this file, so the tools stay
// idle (no status, nothing done); the ends of jobs are the tools' own
// signals, sent here as a job would send them.
Item {
    id: root

    width: 400
    height: 300

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "ProgressDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            harness.takeHandedUrls()
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            tryVerify(() => win.lazyReady)
            return win
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function dialogOf(win) {
            const found = findChild(win, "progressDialog")
            verify(found)
            return found
        }

        function openDialog(win) {
            const dialog = dialogOf(win)
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        // Idle tools: the fallback title, a sliver of bar and 0 %; neither
        // Escape, a click beside it nor its own "취소" closes it.
        function test_idleFrame() {
            const win = makeWindow()
            const dialog = openDialog(win)
            compare(App.tools.status, "")
            compare(dialog.title, "처리 중")
            compare(dialog.subtitle, "다른 문서는 계속 볼 수 있습니다.")
            compare(dialog.iconName, "loader-circle")
            compare(dialog.modal, false)
            const track = findChild(dialog.contentItem, "progressTrack")
            const fill = findChild(dialog.contentItem, "progressFill")
            tryVerify(() => track.width > 0)
            compare(track.height, 6)
            // The fill follows the track's width through its animation.
            tryVerify(() => Math.abs(fill.width - track.width * 0.02) < 0.5)
            compare(findChild(dialog.contentItem, "progressPercent").text, "0%")
            compare(track.Accessible.role, Accessible.ProgressBar)

            keyClick(Qt.Key_Escape)
            mouseClick(win.contentItem, 5, 5)
            const cancel = findChild(dialog.contentItem, "progressCancelButton")
            compare(cancel.text, "취소")
            mouseClick(cancel)
            wait(50)
            verify(dialog.visible)
            dialog.close()
        }

        // While a job runs the window stays usable, as the subtitle says:
        // Ctrl+Tab and a click on a tab change the document; the card stays.
        function test_otherDocumentsStayReachable() {
            const win = makeWindow()
            verify(App.openPath(harness.writeNumberedPdf("first.pdf", 2)))
            verify(App.openPath(harness.writeNumberedPdf("second.pdf", 2)))
            tryCompare(App, "currentIndex", 1)
            const dialog = openDialog(win)
            win.requestActivate()
            tryVerify(() => win.active)
            keySequence("Ctrl+Tab")
            tryCompare(App, "currentIndex", 0)
            const strip = findChild(win.contentItem, "tabStrip")
            let second = null
            tryVerify(() => (second = strip.itemAtIndex(1)) !== null && second.width > 0)
            mouseClick(second)
            tryCompare(App, "currentIndex", 1)
            verify(dialog.visible)
            dialog.close()
        }

        // Asked for while nothing runs (a request the tools refused at
        // once), the dialog would wait for an end that never comes: it
        // stays shut.
        function test_nothingToFollow() {
            const win = makeWindow()
            verify(!App.tools.busy)
            win.showToolProgress()
            wait(50)
            verify(!dialogOf(win).visible)
        }

        function test_finished_data() {
            const dir = harness.freshPath("out")
            return [
                {tag: "a PDF opens as a tab", ok: true, output: "merged.pdf", action: "열기", opens: "tab"},
                {tag: "a workbook goes to its program", ok: true, output: dir + "/tables.xlsx", action: "열기",
                 handed: App.fileUrl(dir + "/tables.xlsx").toString()},
                {tag: "slides go to their program", ok: true, output: dir + "/slides.pptx", action: "열기",
                 handed: App.fileUrl(dir + "/slides.pptx").toString()},
                {tag: "a page pattern shows its folder", ok: true, output: dir + "/page_%d.png", action: "폴더 열기",
                 handed: App.fileUrl(dir).toString()},
                {tag: "a folder shows where it is", ok: true, output: dir, action: "폴더 열기",
                 handed: App.fileUrl(dir.substring(0, dir.lastIndexOf("/"))).toString()},
                {tag: "capitals are not a PDF", ok: true, output: dir + "/MERGED.PDF", action: "폴더 열기",
                 handed: App.fileUrl(dir).toString()},
                {tag: "no output", ok: true, output: "", action: ""},
                {tag: "a failure offers nothing", ok: false, output: "merged.pdf", action: ""},
            ]
        }

        // Every end closes the dialog and tells the job's message, with a
        // way to what the job wrote where it succeeded.
        function test_finished(data) {
            const win = makeWindow()
            const dialog = openDialog(win)
            const output = data.output === "merged.pdf" ? harness.writeNumberedPdf("merged.pdf", 2) : data.output
            App.tools.finished(data.ok, "끝난 작업의 말", output)
            tryCompare(dialog, "visible", false)
            const toast = toastOf(win)
            compare(toast.message, "끝난 작업의 말")
            compare(toast.actionText, data.action)
            if (data.action === "") {
                compare(toast.action, null)
                return
            }
            toast.action()
            if (data.opens === "tab") {
                tryCompare(App, "count", 1)
                compare(App.current.filePath, output)
                return
            }
            let handed = []
            tryVerify(() => (handed = handed.concat(harness.takeHandedUrls())).length > 0)
            compare(handed, [data.handed])
        }

        // A job turned away leaves the running one's dialog up and says why.
        function test_busyRejected() {
            const win = makeWindow()
            const dialog = openDialog(win)
            App.tools.busyRejected()
            compare(toastOf(win).message, "다른 작업이 진행 중입니다. 끝난 뒤 다시 시도하세요.")
            compare(toastOf(win).actionText, "")
            verify(dialog.visible)
            dialog.close()
        }
    }
}

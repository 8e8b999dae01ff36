import QtQuick
import QtTest
import Kestrel

// The mode bar, the toast and the update card in the real main window on
// the real App and Updater, with corpus and written files; the update
// answers come from a loopback server.
Item {
    id: root

    width: 400
    height: 300

    readonly property string fileA: harness.corpusFile("pdf20examples/Simple_PDF_2.0_file.pdf")

    Component {
        id: mainWindow

        Main {}
    }

    SignalSpy {
        id: updateFinished

        target: Updater
        signalName: "finished"
    }

    KestrelTestCase {
        name: "Chrome"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.setSetting("updateDismissed", "")
            App.setSetting("checkUpdates", true)
            updateFinished.clear()
        }

        // A shown window on a copy of a corpus file, its view laid out.
        function openWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(harness.copyFile(root.fileA, "chrome.pdf")))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            // The mode bar shown with the document is laid out below the
            // title bar by the next polish; clicks wait for it.
            const more = findChild(win, "moreButton")
            tryVerify(() => more.mapToItem(null, 0, 0).y >= findChild(win, "tabStrip").parent.height)
            return win
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function timerOf(win) {
            return findChild(toastOf(win), "toastTimer")
        }

        // ---- Mode bar

        // A PDF just opened cannot be saved until changed; a rotation names
        // itself in undo's tip, and undo reverts it with its toast.
        function test_modeBarFollowsEdits() {
            const win = openWindow()
            const save = findChild(win, "saveButton")
            const undo = findChild(win, "undoButton")
            verify(!save.enabled)
            verify(!undo.enabled)
            compare(undo.tip, "실행 취소")
            verify(win.doc.pages.rotatePages([0], 90))
            verify(save.enabled)
            verify(undo.enabled)
            compare(undo.tip, "실행 취소: 페이지 회전")
            mouseClick(undo)
            verify(!win.doc.canUndo)
            verify(findChild(win, "redoButton").enabled)
            compare(toastOf(win).message, "실행 취소")
            compare(undo.tip, "실행 취소")
        }

        function test_modeButtonsSetTheMode() {
            const win = openWindow()
            // The mode buttons sit in the bar's row, beside the actions' group.
            const bar = findChild(win, "moreButton").parent.parent
            win.tool = "highlight"
            mouseClick(findChild(bar, "mode_comment"))
            compare(win.mode, "comment")
            compare(win.tool, "highlight")
            mouseClick(findChild(bar, "mode_pages"))
            compare(win.mode, "pages")
            compare(win.tool, "select")
            // A change made elsewhere moves the underline too.
            win.setMode("tools")
            const tools = findChild(bar, "mode_tools")
            tryCompare(findChild(tools, "underline"), "width", tools.width - 18)
            tryCompare(findChild(findChild(bar, "mode_pages"), "underline"), "width", 0)
        }

        // The path is handed over exactly as the document holds it.
        function test_copyPathConfirms() {
            const win = openWindow()
            const more = findChild(win, "moreButton")
            mouseClick(more)
            const menu = findChild(win, "fileMenu")
            tryCompare(menu, "opened", true)
            let item = null
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).objectName === "copyPathItem")
                    item = menu.itemAt(i)
            }
            verify(item && item.enabled)
            mouseClick(item)
            tryCompare(toastOf(win), "message", "경로를 복사했습니다")
            compare(toastOf(win).actionText, "")
        }

        // ---- Toast

        function test_toastTimesAndPlace() {
            const win = openWindow()
            const toast = toastOf(win)
            // Over the window's dialogs and menus, in their layer.
            verify(String(toast.parent).startsWith("QQuickOverlay"))
            compare(toast.parent.parent, win.contentItem.parent)
            compare(toast.z, 1000)
            const height = toast.parent.height
            tryCompare(toast, "y", height - 80)
            win.toast("짧은 알림")
            compare(timerOf(win).interval, 2600)
            verify(timerOf(win).running)
            verify(!findChild(toast, "toastAction").visible)
            tryCompare(toast, "y", height - 100)
            win.toast("되돌릴 수 있는 알림", "되돌리기", () => {})
            compare(timerOf(win).interval, 5000)
            compare(toast.message, "되돌릴 수 있는 알림")
            verify(findChild(toast, "toastAction").visible)
            compare(toast.width, findChild(toast, "toastAction").parent.implicitWidth + 32)
            // Hovering holds it; leaving gives the full interval again.
            mouseMove(toast, 4, 4)
            tryVerify(() => !timerOf(win).running)
            mouseMove(win.contentItem, 2, 2)
            tryVerify(() => timerOf(win).running)
            compare(timerOf(win).interval, 5000)
            toast.shown = false
            tryCompare(toast, "visible", false)
            tryCompare(toast, "y", height - 80)
        }

        // The action hides the toast first, so a toast the action shows stays.
        function test_actionHidesBeforeItRuns() {
            const win = openWindow()
            let shownDuringAction = true
            win.toast("첫째", "열기", () => {
                shownDuringAction = toastOf(win).shown
                win.toast("둘째")
            })
            const action = findChild(toastOf(win), "toastAction")
            tryVerify(() => action.width > 0 && toastOf(win).opacity === 1)
            mouseClick(action)
            verify(!shownDuringAction)
            verify(toastOf(win).shown)
            compare(toastOf(win).message, "둘째")
            compare(timerOf(win).interval, 2600)
        }

        function test_undoFromTheToast_data() {
            return [
                { tag: "announced step", newer: false, message: "실행 취소", steps: 0 },
                { tag: "after a newer edit", newer: true, message: "그 뒤에 다른 편집이 있어 되돌리지 않았습니다",
                  steps: 2 },
            ]
        }

        // "되돌리기" undoes the step it announced and never a newer one.
        function test_undoFromTheToast(data) {
            const win = openWindow()
            const doc = win.doc
            verify(doc.pages.rotatePages([0], 90))
            win.toast("페이지를 회전했습니다", "되돌리기", win.undoAction())
            const action = findChild(toastOf(win), "toastAction")
            tryVerify(() => action.width > 0 && toastOf(win).opacity === 1)
            if (data.newer)
                verify(doc.pages.rotatePages([0], 90))
            const before = doc.undoPosition()
            mouseClick(action)
            if (data.newer) {
                compare(doc.undoPosition(), before)
                compare(toastOf(win).message, data.message)
                verify(toastOf(win).shown)
            } else {
                verify(!doc.canUndo)
            }
        }

        // ---- Update card

        function answer(fields) {
            harness.serveUpdate(JSON.stringify(Object.assign({ latestVersion: "2.0.0", notes: "" }, fields)))
        }

        function check(manual) {
            const count = updateFinished.count
            Updater.check(manual)
            tryCompare(updateFinished, "count", count + 1, 15000)
        }

        function cardOf(win) {
            return findChild(win, "updateBanner")
        }

        function test_cardShowRule_data() {
            return [
                { tag: "automatic, new", manual: false, available: true, later: false, dismissed: "", shown: true },
                { tag: "manual", manual: true, available: true, later: false, dismissed: "", shown: false },
                { tag: "not available", manual: false, available: false, later: false, dismissed: "", shown: false },
                { tag: "later", manual: false, available: true, later: true, dismissed: "", shown: false },
                { tag: "skipped", manual: false, available: true, later: false, dismissed: "2.0.0-rc", shown: true },
                { tag: "skipped same", manual: false, available: true, later: false, dismissed: "2.0.0", shown: false },
                { tag: "case differs", manual: false, available: true, later: false, dismissed: "2.0.0-RC",
                  version: "2.0.0-rc", shown: true },
            ]
        }

        function test_cardShowRule(data) {
            const win = openWindow()
            const card = cardOf(win)
            card.later = data.later
            App.setSetting("updateDismissed", data.dismissed)
            answer({ latestVersion: data.version ? data.version : "2.0.0", updateAvailable: data.available })
            check(data.manual)
            compare(card.shown, data.shown)
            if (data.shown)
                tryCompare(card, "opacity", 1)
            else
                compare(card.visible, false)
        }

        // A failed check shows nothing: the card reports no error, and the
        // answer held from the check before offered no update.
        function test_failedCheckShowsNothing() {
            const win = openWindow()
            answer({ updateAvailable: false })
            check(false)
            harness.serveUpdate("not json")
            check(false)
            verify(Updater.error !== "")
            verify(!cardOf(win).shown)
        }

        function test_cardControls() {
            const win = openWindow()
            const card = cardOf(win)
            answer({ updateAvailable: true })

            check(false)
            verify(card.shown)
            tryCompare(card, "opacity", 1)
            mouseClick(findChild(card, "updateBannerSkip"))
            verify(!card.shown)
            compare(App.setting("updateDismissed", ""), "2.0.0")
            verify(!card.later)
            check(false)
            verify(!card.shown)

            App.setSetting("updateDismissed", "")
            check(false)
            tryCompare(card, "opacity", 1)
            mouseClick(findChild(card, "updateBannerOff"))
            verify(!card.shown)
            compare(String(App.setting("checkUpdates", true)), "false")
            compare(toastOf(win).message, "새 버전 알림을 껐습니다. 설정 > 업데이트에서 다시 켤 수 있습니다.")
            compare(toastOf(win).actionText, "")

            check(false)
            tryCompare(card, "opacity", 1)
            mouseClick(findChild(card, "updateBannerGet"))
            verify(!card.shown)
            verify(!card.later)

            card.show()
            tryCompare(card, "opacity", 1)
            mouseClick(findChild(card, "updateBannerClose"))
            verify(!card.shown)
            verify(card.later)
            check(false)
            verify(!card.shown)
            // Shown on request whatever the rule says.
            card.show()
            verify(card.shown)
        }

        function test_cardPlacedAboveTheStatusBar() {
            const win = openWindow()
            const card = cardOf(win)
            compare(card.width, 340)
            compare(card.z, 900)
            compare(card.x + card.width, win.contentItem.width - 18)
            compare(card.y + card.height, win.contentItem.height - 48)
            for (const name of ["updateBannerSkip", "updateBannerOff", "updateBannerGet", "updateBannerClose"])
                verify(findChild(card, name).Accessible.name !== "", name)
        }

        // Version and notes come from the network: shown as written, and no
        // picture they name is fetched.
        function test_cardShowsNetworkTextPlainly() {
            const port = harness.startWebServer()
            verify(port > 0)
            const win = openWindow()
            const card = cardOf(win)
            const notes = "<img src=\"http://127.0.0.1:" + port + "/x.png\"> <b>굵게</b>"
            answer({ latestVersion: "<b>x</b>", notes: notes, updateAvailable: true })
            check(false)
            tryCompare(card, "opacity", 1)
            const title = findChild(card, "updateBannerTitle")
            compare(title.text, "새 버전 v<b>x</b>이 나왔습니다")
            compare(title.textFormat, Text.PlainText)
            const shownNotes = findChild(card, "updateBannerNotes")
            compare(shownNotes.text, notes)
            compare(shownNotes.textFormat, Text.PlainText)
            verify(shownNotes.visible)
            laidOut(card)
            // Time for a fetch the text would start, were it read as markup.
            wait(300)
            verify(harness.webServerLog().indexOf("GET") < 0, harness.webServerLog())
        }

        // Ten lines of notes show as three; no notes take no room.
        function test_cardNotesRows() {
            const win = openWindow()
            const card = cardOf(win)
            const lines = []
            for (let i = 1; i <= 10; ++i)
                lines.push("줄 " + i)
            answer({ notes: lines.join("\n"), updateAvailable: true })
            check(false)
            const notes = findChild(card, "updateBannerNotes")
            tryCompare(card, "opacity", 1)
            compare(notes.lineCount, 3)
            verify(notes.truncated)
            const tall = card.height
            answer({ notes: "", updateAvailable: true })
            check(false)
            verify(!notes.visible)
            // The card's column lays itself out again at its next polish.
            tryVerify(() => card.height < tall)
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// The offer of the natural voice in the real main window, against a
// loopback server of the test's own serving the pack's two archives (the
// engine's holding the tests' sine voice): the first start of reading asks,
// declining reads with the system voice where it was asked, "받기" shows the
// download and its end installs, toasts and reads in the natural voice;
// Escape cancels a download, a failure offers "다시 받기", an offer from the
// settings never reads.
Item {
    id: root

    width: 400
    height: 300

    readonly property string paper: harness.corpusFile("pdfjs/tracemonkey.pdf")

    // Where the reading started: the first place it reported. Read as it
    // comes, since at the tests' speed the first sentence may be over
    // before a poll would see it.
    property var firstHeard: null

    Connections {
        target: App.reader

        function onPositionChanged() {
            if (root.firstHeard === null && App.reader.page >= 0)
                root.firstHeard = {page: App.reader.page, sentence: App.reader.sentence}
        }
    }

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "VoiceOffer"
        when: windowShown

        function initTestCase() {
            harness.setReadingTimeScale(25)
        }

        function init() {
            failOnWarning(/.?/)
            harness.removeSetting("voiceOffered")
            harness.removeSetting("readEngine")
            root.firstHeard = null
        }

        function cleanup() {
            App.reader.stop()
            App.reader.pack.cancel()
            while (App.count > 0)
                App.closeDocument(0, true)
            harness.removeVoicePack()
            harness.forgetVoiceServer()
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

        // A window with the paper open, its pack served in `mode`.
        function ready(mode) {
            verify(harness.serveVoicePack(mode))
            verify(App.reader.pack.available)
            const win = makeWindow()
            verify(App.openPath(root.paper))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            tryVerify(() => App.reader.pack.known)
            verify(!App.reader.pack.installed)
            return win
        }

        function part(win, name) {
            const found = findChild(win.voiceDialog, name)
            verify(found, name)
            return found
        }

        function toast(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function offered(win) {
            tryVerify(() => win.voiceDialog !== null && win.voiceDialog.opened)
            verify(!App.reader.active)
        }

        // F9 asks first; declining stores the answer and reads with the
        // system voice from the page and point asked. Asked once: the next
        // start reads at once.
        function test_declineReadsWhereAsked() {
            const win = ready("ranges")
            keyClick(Qt.Key_F9)
            offered(win)
            compare(win.voiceDialog.title, "더 자연스러운 AI 음성으로 읽을까요?")
            compare(part(win, "voiceSize").text,
                    "받는 크기 약 " + Math.round(App.reader.pack.downloadBytes / 1048576) + "MB · 문서 내용은 밖으로 나가지 않습니다")
            verify(!part(win, "voiceProgress").visible)
            // No recording of the natural voice ships here: no button that
            // would play nothing.
            verify(!part(win, "voiceSample").visible)
            mouseClick(part(win, "voiceDecline"))
            tryVerify(() => !win.voiceDialog.visible)
            compare(harness.storedSetting("voiceOffered"), "true")
            verify(App.reader.active)
            tryVerify(() => root.firstHeard !== null, 10000)
            compare(root.firstHeard.page, 0)
            App.reader.stop()
            root.firstHeard = null

            // The page menu's start, at a point of page 3, asked again with
            // the answer forgotten: the read starts there.
            harness.removeSetting("voiceOffered")
            const sentences = harness.sentences(win.doc, 2)
            const target = sentences.findIndex((s, i) => i >= 3 && s.box.height < 40)
            verify(target > 0)
            const box = sentences[target].box
            win.startReading(2, Qt.point(box.x + 2, box.y + box.height / 2))
            offered(win)
            compare(win.pendingRead.page, 2)
            mouseClick(part(win, "voiceDecline"))
            tryVerify(() => root.firstHeard !== null, 10000)
            compare(root.firstHeard, {page: 2, sentence: target})
            compare(win.pendingRead, null)
            App.reader.stop()

            tryVerify(() => !win.voiceDialog.visible)
            keyClick(Qt.Key_F9)
            verify(App.reader.active)
            verify(!win.voiceDialog.opened)
            compare(harness.voiceServerLog(), [])
        }

        // "받기": the bar and "받는 중 …" while it runs; the end closes the
        // offer, toasts and reads with the natural voice.
        function test_downloadInstallsAndReads() {
            const win = ready("ranges")
            keyClick(Qt.Key_F9)
            offered(win)
            const statuses = []
            const record = () => statuses.push(App.reader.pack.status)
            App.reader.pack.progressChanged.connect(record)
            mouseClick(part(win, "voiceDownload"))
            verify(App.reader.pack.busy)
            verify(part(win, "voiceProgress").visible)
            verify(!part(win, "voiceDownload").enabled)
            compare(part(win, "voiceDecline").text, "취소")
            compare(harness.storedSetting("voiceOffered"), "true")
            tryVerify(() => !win.voiceDialog.visible, 20000)
            App.reader.pack.progressChanged.disconnect(record)
            verify(statuses.some(s => /^받는 중 \d+ \/ \d+ MB$/.test(s)), JSON.stringify(statuses))
            compare(statuses[statuses.length - 1], "설치를 마쳤습니다")
            verify(App.reader.pack.installed)
            compare(toast(win).message, "AI 음성을 설치했습니다")
            verify(App.reader.active)
            compare(App.reader.engine, "ai")
            tryVerify(() => harness.sineVoiceLog().indexOf("generate tts=1") >= 0, 10000)
            compare(harness.voiceServerLog().length, 2)
        }

        // Escape during the download closes the offer, "취소" keeps it open;
        // either ends the transfer (the server sees the connection go), and
        // the offer then starts over from "받기".
        function test_cancelEndsTheDownload_data() {
            return [{tag: "Escape"}, {tag: "취소"}]
        }

        function test_cancelEndsTheDownload(data) {
            const win = ready("stall")
            keyClick(Qt.Key_F9)
            offered(win)
            mouseClick(part(win, "voiceDownload"))
            tryVerify(() => App.reader.pack.status.indexOf("받는 중") === 0, 10000)
            if (data.tag === "Escape") {
                keyClick(Qt.Key_Escape)
                tryVerify(() => !win.voiceDialog.visible)
            } else {
                compare(part(win, "voiceDecline").text, "취소")
                mouseClick(part(win, "voiceDecline"))
                verify(win.voiceDialog.opened)
            }
            verify(!App.reader.pack.busy)
            tryVerify(() => harness.voiceServerAborted() > 0)
            verify(!App.reader.active)
            compare(harness.storedSetting("voiceOffered"), "true")

            if (data.tag === "Escape") {
                win.offerVoice(true)
                offered(win)
            }
            verify(!part(win, "voiceProgress").visible)
            compare(part(win, "voiceDownload").text, "받기")
            verify(part(win, "voiceDownload").enabled)
            compare(part(win, "voiceDecline").text, "기본 음성으로 읽기")
        }

        // A refused download keeps the offer open with its reason in the
        // danger colour; "다시 받기" then installs.
        function test_failureOffersAgain() {
            const win = ready("unavailable")
            keyClick(Qt.Key_F9)
            offered(win)
            mouseClick(part(win, "voiceDownload"))
            tryVerify(() => App.reader.pack.error !== "", 20000)
            verify(win.voiceDialog.opened)
            const status = part(win, "voiceStatus")
            verify(status.visible)
            compare(status.text, App.reader.pack.error)
            verify(Qt.colorEqual(status.color, Theme.danger))
            compare(part(win, "voiceDownload").text, "다시 받기")
            compare(part(win, "voiceDecline").text, "기본 음성으로 읽기")
            verify(!App.reader.active)

            verify(harness.serveVoicePack("ranges"))
            mouseClick(part(win, "voiceDownload"))
            tryVerify(() => !win.voiceDialog.visible, 20000)
            verify(App.reader.pack.installed)
            verify(App.reader.active)
        }

        // Offered from the settings: declining and installing both leave
        // reading alone; the toast still tells the installation.
        function test_offerFromSettingsNeverReads() {
            const win = ready("ranges")
            win.showSettings()
            const settings = win.settingsDialog
            tryVerify(() => settings.opened)
            const engine = findChild(settings, "readEngineBox")
            compare(engine.count, 2)
            compare(engine.displayText, "시스템 기본 음성")
            engine.activated(0)
            tryVerify(() => !settings.visible)
            offered(win)
            compare(engine.currentIndex, 1)
            verify(!win.voiceDialog.readAfter)
            mouseClick(part(win, "voiceDecline"))
            tryVerify(() => !win.voiceDialog.visible)
            wait(50)
            verify(!App.reader.active)

            win.showSettings()
            tryVerify(() => settings.opened)
            // (The row lies below the fold of a window this high.)
            compare(findChild(settings, "voicePackButton").text, "받기")
            findChild(settings, "voicePackButton").clicked()
            tryVerify(() => !settings.visible)
            offered(win)
            mouseClick(part(win, "voiceDownload"))
            tryVerify(() => !win.voiceDialog.visible, 20000)
            compare(toast(win).message, "AI 음성을 설치했습니다")
            verify(App.reader.pack.installed)
            wait(50)
            verify(!App.reader.active)
        }

        // A run that ends while the offer is closed (started from elsewhere)
        // neither toasts nor reads.
        function test_installEndingUnseenIsQuiet() {
            const win = ready("ranges")
            App.reader.pack.install()
            tryVerify(() => App.reader.pack.installed, 20000)
            wait(50)
            verify(toast(win) === null || toast(win).message !== "AI 음성을 설치했습니다")
            verify(!App.reader.active)
        }
    }
}

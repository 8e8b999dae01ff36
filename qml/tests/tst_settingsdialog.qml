import QtQuick
import QtTest
import Kestrel

// The settings dialog on the real App and Updater: each row written and
// read back (the store read by python's configparser), the update rows
// against a loopback server.
Item {
    id: root

    property SettingsDialog dialog: null

    width: 900
    height: 1400

    Component {
        id: dialogComponent

        SettingsDialog {}
    }

    Component {
        id: mainWindow

        Main {}
    }

    SignalSpy {
        id: updateFinished

        target: Updater
        signalName: "finished"
    }

    SignalSpy {
        id: voiceOffer

        target: root.dialog
        signalName: "voiceOfferRequested"
    }

    SignalSpy {
        id: defaultAppChanged

        target: App
        signalName: "defaultAppChanged"
    }

    KestrelTestCase {
        name: "SettingsDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            harness.forgetUpdateServer()
            for (const key of ["updateDismissed", "lastUpdateCheck", "checkUpdates", "updateIntervalDays",
                               "startDarkPages", "signName", "eraseFill", "stampClearBackground", "readEngine", "readVoice"])
                harness.removeSetting(key)
            root.dialog = createTemporaryObject(dialogComponent, root)
        }

        function cleanup() {
            App.reader.stop()
            harness.removeVoicePack()
            harness.forgetVoiceServer()
            App.language = "ko"
            App.themeMode = "system"
            harness.forgetUpdateServer()
        }

        function part(name) {
            const found = findChild(root.dialog.contentItem, name)
            verify(found, name)
            return found
        }

        function show() {
            root.dialog.open()
            tryCompare(root.dialog, "opened", true)
        }

        function reopen() {
            root.dialog.close()
            tryCompare(root.dialog, "visible", false)
            show()
        }

        // Picks a row of a box as the user does, through its list.
        function pick(box, index) {
            box.popup.open()
            tryCompare(box.popup, "opened", true)
            const list = box.popup.contentItem
            tryVerify(() => list.itemAtIndex(index) !== null)
            mouseClick(list.itemAtIndex(index))
            tryCompare(box.popup, "visible", false)
        }

        // The store's General section as configparser reads it.
        function stored() {
            const script = "import configparser, json, sys\n"
                         + "c = configparser.ConfigParser(interpolation=None)\n"
                         + "c.optionxform = str\n"
                         + "c.read(sys.argv[1], encoding='utf-8')\n"
                         + "print(json.dumps(dict(c['General']) if 'General' in c else {}))\n"
            return JSON.parse(harness.runTool("python3", ["-c", script, harness.settingsFile()]))
        }

        function answer(fields, delayMs) {
            harness.serveUpdate(JSON.stringify(Object.assign({ latestVersion: "99.0.0", notes: "" }, fields)),
                                delayMs || 0)
        }

        // Runs a check from the button and waits for its end. The button is
        // clicked once its row has been laid out after the last change, and
        // the click must have started the check.
        function check(button) {
            const count = updateFinished.count
            tryVerify(() => button.enabled && button.visible)
            laidOut(root.dialog.contentItem)
            mouseClick(button)
            verify(Updater.checking || updateFinished.count > count, "the click started no check")
            tryCompare(updateFinished, "count", count + 1, 15000)
        }

        function test_frame() {
            show()
            compare(root.dialog.title, "설정")
            compare(root.dialog.iconName, "settings")
            compare(root.dialog.dialogWidth, 480)
            compare(part("closeButton").Accessible.name, "닫기")
            compare(part("aboutButton").Accessible.name, "Kestrel 정보")
            compare(part("languageBox").Accessible.name, "언어 · Language")
            compare(part("signNameField").Accessible.name, "서명 이름")
            // No maker site: no link button.
            verify(!part("makerButton").visible)
            mouseClick(part("closeButton"))
            tryCompare(root.dialog, "visible", false)
        }

        // In the window of a 1280x800 screen every label of the dialog shows
        // whole, with the update rows and the skipped version showing, in
        // Korean and in the longer English: the switches' labels wrap and
        // the eraser's long choices get the whole width.
        function test_labelsWhole_data() {
            return [{tag: "ko", language: "ko"}, {tag: "en", language: "en"}]
        }

        function test_labelsWhole(data) {
            answer({})
            App.setSetting("updateDismissed", "2.0.0")
            App.setSetting("eraseFill", "auto")
            App.language = data.language
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1280
            win.height = 800
            win.visible = true
            tryVerify(() => win.settingsDialog !== null)
            win.showSettings()
            const dialog = win.settingsDialog
            tryCompare(dialog, "opened", true)
            verify(findChild(dialog.contentItem, "skippedUpdateRow").visible)
            laidOut(dialog.contentItem)
            compare(cutLabels(dialog.contentItem), [])
        }

        function test_theme_data() {
            return [{ tag: "light", mode: "light" }, { tag: "dark", mode: "dark" }, { tag: "system", mode: "system" }]
        }

        function test_theme(data) {
            App.themeMode = data.mode === "system" ? "dark" : "system"
            show()
            mouseClick(part("theme_" + data.mode))
            compare(App.themeMode, data.mode)
            for (const mode of ["system", "light", "dark"])
                compare(part("theme_" + mode).checked, mode === data.mode, mode)
            compare(stored().theme, data.mode)
        }

        // English retranslates the open dialog; the box keeps showing it.
        function test_languageRetranslatesWhileOpen() {
            show()
            const box = part("languageBox")
            compare(box.currentIndex, 1)
            pick(box, 2)
            compare(App.language, "en")
            compare(root.dialog.title, "Settings")
            compare(box.currentIndex, 2)
            compare(box.displayText, "English")
            compare(part("theme_light").text, "Light")
            compare(stored().language, "en")
            pick(box, 0)
            compare(App.language, "auto")
            compare(box.currentIndex, 0)
        }

        function test_zoomMode() {
            App.defaultZoomMode = 1
            show()
            const box = part("zoomModeBox")
            compare(box.currentIndex, 1)
            pick(box, 2)
            compare(App.defaultZoomMode, 2)
            compare(stored().zoomMode, "2")
            App.defaultZoomMode = 0
            compare(box.currentIndex, 0)
            App.defaultZoomMode = 1
        }

        // A retranslation makes each box's list anew; every box keeps
        // showing the stored choice in the language of the moment (the
        // language box the language chosen).
        function test_boxesKeepTheirChoiceAcrossLanguages_data() {
            return [
                { tag: "language", box: "languageBox", setup: () => {},
                  shown: { en: "English", ja: "日本語", ko: "한국어" }, index: { en: 2, ja: 3, ko: 1 } },
                { tag: "opening zoom", box: "zoomModeBox", setup: () => { App.defaultZoomMode = 2 },
                  shown: { en: "Fit page", ja: "ページに合わせる", ko: "페이지에 맞추기" }, index: { en: 2, ja: 2, ko: 2 } },
                { tag: "check interval", box: "updateIntervalBox", setup: () => App.setSetting("updateIntervalDays", 7),
                  shown: { en: "Once a week", ja: "1 週間に 1 回", ko: "일주일에 한 번" }, index: { en: 2, ja: 2, ko: 2 } }
            ]
        }

        function test_boxesKeepTheirChoiceAcrossLanguages(data) {
            data.setup()
            show()
            const box = part(data.box)
            for (const language of ["en", "ja", "ko"]) {
                App.language = language
                compare(box.currentIndex, data.index[language], language)
                compare(box.displayText, data.shown[language], language)
            }
            App.defaultZoomMode = 1
        }

        // The default is set through xdg-mime, without a question.
        function test_defaultProgram() {
            show()
            if (App.defaultPdfApp)
                skip("the run's XDG folders already name the program")
            compare(part("defaultAppText").text, "지금은 PDF 파일이 다른 프로그램으로 열립니다.")
            const count = defaultAppChanged.count
            mouseClick(part("defaultAppButton"))
            tryCompare(defaultAppChanged, "count", count + 1, 10000)
            verify(App.defaultPdfApp)
            compare(harness.runTool("xdg-mime", ["query", "default", "application/pdf"]).trim(), "kestrel.desktop")
            compare(part("defaultAppText").text, "PDF 파일을 두 번 클릭하면 Kestrel로 열립니다.")
            verify(!part("defaultAppButton").visible)
            // Later tests start again from a desktop where another program
            // opens PDF files.
            harness.runTool("xdg-mime", ["default", "another-viewer.desktop", "application/pdf"])
            verify(!App.defaultPdfApp)
        }

        function test_behaviourSwitches() {
            App.restoreSession = true
            App.setSetting("startDarkPages", true)
            show()
            const restore = part("restoreSessionSwitch")
            const dark = part("startDarkPagesSwitch")
            verify(restore.checked)
            verify(dark.checked)
            mouseClick(restore)
            mouseClick(dark)
            verify(!App.restoreSession)
            const values = stored()
            compare(values.restoreSession, "false")
            compare(values.startDarkPages, "false")
            // Read again at the next opening, whoever wrote it.
            App.setSetting("startDarkPages", true)
            reopen()
            verify(dark.checked)
            App.restoreSession = true
        }

        // The switch writes and removes the user's thumbnailer file; another
        // program's file stays, and the switch shows the file in effect.
        function test_thumbnails() {
            show()
            const toggle = part("thumbnailsSwitch")
            verify(App.explorerThumbnailsOffered, "KestrelThumb lies beside the tests")
            verify(toggle.visible)
            compare(toggle.text, "파일 관리자에서 PDF 첫 쪽을 미리보기 그림(썸네일)으로 표시")
            const file = harness.dataHome() + "/thumbnailers/kestrel.thumbnailer"
            verify(!toggle.checked)
            mouseClick(toggle)
            verify(App.explorerThumbnails)
            verify(toggle.checked)
            verify(harness.readText(file).includes("KestrelThumb"), harness.readText(file))
            mouseClick(toggle)
            verify(!toggle.checked)
            compare(harness.readText(file), "")
            verify(!App.fileExists(file))

            const other = "[Thumbnailer Entry]\nTryExec=other\nExec=other %i %o %s\nMimeType=application/pdf;\n"
            verify(harness.writeFileAt(file, other))
            App.explorerThumbnails = false
            compare(harness.readText(file), other)
            verify(!toggle.checked)
            verify(!part("thumbnailsForAllNote").visible)
            harness.removeFile(file)
        }

        function test_withoutServerOnlyTheVersionShows() {
            App.setSetting("lastUpdateCheck", "2025-03-04T09:05:33")
            show()
            for (const name of ["checkUpdatesSwitch", "updateIntervalRow", "updateNote", "checkNowButton",
                                "getUpdateButton"])
                verify(!part(name).visible, name)
            compare(part("updateStatus").text, "지금 버전 v" + App.version)
        }

        function test_lastCheckLine_data() {
            return [
                { tag: "read", stored: "2025-03-04T09:05:33", line: " · 마지막 확인 2025-03-04 09:05" },
                { tag: "empty", stored: "", line: "" },
                { tag: "unreadable", stored: "yesterday", line: "" },
            ]
        }

        function test_lastCheckLine(data) {
            answer({})
            App.setSetting("lastUpdateCheck", data.stored)
            show()
            compare(part("updateStatus").text, "지금 버전 v" + Updater.currentVersion + data.line)
            compare(part("updateStatus").color, Theme.textSecondary)
        }

        function test_updateChecks() {
            harness.setUpdateSite("https://kestrel.test")
            answer({ latestVersion: Updater.currentVersion, updateAvailable: false })
            show()
            const button = part("checkNowButton")
            const status = part("updateStatus")
            verify(button.visible)
            compare(button.text, "지금 확인")
            check(button)
            compare(status.text, "최신 버전을 쓰고 있습니다 (v" + Updater.currentVersion + ")")
            verify(!part("getUpdateButton").visible)

            answer({}, 400)
            laidOut(root.dialog.contentItem)
            mouseClick(button)
            compare(button.text, "확인 중…")
            verify(!button.enabled)
            tryCompare(Updater, "checking", false, 15000)
            compare(status.text, "새 버전 v99.0.0이 나왔습니다")
            verify(part("getUpdateButton").visible)
            // "받기" opens the download page in the browser, nothing more.
            harness.takeHandedUrls()
            mouseClick(part("getUpdateButton"))
            compare(harness.takeHandedUrls(),
                    ["https://kestrel.test/programs/kestrel?from=app&v=" + Updater.currentVersion + "#download"])

            // Nothing answers: the error in the danger colour, the button
            // ready for another try, "받기" kept from the check before.
            harness.closeUpdateServer()
            check(button)
            compare(status.text, "업데이트 서버에 연결하지 못했습니다.")
            compare(status.color, Theme.danger)
            verify(button.enabled)
            verify(part("getUpdateButton").visible)
            // Never reset: the next opening still shows the result.
            reopen()
            compare(status.text, "업데이트 서버에 연결하지 못했습니다.")
        }

        // The switch greys the interval row and changes the note at once;
        // the note names the server's host.
        function test_noticeSwitchAndInterval() {
            answer({})
            App.setSetting("updateIntervalDays", 3)
            show()
            const toggle = part("checkUpdatesSwitch")
            const row = part("updateIntervalRow")
            const box = part("updateIntervalBox")
            verify(toggle.checked)
            verify(row.enabled)
            compare(row.opacity, 1)
            compare(box.currentIndex, 0)
            compare(box.displayText, "프로그램을 켤 때마다")
            verify(part("updateNote").text.startsWith("확인할 때 127.0.0.1에 지금 쓰는 버전 번호만 보냅니다."))
            compare(App.setting("updateIntervalDays", 1), 3)
            pick(box, 2)
            compare(stored().updateIntervalDays, "7")

            mouseClick(toggle)
            verify(!row.enabled)
            compare(row.opacity, 0.5)
            verify(part("updateNote").text.startsWith("127.0.0.1에 접속하지 않습니다."))
            compare(stored().checkUpdates, "false")

            // The update card may turn notices off: the next opening shows it.
            App.setSetting("checkUpdates", true)
            reopen()
            verify(toggle.checked)
        }

        function test_skippedVersion() {
            answer({})
            App.setSetting("updateDismissed", "<b>2.0.0</b>")
            show()
            const row = part("skippedUpdateRow")
            verify(row.visible)
            // Shown as written, markup and all.
            compare(part("skippedText").text, "v<b>2.0.0</b>은 알리지 않도록 건너뛰었습니다.")
            compare(part("skippedText").textFormat, Text.PlainText)
            mouseClick(part("notifyAgainButton"))
            verify(!row.visible)
            compare(App.setting("updateDismissed", "x"), "")
            reopen()
            verify(!row.visible)
        }

        // The eraser's fill: the stored value's row, the first for an unknown
        // one (kept until a row is picked); a pick stores its value.
        function test_eraseFill_data() {
            return [
                { tag: "nothing stored", shown: 0, text: "자동 (배경에 맞춰 고름)", pick: 2, stores: "blend" },
                { tag: "paper", stored: "paper", shown: 1, text: "배경색으로 채우기", pick: 0, stores: "auto" },
                { tag: "unknown value", stored: "stripes", shown: 0, text: "자동 (배경에 맞춰 고름)", pick: 1,
                  stores: "paper" },
            ]
        }

        function test_eraseFill(data) {
            if (data.stored !== undefined)
                App.setSetting("eraseFill", data.stored)
            show()
            const box = part("eraseFillBox")
            compare(box.Accessible.name, "영역 지우기로 지운 자리")
            compare(box.currentIndex, data.shown)
            compare(box.displayText, data.text)
            verify(part("eraseFillNote").text.startsWith("자동: 둘레가 한 가지 색이면"))
            compare(App.setting("eraseFill", "auto"), data.stored !== undefined ? data.stored : "auto")
            pick(box, data.pick)
            compare(stored().eraseFill, data.stores)
            // Written elsewhere meanwhile: the next opening shows it.
            App.setSetting("eraseFill", "paper")
            reopen()
            compare(box.currentIndex, 1)
        }

        // On until turned off; the store keeps what the switch shows, and
        // the next opening reads what another part wrote.
        function test_clearBackground() {
            show()
            const toggle = part("clearBackgroundSetting")
            compare(toggle.text, "도장·서명 사진을 넣을 때 흰 바탕을 투명하게")
            compare(toggle.Accessible.name, "도장·서명 사진을 넣을 때 흰 바탕을 투명하게")
            verify(toggle.checked)
            mouseClick(toggle)
            verify(!toggle.checked)
            compare(stored().stampClearBackground, "false")
            mouseClick(toggle)
            compare(stored().stampClearBackground, "true")
            App.setSetting("stampClearBackground", false)
            reopen()
            verify(!toggle.checked)
        }

        // A stored interval the box does not offer shows its first item and
        // keeps working; the edit count is only shown.
        function test_autosave() {
            App.recovery.enabled = true
            App.recovery.minutes = 7
            App.recovery.edits = 20
            show()
            const toggle = part("autosaveSwitch")
            const row = part("autosaveRow")
            const box = part("autosaveMinutes")
            verify(toggle.checked)
            verify(row.enabled)
            compare(box.count, 6)
            compare(box.currentIndex, 0)
            compare(box.displayText, "1분마다")
            compare(App.recovery.minutes, 7)
            compare(part("autosaveNote").text, "편집을 20번 할 때마다도 백업합니다. 원본 파일은 저장할 때만 바뀝니다.")
            pick(box, 3)
            compare(App.recovery.minutes, 10)
            compare(stored().autosaveMinutes, "10")
            compare(box.displayText, "10분마다")

            mouseClick(toggle)
            verify(!App.recovery.enabled)
            compare(stored().autosave, "false")
            verify(!row.enabled)
            compare(row.opacity, 0.5)
            // Changed elsewhere: the open dialog follows.
            App.recovery.enabled = true
            App.recovery.edits = 1
            verify(toggle.checked)
            verify(row.enabled)
            compare(part("autosaveNote").text, "편집을 1번 할 때마다도 백업합니다. 원본 파일은 저장할 때만 바뀝니다.")
        }

        function test_signName() {
            show()
            const field = part("signNameField")
            compare(field.text, App.userName)
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Return)
            compare(App.setting("signName"), "a")
            compare(stored().signName, "a")
            // The signature dialog may write it: read again at each opening.
            root.dialog.close()
            tryCompare(root.dialog, "visible", false)
            compare(App.setting("signName"), "a")
            App.setSetting("signName", "홍길동")
            show()
            compare(field.text, "홍길동")
        }

        // The reading section: the natural voice is offered only while its
        // pack is installed (looked at again at each opening); choosing it
        // shows the speakers and the preview, which speaks in that voice.
        function test_readAloud() {
            harness.setReadingTimeScale(25)
            show()
            const engine = part("readEngineBox")
            const voice = part("readVoiceBox")
            const preview = part("readPreviewButton")
            compare(engine.count, 1)
            compare(engine.displayText, "시스템 기본 음성")
            verify(!voice.visible)
            verify(!preview.visible)

            verify(harness.installVoicePack())
            reopen()
            tryCompare(engine, "count", 2)
            compare(engine.textAt(0), "AI 음성 (자연스러움)")
            pick(engine, 1)
            compare(App.reader.engine, "system")
            compare(stored().readEngine, "system")
            verify(!voice.visible)
            pick(engine, 0)
            compare(App.reader.engine, "ai")
            compare(stored().readEngine, "ai")
            tryVerify(() => voice.visible && preview.visible)
            compare(voice.count, 10)
            compare(voice.textAt(5), "남성 1")
            pick(voice, 6)
            compare(App.reader.voice, 6)
            compare(stored().readVoice, "6")
            mouseClick(preview)
            verify(App.reader.active)
            tryVerify(() => !App.reader.active, 10000)

            pick(engine, 1)
            compare(App.reader.engine, "system")
            compare(stored().readEngine, "system")
            verify(!voice.visible)
            harness.removeVoicePack()
            tryCompare(engine, "count", 1)
            compare(engine.displayText, "시스템 기본 음성")
            // Nothing to fetch: no line of the pack either.
            verify(!part("voicePackRow").visible)
        }

        // With a pack to fetch, the natural voice is listed before it is
        // installed: picking it, or "받기", closes the dialog for the
        // window's offer and leaves the box on the system voice. Installed,
        // the line tells its size, and "지우기" removes it.
        function test_voicePackLine() {
            verify(harness.serveVoicePack("ranges"))
            voiceOffer.clear()
            App.reader.engine = "ai"
            show()
            const engine = part("readEngineBox")
            const text = part("voicePackText")
            const button = part("voicePackButton")
            compare(engine.count, 2)
            compare(engine.displayText, "시스템 기본 음성")
            verify(part("voicePackRow").visible)
            compare(text.text, "AI 음성은 필요할 때 한 번만 받습니다 (약 "
                    + Math.round(App.reader.pack.downloadBytes / 1048576) + "MB)")
            compare(button.text, "받기")
            pick(engine, 0)
            tryCompare(root.dialog, "visible", false)
            compare(voiceOffer.count, 1)
            compare(engine.currentIndex, 1)
            compare(App.reader.engine, "ai")

            show()
            mouseClick(button)
            tryCompare(root.dialog, "visible", false)
            compare(voiceOffer.count, 2)

            verify(harness.installVoicePack())
            show()
            tryCompare(button, "text", "지우기")
            verify(App.reader.pack.diskBytes > 0)
            compare(text.text, "AI 음성이 설치되어 있습니다 ("
                    + Math.round(App.reader.pack.diskBytes / 1048576) + "MB)")
            compare(engine.displayText, "AI 음성 (자연스러움)")
            mouseClick(button)
            tryVerify(() => !App.reader.pack.installed)
            compare(button.text, "받기")
            compare(engine.displayText, "시스템 기본 음성")
            verify(text.text.indexOf("AI 음성은 필요할 때") === 0)
            compare(voiceOffer.count, 2)
        }
    }
}

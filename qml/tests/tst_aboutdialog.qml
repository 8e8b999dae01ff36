import QtQuick
import QtTest
import Kestrel

// The about dialog on the real App and Updater, the update answers from a
// loopback server.
Item {
    id: root

    property AboutDialog dialog: null

    width: 800
    height: 800

    Component {
        id: dialogComponent

        AboutDialog {}
    }

    SignalSpy {
        id: updateFinished

        target: Updater
        signalName: "finished"
    }

    KestrelTestCase {
        name: "AboutDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            harness.forgetUpdateServer()
            root.dialog = createTemporaryObject(dialogComponent, root)
        }

        function cleanup() {
            App.language = "ko"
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

        function answer(fields, delayMs) {
            harness.serveUpdate(JSON.stringify(Object.assign({ latestVersion: "99.0.0", notes: "" }, fields)),
                                delayMs || 0)
        }

        function finishCheck(manual) {
            const count = updateFinished.count
            Updater.check(manual)
            tryCompare(updateFinished, "count", count + 1, 15000)
        }

        // The version of project() in the top CMakeLists.txt.
        function projectVersion() {
            const text = harness.readText(harness.sourceFile("CMakeLists.txt"))
            const found = /project\(Kestrel VERSION ([0-9.]+)/.exec(text)
            verify(found, "project() names a version")
            return found[1]
        }

        function test_frameAndDescription() {
            show()
            compare(root.dialog.title, "Kestrel " + projectVersion())
            compare(App.version, projectVersion())
            compare(root.dialog.subtitle, "빠르고 가벼운 무료 PDF 편집기")
            compare(root.dialog.iconName, "zap")
            compare(root.dialog.iconTint, Theme.kestrel)
            const text = part("description").text
            verify(text.startsWith("광고, 로그인, 추적이 없는 무료 프로그램입니다.<br><br><b>사용한 외부 구성 요소</b><br>"))
            // Every row of the list beside the licence texts, with its licence.
            const rows = harness.readText(harness.sourceFile("resources/licenses/components.tsv")).split("\n")
                .filter(line => line !== "" && !line.startsWith("#")).map(line => line.split("\t"))
            verify(rows.length >= 10)
            compare(App.components, rows.map(row => row[0] + " (" + row[1] + ")").join(" · "))
            verify(text.includes(App.components))
            compare(part("makerName").text, App.makerName)
            verify(App.makerName !== "")
            // No site: no link.
            verify(!part("makerLink").visible)
            compare(part("okButton").Accessible.name, "확인")
            mouseClick(part("okButton"))
            tryCompare(root.dialog, "visible", false)
        }

        function test_englishTitleKeepsTheName() {
            App.language = "en"
            show()
            compare(root.dialog.title, "Kestrel " + App.version)
            compare(root.dialog.subtitle, "A fast, light, free PDF editor")
            verify(part("description").text.includes(App.components))
        }

        // Without an update server there is no check to offer.
        function test_withoutServer() {
            show()
            compare(part("updateStatus").text, "현재 버전 v" + Updater.currentVersion)
            verify(!part("aboutCheckUpdate").visible)
            verify(!part("aboutGetUpdate").visible)
        }

        function test_checkFindsNewVersion() {
            harness.setUpdateSite("https://kestrel.test")
            answer({}, 400)
            show()
            const status = part("updateStatus")
            const button = part("aboutCheckUpdate")
            compare(status.text, "현재 버전 v" + Updater.currentVersion)
            verify(button.visible && button.enabled)
            verify(!part("aboutGetUpdate").visible)
            const count = updateFinished.count
            mouseClick(button)
            compare(status.text, "새 버전 확인 중…")
            verify(!button.enabled)
            tryCompare(updateFinished, "count", count + 1, 15000)
            compare(status.text, "새 버전 v99.0.0이 나왔습니다")
            compare(status.color, Theme.text)
            verify(!button.visible)
            verify(part("aboutGetUpdate").visible)
            harness.takeHandedUrls()
            mouseClick(part("aboutGetUpdate"))
            compare(harness.takeHandedUrls(),
                    ["https://kestrel.test/programs/kestrel?from=app&v=" + Updater.currentVersion + "#download"])
            // Each opening starts from the version line again.
            reopen()
            compare(status.text, "현재 버전 v" + Updater.currentVersion)
            verify(button.visible)
            verify(!part("aboutGetUpdate").visible)
        }

        function test_failedCheck() {
            // A check before found nothing new, so the check button stays.
            answer({ updateAvailable: false })
            finishCheck(true)
            harness.closeUpdateServer()
            show()
            const status = part("updateStatus")
            const button = part("aboutCheckUpdate")
            finishCheck(true)
            compare(status.text, "업데이트 서버에 연결하지 못했습니다.")
            compare(status.color, Theme.danger)
            verify(button.enabled)
            // Trying again clears the error at once; an unreadable answer
            // shows its own.
            harness.serveUpdate("<html>maintenance</html>", 400)
            const count = updateFinished.count
            mouseClick(button)
            compare(status.text, "새 버전 확인 중…")
            compare(status.color, Theme.text)
            tryCompare(updateFinished, "count", count + 1, 15000)
            compare(status.text, "업데이트 정보를 읽지 못했습니다.")
            compare(status.color, Theme.danger)
        }

        // Automatic checks, and manual ones that end while it is closed,
        // leave the version line.
        function test_resultsItDoesNotShow() {
            answer({ latestVersion: Updater.currentVersion, updateAvailable: false })
            finishCheck(true)
            show()
            compare(part("updateStatus").text, "현재 버전 v" + Updater.currentVersion)
            finishCheck(false)
            compare(part("updateStatus").text, "현재 버전 v" + Updater.currentVersion)
            finishCheck(true)
            compare(part("updateStatus").text, "최신 버전을 쓰고 있습니다 (v" + Updater.currentVersion + ")")
        }

        // A long error stays on one line in a panel of 48 pixels.
        function test_panelsKeepTheirHeight() {
            show()
            const status = part("updateStatus")
            compare(status.maximumLineCount, 1)
            compare(status.elide, Text.ElideRight)
            compare(part("updatePanel").height, 48)
            compare(part("makerPanel").height, 48)
        }
    }
}

import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    property ErrorDialog dialog: null

    width: 800
    height: 600

    Component {
        id: dialogComponent

        ErrorDialog {
            queue: DialogQueue {}
        }
    }

    // Shows the back end's messages as the window does.
    Connections {
        id: link

        target: null
        function onErrorMessage(message) { root.dialog.show(message) }
    }

    KestrelTestCase {
        name: "ErrorDialog"
        when: windowShown

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
            root.dialog = createTemporaryObject(dialogComponent, root)
            link.target = App
        }

        function cleanup() {
            link.target = null
        }

        function part(name) {
            return findChild(root.dialog.contentItem, name)
        }

        function confirm() {
            tryCompare(root.dialog, "opened", true)
            mouseClick(part("okButton"))
        }

        function test_frame() {
            root.dialog.show("디스크가 가득 찼습니다.")
            tryCompare(root.dialog, "opened", true)
            compare(root.dialog.title, "문제가 생겼습니다")
            compare(root.dialog.subtitle, "")
            compare(root.dialog.iconName, "circle-alert")
            verify(Qt.colorEqual(root.dialog.iconTint, Theme.danger))
            compare(root.dialog.width, 440)
            const text = part("messageText")
            compare(text.text, "디스크가 가득 찼습니다.")
            compare(text.width, 440 - 44)
            compare(text.wrapMode, Text.Wrap)
            verify(Qt.colorEqual(text.color, Theme.textSecondary))
            compare(text.font.pixelSize, Theme.fontMd)
            compare(root.dialog.footer.length, 1)
            compare(part("okButton").text, "확인")
            compare(part("okButton").Accessible.name, "확인")
            confirm()
            tryCompare(root.dialog, "visible", false)
        }

        // Files that are not PDFs, opened through the back end, each with its reason.
        function test_refused_files_data() {
            return [
                { tag: "text file", name: "a.txt", bytes: "Hello, this is plain text.\n",
                  message: "'a.txt'을(를) 열 수 없습니다.\nPDF 파일이 아닙니다. 파일 형식을 확인해 주세요." },
                { tag: "web page", name: "a.pdf", bytes: "<!DOCTYPE html>\n<html><body>Sign in</body></html>\n",
                  message: "'a.pdf'을(를) 열 수 없습니다.\nPDF가 아니라 웹페이지(HTML) 파일입니다. 내려받기가 제대로 되지 않았을 수 있습니다." }
            ]
        }

        function test_refused_files(data) {
            verify(!App.openPath(harness.writeFile(data.name, data.bytes)))
            tryCompare(root.dialog, "opened", true)
            compare(part("messageText").text, data.message)
            compare(App.count, 0)
        }

        // Three failures together: three messages in turn, none lost.
        function test_three_failures_in_turn() {
            const names = ["one.txt", "two.txt", "three.txt"]
            for (const name of names)
                verify(!App.openPath(harness.writeFile(name, "not a PDF")))
            for (const name of names) {
                tryCompare(root.dialog, "opened", true)
                compare(root.dialog.message, "'" + name + "'을(를) 열 수 없습니다.\nPDF 파일이 아닙니다. 파일 형식을 확인해 주세요.")
                confirm()
            }
            tryCompare(root.dialog, "visible", false)
            wait(50)
            verify(!root.dialog.visible)
        }

        // Return and Enter press "확인", Escape closes: each time, for each
        // message of three in turn.
        function test_keys_data() {
            return [
                { tag: "return", key: Qt.Key_Return },
                { tag: "enter", key: Qt.Key_Enter },
                { tag: "escape", key: Qt.Key_Escape }
            ]
        }

        function test_keys(data) {
            for (const message of ["하나", "둘", "셋"])
                root.dialog.show(message)
            for (const message of ["하나", "둘", "셋"]) {
                tryCompare(root.dialog, "opened", true)
                compare(root.dialog.message, message)
                keyClick(data.key)
                verify(!root.dialog.opened)
            }
            tryCompare(root.dialog, "visible", false)
            wait(50)
            verify(!root.dialog.visible)
        }

        // Setting the message and opening shows it too; a message that comes
        // meanwhile waits, and Escape moves on to it.
        function test_message_and_open() {
            root.dialog.message = "첫째"
            root.dialog.open()
            root.dialog.show("둘째")
            tryCompare(root.dialog, "opened", true)
            compare(root.dialog.message, "첫째")
            keyClick(Qt.Key_Escape)
            tryCompare(root.dialog, "message", "둘째")
            confirm()
            tryCompare(root.dialog, "visible", false)
        }
    }
}

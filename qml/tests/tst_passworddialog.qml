import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    property PasswordDialog dialog: null

    width: 800
    height: 600

    Component {
        id: dialogComponent

        PasswordDialog {
            queue: DialogQueue {}
        }
    }

    // Answers the back end as the window does.
    Connections {
        id: link

        target: null
        function onPasswordRequired(path, retry) { root.dialog.ask(path, retry) }
    }

    SignalSpy {
        id: asked

        target: App
        signalName: "passwordRequired"
    }

    KestrelTestCase {
        name: "PasswordDialog"
        when: windowShown

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
            root.dialog = createTemporaryObject(dialogComponent, root)
            link.target = App
            asked.clear()
        }

        function cleanup() {
            link.target = null
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function part(name) {
            return findChild(root.dialog.contentItem, name)
        }

        // Encrypted corpus files that open with a plain user password, with
        // their page counts, in the manifest's order.
        function encryptedFiles() {
            const rows = harness.readText(harness.corpusFile("MANIFEST.tsv")).split("\n").slice(1)
            const files = []
            for (const row of rows) {
                const c = row.split("\t")
                if (c.length > 5 && c[3] === "yes" && /^\d+$/.test(c[2]) && /^\w+$/.test(c[4])
                        && c[5].split(" ").indexOf("needs-pw") >= 0)
                    files.push({ path: harness.corpusFile(c[0]), password: c[4], pages: Number(c[2]) })
            }
            verify(files.length >= 3, "the corpus has three encrypted files")
            return files
        }

        function shown(path, retry) {
            tryCompare(root.dialog, "opened", true)
            compare(root.dialog.path, path)
            compare(root.dialog.retry, retry)
            compare(part("wrongPassword").visible, retry)
            compare(part("passwordField").text, "")
            verify(part("passwordField").activeFocus, "the field has the keyboard focus")
        }

        function answer(password) {
            part("passwordField").text = password
            keyClick(Qt.Key_Return)
        }

        function test_frame() {
            root.dialog.ask("/home/u/a.pdf", false)
            compare(root.dialog.title, "암호로 보호된 문서")
            compare(root.dialog.iconName, "lock")
            compare(root.dialog.width, 440)
            const field = part("passwordField")
            compare(field.echoMode, TextInput.Password)
            compare(field.placeholderText, "문서 암호")
            compare(field.iconName, "lock")
            compare(part("wrongPassword").text, "암호가 맞지 않습니다. 다시 입력하세요.")
            verify(Qt.colorEqual(part("wrongPassword").color, Theme.danger))
            compare(part("cancelButton").text, "취소")
            compare(part("openButton").text, "열기")
        }

        function test_subtitle_data() {
            return [
                { tag: "backslashes", path: "C:\\docs\\a.pdf", name: "a.pdf" },
                { tag: "slashes", path: "/home/u/a.pdf", name: "a.pdf" },
                { tag: "mixed", path: "C:\\docs/sub\\b.pdf", name: "b.pdf" },
                { tag: "bare name", path: "c.pdf", name: "c.pdf" }
            ]
        }

        function test_subtitle(data) {
            root.dialog.ask(data.path, false)
            compare(root.dialog.subtitle, data.name)
            compare(findChild(root.dialog.contentItem, "subtitleText").text, data.name)
        }

        // Spaces count; Enter on an empty field brings no question back.
        function test_open_button_data() {
            return [
                { tag: "empty", text: "", enabled: false },
                { tag: "one space", text: " ", enabled: true },
                { tag: "a word", text: "baz", enabled: true }
            ]
        }

        function test_open_button(data) {
            root.dialog.ask(harness.corpusFile("no-such.pdf"), false)
            tryCompare(root.dialog, "opened", true)
            part("passwordField").text = data.text
            compare(part("openButton").enabled, data.enabled)
            if (!data.enabled) {
                keyClick(Qt.Key_Return)
                verify(root.dialog.opened)
                compare(asked.count, 0)
            }
        }

        function test_every_control_is_named() {
            root.dialog.ask("/a.pdf", false)
            for (const name of ["passwordField", "cancelButton", "openButton"])
                verify(part(name).Accessible.name !== "", name)
        }

        // Wrong: asked again with the red line and an empty field; right: a
        // tab with the file's pages, and no more questions.
        function test_wrong_then_right_password() {
            const file = encryptedFiles()[0]
            verify(!App.openPath(file.path))
            shown(file.path, false)
            answer("not-" + file.password)
            compare(asked.count, 2)
            compare(asked.signalArguments[1][1], true)
            shown(file.path, true)
            answer(file.password)
            tryCompare(root.dialog, "visible", false)
            compare(asked.count, 2)
            compare(App.count, 1)
            compare(App.current.filePath, file.path)
            compare(App.current.pageCount, file.pages)
        }

        // Three files opened together are asked for in turn, each answered
        // by its own open, and all three open.
        function test_three_files_at_once() {
            const files = encryptedFiles().slice(0, 3)
            for (const file of files)
                App.openPath(file.path)
            compare(asked.count, 3)
            for (const file of files) {
                shown(file.path, false)
                answer(file.password)
            }
            tryCompare(root.dialog, "visible", false)
            compare(App.count, 3)
            for (let i = 0; i < 3; ++i) {
                compare(App.documentAt(i).filePath, files[i].path)
                compare(App.documentAt(i).pageCount, files[i].pages)
            }
        }

        // A wrong answer is asked again before the files still waiting.
        function test_retry_comes_before_waiting_files() {
            const files = encryptedFiles().slice(0, 2)
            App.openPath(files[0].path)
            App.openPath(files[1].path)
            shown(files[0].path, false)
            answer("wrong")
            shown(files[0].path, true)
            answer(files[0].password)
            shown(files[1].path, false)
            answer(files[1].password)
            tryCompare(root.dialog, "visible", false)
            compare(App.count, 2)
        }

        // Cancel and Escape abandon one file and go on to the next; nothing
        // opens and no message comes.
        function test_cancel_and_escape_abandon() {
            const files = encryptedFiles().slice(0, 2)
            const errors = createTemporaryQmlObject(
                "import QtTest; SignalSpy { signalName: \"errorMessage\" }", root)
            errors.target = App
            App.openPath(files[0].path)
            App.openPath(files[1].path)
            shown(files[0].path, false)
            keyClick(Qt.Key_Escape)
            shown(files[1].path, false)
            mouseClick(part("cancelButton"))
            tryCompare(root.dialog, "visible", false)
            wait(50)
            verify(!root.dialog.visible)
            compare(App.count, 0)
            compare(errors.count, 0)
        }

        // A file asked for again while it waits keeps its turn with the newer
        // request; the file on screen is not asked for twice.
        function test_repeated_requests() {
            root.dialog.ask("/x/a.pdf", false)
            root.dialog.ask("/x/b.pdf", false)
            root.dialog.ask("/x/c.pdf", false)
            root.dialog.ask("/x/b.pdf", true)
            root.dialog.ask("/x/a.pdf", false)
            const seen = []
            for (let i = 0; i < 3; ++i) {
                tryCompare(root.dialog, "opened", true)
                seen.push(root.dialog.subtitle + (root.dialog.retry ? "!" : ""))
                keyClick(Qt.Key_Escape)
            }
            tryCompare(root.dialog, "visible", false)
            compare(seen, ["a.pdf", "b.pdf!", "c.pdf"])
        }
    }
}

import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    property InputDialog dialog: null
    // What the callbacks and the dialog did, in order.
    property var events: []

    width: 800
    height: 600

    Component {
        id: dialogComponent

        InputDialog {
            queue: DialogQueue {}
            onAboutToHide: root.events.push("closing")
        }
    }

    KestrelTestCase {
        name: "InputDialog"
        when: windowShown

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
            root.dialog = createTemporaryObject(dialogComponent, root)
            root.events = []
        }

        function part(name) {
            return findChild(root.dialog.contentItem, name)
        }

        function record(text) {
            root.events.push("called: " + text)
        }

        function opened() {
            tryCompare(root.dialog, "opened", true)
            verify(part("inputField").activeFocus, "the field has the keyboard focus")
        }

        // The bookmark command's request: no hint line, the initial text
        // selected, its own icon and button.
        function test_full_request() {
            root.dialog.ask("책갈피 추가", "", "3쪽", record, "bookmark", "추가")
            opened()
            compare(root.dialog.title, "책갈피 추가")
            compare(root.dialog.iconName, "bookmark")
            compare(root.dialog.width, 440)
            verify(!part("hintText").visible)
            compare(part("inputField").text, "3쪽")
            compare(part("inputField").selectedText, "3쪽")
            compare(part("okButton").text, "추가")
            verify(part("okButton").enabled)
            compare(root.dialog.subtitle, "")
        }

        // Only a title: the defaults, and nothing left of an earlier request.
        function test_title_only() {
            root.dialog.ask("책갈피 추가", "쪽 번호를 적으세요", "3쪽", record, "bookmark", "추가")
            opened()
            verify(part("hintText").visible)
            keyClick(Qt.Key_Escape)
            tryCompare(root.dialog, "visible", false)
            root.dialog.ask("이름 바꾸기")
            opened()
            compare(root.dialog.title, "이름 바꾸기")
            compare(root.dialog.iconName, "pencil")
            compare(root.dialog.hint, "")
            verify(!part("hintText").visible)
            compare(part("inputField").text, "")
            compare(part("okButton").text, "확인")
            verify(!part("okButton").enabled)
            compare(root.dialog.callback, null)
        }

        function test_hint_line() {
            root.dialog.ask("링크", "https://로 시작하는 주소", "")
            opened()
            const hint = part("hintText")
            verify(hint.visible)
            compare(hint.text, "https://로 시작하는 주소")
            compare(hint.wrapMode, Text.Wrap)
            verify(Qt.colorEqual(hint.color, Theme.textTertiary))
            compare(hint.font.pixelSize, Theme.fontSm)
        }

        // The confirming button needs text other than white space; Enter
        // follows it, and confirming hands over the text as typed.
        function test_confirming_data() {
            return [
                { tag: "empty", text: "", enabled: false },
                { tag: "spaces only", text: "   ", enabled: false },
                { tag: "tab and newline", text: "\t\n", enabled: false },
                { tag: "spaced word", text: "  a b ", enabled: true }
            ]
        }

        function test_confirming(data) {
            root.dialog.ask("이름", "", "", record)
            opened()
            part("inputField").text = data.text
            compare(part("okButton").enabled, data.enabled)
            keyClick(Qt.Key_Return)
            if (data.enabled) {
                tryCompare(root.dialog, "visible", false)
                compare(root.events, ["closing", "called: " + data.text])
            } else {
                verify(root.dialog.opened)
                compare(root.events, [])
            }
        }

        function test_button_confirms_after_closing() {
            root.dialog.ask("이름", "", "새 이름", record)
            opened()
            mouseClick(part("okButton"))
            compare(root.events, ["closing", "called: 새 이름"])
        }

        function test_dismissing_never_calls_data() {
            return [ { tag: "cancel" }, { tag: "escape" } ]
        }

        function test_dismissing_never_calls(data) {
            const callback = text => record(text)
            root.dialog.ask("이름", "", "text", callback)
            opened()
            if (data.tag === "cancel")
                mouseClick(part("cancelButton"))
            else
                keyClick(Qt.Key_Escape)
            tryCompare(root.dialog, "visible", false)
            compare(root.events, ["closing"])
            verify(root.dialog.callback === callback, "kept until the next request")
        }

        // A callback that asks again opens the dialog with the new request.
        function test_callback_asks_again() {
            root.dialog.ask("첫째", "", "1", text => {
                record(text)
                root.dialog.ask("둘째", "", "2", record)
            })
            opened()
            keyClick(Qt.Key_Return)
            opened()
            compare(root.dialog.title, "둘째")
            compare(part("inputField").selectedText, "2")
            keyClick(Qt.Key_Return)
            tryCompare(root.dialog, "visible", false)
            compare(root.events, ["closing", "called: 1", "closing", "called: 2"])
        }

        // A request while one is on screen waits for it; each is answered
        // by its own keys.
        function test_new_request_waits() {
            root.dialog.ask("첫째", "", "1", text => root.events.push("first: " + text))
            opened()
            root.dialog.ask("둘째", "", "2", record)
            compare(root.dialog.title, "첫째")
            compare(part("inputField").text, "1")
            keyClick(Qt.Key_Return)
            compare(root.events, ["closing", "first: 1"])
            tryCompare(root.dialog, "title", "둘째")
            opened()
            keyClick(Qt.Key_Return)
            compare(root.events, ["closing", "first: 1", "closing", "called: 2"])
        }

        function test_every_control_is_named() {
            root.dialog.ask("이름")
            for (const name of ["inputField", "cancelButton", "okButton"])
                verify(part(name).Accessible.name !== "", name)
            compare(part("inputField").Accessible.name, "이름")
        }
    }
}

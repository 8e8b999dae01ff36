import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    property QuestionDialog dialog: null
    property var events: []

    width: 800
    height: 600

    Component {
        id: dialogComponent

        QuestionDialog {
            queue: DialogQueue {}
        }
    }

    KestrelTestCase {
        name: "QuestionDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            root.dialog = createTemporaryObject(dialogComponent, root)
            root.events = []
        }

        function part(name) {
            return findChild(root.dialog.contentItem, name)
        }

        function opened() {
            tryCompare(root.dialog, "opened", true)
        }

        // "Yes" runs the callback once, after the dialog has closed.
        function test_yesRunsTheCallback() {
            root.dialog.ask("이 링크를 열까요?", "mailto:x", "열기", () => root.events.push(root.dialog.visible), "external-link")
            opened()
            compare(root.dialog.iconName, "external-link")
            compare(root.dialog.subtitle, "mailto:x")
            compare(part("okButton").text, "열기")
            compare(part("okButton").Accessible.name, "열기")
            compare(part("cancelButton").Accessible.name, "취소")
            mouseClick(part("okButton"))
            compare(root.events.length, 1)
            tryCompare(root.dialog, "visible", false)
            compare(root.dialog.callback, null)
        }

        // Return and Enter say yes, unless the keyboard focus is on "취소",
        // which they press instead; Escape says no.
        function test_keys_data() {
            return [
                { tag: "return", key: Qt.Key_Return, events: ["yes"] },
                { tag: "enter", key: Qt.Key_Enter, events: ["yes"] },
                { tag: "return on cancel", key: Qt.Key_Return, focus: "cancelButton", events: [] },
                { tag: "escape", key: Qt.Key_Escape, events: [] }
            ]
        }

        function test_keys(data) {
            root.dialog.ask("바꿀까요?", "", "바꾸기", () => root.events.push("yes"))
            opened()
            if (data.focus)
                part(data.focus).forceActiveFocus(Qt.TabFocusReason)
            keyClick(data.key)
            tryCompare(root.dialog, "visible", false)
            compare(root.events, data.events)
        }

        // "No" and Escape never run a callback; a question asked while one
        // is on screen waits for it and is answered on its own.
        function test_noRunsNothing() {
            root.dialog.ask("A", "", "바꾸기", () => root.events.push("A"))
            opened()
            mouseClick(part("cancelButton"))
            tryCompare(root.dialog, "visible", false)
            root.dialog.ask("B", "", "바꾸기", () => root.events.push("B"))
            opened()
            keyClick(Qt.Key_Escape)
            tryCompare(root.dialog, "visible", false)
            root.dialog.ask("C", "", "", () => root.events.push("C"))
            root.dialog.ask("D", "", "", () => root.events.push("D"))
            opened()
            compare(root.dialog.title, "C")
            keyClick(Qt.Key_Escape)
            tryCompare(root.dialog, "title", "D")
            opened()
            compare(root.dialog.iconName, "circle-alert")
            compare(part("okButton").text, "확인")
            mouseClick(part("okButton"))
            compare(root.events, ["D"])
        }
    }
}

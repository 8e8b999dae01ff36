import QtQuick
import QtTest
import Kestrel

// The window's modal requests on the real App: one dialog on screen at a
// time, in the order asked, whichever dialog shows each; every request is
// answered only by what is done to its own dialog, the next shows once the
// one before has closed, however it closed, and the keyboard is in the
// dialog on screen.
Item {
    id: root

    // An encrypted corpus file that opens with the password "baz".
    readonly property string encrypted: harness.corpusFile("pdfminer/encryption/aes-128.pdf")
    readonly property string errorTitle: "문제가 생겼습니다"
    readonly property string passwordTitle: "암호로 보호된 문서"
    property int answers: 0

    width: 400
    height: 300

    Component {
        id: mainWindow

        Main {}
    }

    SignalSpy {
        id: errors

        target: App
        signalName: "errorMessage"
    }

    KestrelTestCase {
        name: "WindowDialogs"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            root.answers = 0
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            errors.clear()
        }

        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            return win
        }

        function dialogOf(win, name) {
            return findChild(win, name)
        }

        // The titles of the dialogs on screen, closing ones too.
        function onScreen(win) {
            const titles = []
            const items = dialogOf(win, "errorDialog").parent.children
            for (let i = 0; i < items.length; ++i) {
                const item = items[i]
                const title = findChild(item, "titleText")
                if (item.visible && title)
                    titles.push(title.text)
            }
            return titles
        }

        // Waits until only the dialog of that title is on screen and open,
        // with the keyboard focus inside it.
        function alone(win, title, dialog) {
            tryVerify(() => onScreen(win).length === 1 && onScreen(win)[0] === title && dialog.opened,
                      5000, title + " alone, not " + JSON.stringify(onScreen(win)))
            // The dialog's frame holds its content item.
            const frame = dialog.contentItem.parent
            let item = win.activeFocusItem
            while (item && item !== frame)
                item = item.parent
            verify(item !== null, "the keyboard focus is in " + title + ", not " + win.activeFocusItem)
        }

        function type(text) {
            for (const c of text)
                keyClick(c)
        }

        // Makes a request of the kind on the window; returns its dialog's
        // title.
        function request(win, kind) {
            switch (kind) {
            case "error":
                verify(!App.openPath(harness.writeFile("notes.txt", "not a PDF")))
                return root.errorTitle
            case "question":
                win.askQuestion("바꿀까요?", "", "바꾸기", () => root.answers++)
                return "바꿀까요?"
            case "input":
                win.askInput("이름", "", "첫 이름", text => root.answers++)
                return "이름"
            case "password":
                verify(!App.openPath(root.encrypted))
                return root.passwordTitle
            case "close":
                verify(App.openPath(harness.copyFile(harness.corpusFile("pdf20examples/pdf20-utf8-test.pdf"), "edited.pdf")))
                verify(App.current.setMetadata({ title: "changed" }))
                App.closeDocument(App.currentIndex)
                return "변경 사항을 저장할까요?"
            }
            fail("no request of kind " + kind)
        }

        function dialogName(kind) {
            return kind === "close" ? "confirmCloseDialog" : kind + "Dialog"
        }

        // The reported case and its kin: a password request made while
        // another dialog is on screen waits; closing that dialog, by a key,
        // a button or a call, leaves the request, which shows next and
        // alone takes its keys.
        function test_passwordWaits_data() {
            return [
                { tag: "error by Escape", kind: "error", key: Qt.Key_Escape },
                { tag: "error by Return", kind: "error", key: Qt.Key_Return },
                { tag: "error by its button", kind: "error", button: "okButton" },
                { tag: "error closed by a call", kind: "error", call: true },
                { tag: "question by Escape", kind: "question", key: Qt.Key_Escape },
                { tag: "question by yes", kind: "question", key: Qt.Key_Enter, answers: 1 },
                { tag: "input by its cancel", kind: "input", button: "cancelButton" },
                { tag: "unsaved edits by Escape", kind: "close", key: Qt.Key_Escape, documents: 1 }
            ]
        }

        function test_passwordWaits(data) {
            const win = makeWindow()
            const first = dialogOf(win, dialogName(data.kind))
            alone(win, request(win, data.kind), first)
            const documents = App.count
            request(win, "password")
            compare(onScreen(win).length, 1)
            if (data.key)
                keyClick(data.key)
            else if (data.button)
                mouseClick(findChild(first.contentItem, data.button))
            else
                first.close()
            const password = dialogOf(win, "passwordDialog")
            alone(win, root.passwordTitle, password)
            compare(root.answers, data.answers || 0)
            compare(App.count, documents)
            compare(findChild(password.contentItem, "passwordField").text, "")
            type("baz")
            keyClick(Qt.Key_Return)
            tryCompare(App, "count", documents + 1)
            compare(App.current.filePath, root.encrypted)
            tryVerify(() => onScreen(win).length === 0)
            compare(errors.count, data.kind === "error" ? 1 : 0)
        }

        // Five requests of five dialogs at once show one by one in the
        // order asked; each Escape cancels only the request on screen.
        function test_inTurn() {
            const win = makeWindow()
            const kinds = ["close", "error", "question", "password", "input"]
            const titles = kinds.map(kind => request(win, kind))
            compare(App.count, 1)
            for (let i = 0; i < kinds.length; ++i) {
                alone(win, titles[i], dialogOf(win, dialogName(kinds[i])))
                keyClick(Qt.Key_Escape)
            }
            tryVerify(() => onScreen(win).length === 0)
            wait(50)
            compare(onScreen(win), [])
            compare(root.answers, 0)
            compare(App.count, 1)
            verify(App.current.modified)
        }

        // A document closed while its question waited is asked about no
        // more: the next request shows instead.
        function test_closedDocumentAskedNoMore() {
            const win = makeWindow()
            alone(win, request(win, "error"), dialogOf(win, "errorDialog"))
            request(win, "close")
            request(win, "question")
            App.closeDocument(0, true)
            keyClick(Qt.Key_Escape)
            alone(win, "바꿀까요?", dialogOf(win, "questionDialog"))
            keyClick(Qt.Key_Escape)
            tryVerify(() => onScreen(win).length === 0)
            compare(App.count, 0)
        }
    }
}

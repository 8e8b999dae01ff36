import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    property ConfirmCloseDialog dialog: null

    width: 800
    height: 600

    Component {
        id: dialogComponent

        ConfirmCloseDialog {
            queue: DialogQueue {}
        }
    }

    // Answers the back end as the window does.
    Connections {
        id: link

        target: null
        function onConfirmClose(index, name) { root.dialog.ask(index, name) }
    }

    KestrelTestCase {
        name: "ConfirmCloseDialog"
        when: windowShown

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
            root.dialog = createTemporaryObject(dialogComponent, root)
            link.target = App
        }

        function cleanup() {
            link.target = null
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function part(name) {
            return findChild(root.dialog.contentItem, name)
        }

        // Two copies of a corpus file, the first edited and not current;
        // closing it asks the question.
        function askAboutFirstOfTwo() {
            const source = harness.corpusFile("pdf20examples/pdf20-utf8-test.pdf")
            for (const name of ["edited.pdf", "other.pdf"])
                verify(App.openPath(harness.copyFile(source, name)))
            verify(App.documentAt(0).setMetadata({ title: "changed" }))
            verify(App.documentAt(0).modified)
            compare(App.currentIndex, 1)
            App.closeDocument(0)
            tryCompare(root.dialog, "opened", true)
            compare(root.dialog.index, 0)
            compare(root.dialog.name, "edited.pdf")
            compare(App.count, 2)
        }

        function test_frame() {
            root.dialog.ask(3, "보고서.pdf")
            compare(root.dialog.title, "변경 사항을 저장할까요?")
            compare(root.dialog.subtitle, "'보고서.pdf'에 저장하지 않은 편집 내용이 있습니다.")
            compare(root.dialog.iconName, "save")
            compare(root.dialog.width, 440)
            const names = []
            for (let i = 0; i < root.dialog.footer.length; ++i) {
                const button = root.dialog.footer[i]
                names.push(button.text)
                compare(button.Accessible.name, button.text)
            }
            compare(names, ["취소", "저장 안 함", "저장"])
        }

        // "저장", also by Return, saves the asked document in place, then
        // closes it; a save that fails leaves it open and edited, and says why.
        function test_answers_data() {
            return [
                { tag: "cancel", button: "cancelButton", count: 2, current: 1 },
                { tag: "escape", key: Qt.Key_Escape, count: 2, current: 1 },
                { tag: "don't save", button: "discardButton", count: 1, current: 0 },
                { tag: "save", button: "saveButton", count: 1, current: 0, saved: true },
                { tag: "return saves", key: Qt.Key_Return, count: 1, current: 0, saved: true }
            ]
        }

        function test_answers(data) {
            askAboutFirstOfTwo()
            const edited = App.documentAt(0)
            const path = edited.filePath
            if (data.button)
                mouseClick(part(data.button))
            else
                keyClick(data.key)
            tryCompare(root.dialog, "visible", false)
            tryCompare(App, "count", data.count)
            compare(App.currentIndex, data.current)
            if (data.count === 2) {
                compare(App.documentAt(0), edited)
                verify(edited.modified)
            } else {
                compare(App.documentAt(0).fileName, "other.pdf")
            }
            if (data.saved) {
                // The file holds the edit: opened again, it shows it.
                verify(App.openPath(path))
                compare(App.current.metadata().title, "changed")
                verify(!App.current.modified)
            }
        }

        SignalSpy {
            id: errors

            target: App
            signalName: "errorMessage"
        }

        // A signed file that cannot take an update (it has no
        // cross-reference table) is not rewritten: the back end's message
        // comes, and the tab stays.
        function test_failedSaveKeepsTheTab() {
            const signed = "%PDF-1.7\n"
                + "1 0 obj << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [] /SigFlags 3 >> >> endobj\n"
                + "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                + "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
                + "trailer << /Root 1 0 R /Size 4 >>\nstartxref\n999\n%%EOF\n"
            verify(App.openPath(harness.writeFile("signed.pdf", signed)))
            verify(App.current.setMetadata({ title: "changed" }))
            errors.clear()
            App.closeDocument(0)
            tryCompare(root.dialog, "opened", true)
            mouseClick(part("saveButton"))
            tryCompare(errors, "count", 1)
            verify(errors.signalArguments[0][0].startsWith("저장하지 못했습니다.\n"))
            verify(errors.signalArguments[0][0].includes("서명을 지운 사본"))
            tryCompare(App, "saving", false)
            compare(App.count, 1)
            verify(App.current.modified)
            compare(root.dialog.saving, null)
        }
    }
}

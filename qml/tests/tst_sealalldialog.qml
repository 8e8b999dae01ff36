import QtQuick
import QtTest
import Kestrel

// The seal-on-every-page dialog over a stand-in window and the real
// document: the primary button following the chosen card and the picture,
// the name taken from the settings at the opening, a new seal on every
// change of name or style, the saved pictures offered, and stamping a
// three-page file in one step that the toast's action takes back.
Item {
    id: root

    width: 800
    height: 700

    // What the dialog reaches of the main window.
    Window {
        id: win

        readonly property var doc: App.current
        readonly property var signatureDialog: pictures
        // [message, action text, action] of each toast.
        property var toasts: []

        function toast(message, actionText, action) { toasts = toasts.concat([[message, actionText, action]]) }

        function undoAction() {
            const target = doc
            return () => target.undo()
        }
    }

    QtObject {
        id: pictures

        property var saved: []
    }

    Component {
        id: dialogComponent

        SealAllDialog {}
    }

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "SealAllDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            win.toasts = []
            pictures.saved = []
            App.setSetting("sealName", "홍길동")
            App.setSetting("sealFont", "")
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.language = "ko"
        }

        function makeDialog() {
            const dialog = createTemporaryObject(dialogComponent, root)
            verify(dialog)
            return dialog
        }

        function openDialog(dialog) {
            dialog.open()
            tryCompare(dialog, "opened", true)
        }

        function piece(dialog, name) {
            const item = findChild(dialog.contentItem, name)
            verify(item, name)
            return item
        }

        function stampButton(dialog) {
            const item = findChild(dialog, "sealAllStamp")
            verify(item)
            return item
        }

        // The stamp annotations of the document's file as saved now.
        function stampsInFile(doc) {
            verify(doc.save(), doc.lastError())
            const listed = harness.runTool("sh", ["-c", "qpdf --qdf --object-streams=disable \"$1\" - | grep -c '/Subtype /Stamp'",
                                                  "sh", doc.filePath])
            return Number(listed.trim())
        }

        // The empty field takes "sealName", else "signName", else the
        // user's name; a name kept from the last opening stays.
        // In the real window of a 1280x800 screen every label shows whole,
        // in Korean and in the longer English: a card grows with its wrapped
        // text instead of letting it run out of its frame, and both cards
        // stay as tall as each other.
        function test_labelsWhole_data() {
            return [{tag: "ko", language: "ko"}, {tag: "en", language: "en"}]
        }

        function test_labelsWhole(data) {
            App.language = data.language
            const shown = createTemporaryObject(mainWindow, null)
            verify(shown)
            shown.width = 1280
            shown.height = 800
            shown.visible = true
            verify(App.openPath(harness.writePagesPdf("labels.pdf", 3)))
            tryVerify(() => shown.sealAllDialog !== null)
            const dialog = shown.sealAllDialog
            openDialog(dialog)
            laidOut(dialog.contentItem)
            compare(cutLabels(dialog.contentItem), [])
            compare(piece(dialog, "modeCard0").height, piece(dialog, "modeCard1").height)
        }

        function test_nameAtOpening_data() {
            return [
                {tag: "seal name", sealName: "홍길동", signName: "김서명", shown: "홍길동"},
                {tag: "sign name", sealName: null, signName: "김서명", shown: "김서명"},
                {tag: "user name", sealName: null, signName: null, shown: App.userName}
            ]
        }

        function test_nameAtOpening(data) {
            for (const key of ["sealName", "signName"]) {
                if (data[key] === null)
                    harness.removeSetting(key)
                else
                    App.setSetting(key, data[key])
            }
            const dialog = makeDialog()
            openDialog(dialog)
            const field = piece(dialog, "sealAllNameField")
            compare(field.text, data.shown)
            verify(dialog.source.startsWith("data:image/png;base64,"))
            dialog.close()
            tryCompare(dialog, "visible", false)
            field.text = "이몽룡"
            App.setSetting("sealName", "성춘향")
            openDialog(dialog)
            compare(field.text, "이몽룡")
        }

        // The cards set the mode and the button's text at once; without a
        // picture nothing can be stamped.
        function test_modeCards() {
            const dialog = makeDialog()
            openDialog(dialog)
            const button = stampButton(dialog)
            compare(dialog.mode, 1)
            compare(button.text, "간인 찍기")
            verify(piece(dialog, "modeCard1").chosen)
            mouseClick(piece(dialog, "modeCard0"))
            compare(dialog.mode, 0)
            compare(button.text, "모든 쪽에 찍기")
            verify(!piece(dialog, "modeCard1").chosen)
            mouseClick(piece(dialog, "modeCard1"))
            compare(button.text, "간인 찍기")
            verify(button.enabled)
            dialog.source = ""
            verify(!button.enabled)
        }

        // Each change of the style or the name draws a new seal; an emptied
        // name draws the user's seal and leaves the field empty. A saved
        // picture is taken as it is until the next change.
        function test_refreshSeal() {
            const file = String(App.fileUrl(harness.writePicture("seal.png", 40, 40, "red")))
            pictures.saved = [App.makeSeal("갑", 1), file]
            const dialog = makeDialog()
            openDialog(dialog)
            const round = piece(dialog, "roundSeal")
            const square = piece(dialog, "squareSeal")
            verify(!round.flat && square.flat)
            let before = dialog.source
            mouseClick(square)
            compare(dialog.sealStyle, 1)
            verify(round.flat && !square.flat)
            verify(dialog.source !== before && dialog.source.startsWith("data:image/png;base64,"))

            verify(piece(dialog, "savedRow").visible)
            mouseClick(piece(dialog, "savedPicture1"))
            compare(dialog.source, file)
            const field = piece(dialog, "sealAllNameField")
            field.text = ""
            compare(field.text, "")
            verify(dialog.source.startsWith("data:image/png;base64,"))
            before = dialog.source
            mouseClick(round)
            verify(dialog.source !== before)
        }

        function test_noSavedRow() {
            const dialog = makeDialog()
            openDialog(dialog)
            verify(!piece(dialog, "savedRow").visible)
        }

        // A tally seal on three pages: three stamps in the file, the count
        // in the toast, one step, which the toast's action takes back whole.
        function test_stampTally_data() {
            return [
                {tag: "kept", undo: false, stamps: 3},
                {tag: "undone", undo: true, stamps: 0}
            ]
        }

        function test_stampTally(data) {
            verify(App.openPath(harness.writePagesPdf("contract-" + data.tag + ".pdf", 3)))
            const doc = App.current
            const position = doc.undoPosition()
            const dialog = makeDialog()
            openDialog(dialog)
            mouseClick(stampButton(dialog))
            tryCompare(dialog, "visible", false)
            compare(win.toasts.length, 1)
            compare(win.toasts[0][0], "3개 쪽에 도장을 찍었습니다")
            compare(win.toasts[0][1], "되돌리기")
            compare(doc.undoPosition(), position + 1)
            if (data.undo) {
                win.toasts[0][2]()
                compare(doc.undoPosition(), position)
            }
            compare(stampsInFile(doc), data.stamps)
        }

        // A picture that cannot be read stamps nothing; the toast gives the
        // document's reason and offers no undo.
        function test_stampFails() {
            verify(App.openPath(harness.writePagesPdf("broken-seal.pdf", 2)))
            const doc = App.current
            const dialog = makeDialog()
            openDialog(dialog)
            // The preview cannot show it either.
            ignoreWarning(/sealPreview|Error decoding|Image/)
            dialog.source = "data:image/png;base64,AAAA"
            mouseClick(stampButton(dialog))
            tryCompare(dialog, "visible", false)
            compare(win.toasts.length, 1)
            compare(win.toasts[0][0], doc.lastError())
            verify(win.toasts[0][0] !== "")
            compare(win.toasts[0][1], undefined)
            verify(!doc.canUndo)
        }
    }
}

import QtQuick
import Kestrel

// Asks what to do with the unsaved edits of a document being closed: keep
// it open, drop the edits, or save and then close. The question waits its
// turn in the window's queue of requests, about the document asked for,
// wherever its tab has moved meanwhile.
AppDialog {
    id: dialog

    property int index: -1
    property string name
    // The window's Save As chooser, for a document that has no PDF file of
    // its own (a picture edited as a PDF): "저장" asks there where it goes.
    property FileChooser saveAsChooser: null

    // Opens saveAsChooser for the current document.
    signal saveAsWanted()

    required queue
    title: qsTr("변경 사항을 저장할까요?")
    subtitle: qsTr("'%1'에 저장하지 않은 편집 내용이 있습니다.").arg(name)
    iconName: "save"

    function ask(index: int, name: string) {
        const document = App.documentAt(index)
        queue.ask(dialog, { document: document, known: document !== null, index: index, name: name },
                  document ? document.filePath : "")
    }

    // A document closed while its question waited is asked about no more,
    // and the close that asked goes on.
    onTurn: request => {
        dialog.index = request.known ? App.indexOfDocument(request.document) : request.index
        dialog.name = request.name
        dialog.answered = false
        if (request.known && dialog.index < 0) {
            queue.closed(dialog)
            App.closeAnswered(true)
        } else {
            open()
        }
    }

    // "저장 안 함" or "저장" chosen; closed any other way (취소, Escape) the
    // document stays and so does every other one the close would have taken.
    property bool answered: false

    onAboutToHide: if (!answered) App.closeAnswered(false)

    // The document whose save "저장" started; it closes once that save
    // succeeded, and stays open (with the error shown) when it failed.
    property EditorDocument saving: null

    Connections {
        target: App
        enabled: dialog.saving !== null

        function onSaveFinished(doc: EditorDocument, saved: bool) {
            const done = dialog.saving
            dialog.saving = null
            if (saved && doc === done)
                App.closeDocument(App.indexOfDocument(done), true)
            App.closeAnswered(saved && doc === done)
        }
    }

    // The chooser closed without a save begun (cancelled, or the file it
    // named was not to be replaced): the document stays, as with "취소".
    Connections {
        target: dialog.saveAsChooser
        enabled: dialog.saving !== null

        function onAccepted() {
            Qt.callLater(dialog.endUnlessSaving) // qmllint disable type
        }
        function onRejected() {
            dialog.endUnlessSaving()
        }
    }

    function endUnlessSaving() {
        if (dialog.saving === null || App.saving)
            return
        dialog.saving = null
        App.closeAnswered(false)
    }

    parts: Component {
        DialogParts {
            // qmllint disable unqualified
            // (qmllint 6.4 does not see the document's ids inside a component;
            // the engine does.)

            defaultButton: saveButton
            footer: [
                SecondaryButton {
                    objectName: "cancelButton"
                    text: qsTr("취소")
                    onClicked: dialog.close()
                },
                SecondaryButton {
                    objectName: "discardButton"
                    text: qsTr("저장 안 함")
                    onClicked: {
                        dialog.answered = true
                        dialog.close()
                        App.closeDocument(dialog.index, true)
                        App.closeAnswered(true)
                    }
                },
                PrimaryButton {
                    id: saveButton

                    objectName: "saveButton"
                    text: qsTr("저장")
                    onClicked: {
                        dialog.answered = true
                        dialog.close()
                        App.currentIndex = dialog.index
                        const asked = App.current
                        if (asked && asked.needsSaveAs && dialog.saveAsChooser) {
                            dialog.saving = asked
                            dialog.saveAsWanted()
                        } else if (App.saveCurrent()) {
                            dialog.saving = asked
                        } else {
                            App.closeAnswered(false)
                        }
                    }
                }
            ]
        }
    }
}

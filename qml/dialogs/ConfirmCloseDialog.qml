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

    required queue
    title: qsTr("변경 사항을 저장할까요?")
    subtitle: qsTr("'%1'에 저장하지 않은 편집 내용이 있습니다.").arg(name)
    iconName: "save"

    function ask(index: int, name: string) {
        const document = App.documentAt(index)
        queue.ask(dialog, { document: document, known: document !== null, index: index, name: name },
                  document ? document.filePath : "")
    }

    // A document closed while its question waited is asked about no more.
    onTurn: request => {
        dialog.index = request.known ? App.indexOfDocument(request.document) : request.index
        dialog.name = request.name
        if (request.known && dialog.index < 0)
            queue.closed(dialog)
        else
            open()
    }

    // The document whose save "저장" started; it closes once that save
    // succeeded, and stays open (with the error shown) when it failed.
    property PdfDocument saving: null

    Connections {
        target: App
        enabled: dialog.saving !== null

        function onSaveFinished(doc: PdfDocument, saved: bool) {
            const done = dialog.saving
            dialog.saving = null
            if (saved && doc === done)
                App.closeDocument(App.indexOfDocument(done), true)
        }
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
                        dialog.close()
                        App.closeDocument(dialog.index, true)
                    }
                },
                PrimaryButton {
                    id: saveButton

                    objectName: "saveButton"
                    text: qsTr("저장")
                    onClicked: {
                        dialog.close()
                        App.currentIndex = dialog.index
                        const asked = App.current
                        if (App.saveCurrent())
                            dialog.saving = asked
                    }
                }
            ]
        }
    }
}

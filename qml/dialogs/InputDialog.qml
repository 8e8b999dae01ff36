import QtQuick
import QtQuick.Layouts
import Kestrel

// Asks for one line of text on behalf of a command, and hands the text to
// the command's callback. Each request waits its turn in the window's queue
// of requests and is answered only by what is done to it.
AppDialog {
    id: dialog

    property var callback: null
    property string hint
    property string okText: qsTr("확인")
    // The text field, once the dialog's parts are made.
    property AppTextField field: null

    required queue
    iconName: "pencil"

    function ask(title, hint, initial, callback, icon, okLabel) {
        queue.ask(dialog, { title: title || "", hint: hint || "", initial: initial || "", callback: callback || null,
                            icon: icon || "pencil", okText: okLabel || qsTr("확인") })
    }

    // Both are taken before closing, so the callback may ask again at once.
    function submit() {
        const accept = callback
        const text = field.text
        close()
        if (accept)
            accept(text)
    }

    onTurn: request => {
        build()
        dialog.title = request.title
        dialog.hint = request.hint
        field.text = request.initial
        dialog.callback = request.callback
        iconName = request.icon
        okText = request.okText
        open()
        field.forceActiveFocus()
        field.selectAll()
    }

    parts: Component {
        DialogParts {
            // qmllint disable unqualified
            // (qmllint 6.4 does not see the document's ids inside a component;
            // the engine does.)

            AppTextField {
                id: inputField

                objectName: "inputField"
                Layout.fillWidth: true
                Accessible.name: dialog.title
                // Like the button: a blank answer is not one.
                onAccepted: if (okButton.enabled) dialog.submit()
                Component.onCompleted: dialog.field = inputField
            }

            Text {
                objectName: "hintText"
                Layout.fillWidth: true
                visible: dialog.hint !== ""
                text: dialog.hint
                textFormat: Text.PlainText
                color: Theme.textTertiary
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                wrapMode: Text.Wrap
            }

            // For Return while the field has no keyboard (the field's own
            // answer closes the dialog, which then presses nothing more).
            defaultButton: okButton
            footer: [
                SecondaryButton {
                    objectName: "cancelButton"
                    text: qsTr("취소")
                    onClicked: dialog.close()
                },
                PrimaryButton {
                    id: okButton

                    objectName: "okButton"
                    text: dialog.okText
                    enabled: inputField.text.trim() !== ""
                    onClicked: dialog.submit()
                }
            ]
        }
    }
}

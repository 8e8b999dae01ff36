import QtQuick
import Kestrel

// Asks one yes-or-no question on behalf of a command and runs the command's
// callback only on "yes". Each question waits its turn in the window's
// queue of requests and is answered only by what is done to it.
AppDialog {
    id: dialog

    property var callback: null
    property string okText

    required queue
    iconName: "circle-alert"

    function ask(title, subtitle, okLabel, callback, icon) {
        queue.ask(dialog, { title: title || "", subtitle: subtitle || "", okText: okLabel || qsTr("확인"),
                            callback: callback || null, icon: icon || "circle-alert" })
    }

    // Taken before closing, so the callback may ask again at once.
    function confirm() {
        const accept = callback
        callback = null
        close()
        if (accept)
            accept()
    }

    onTurn: request => {
        dialog.title = request.title
        dialog.subtitle = request.subtitle
        okText = request.okText
        dialog.callback = request.callback
        iconName = request.icon
        open()
    }

    parts: Component {
        DialogParts {
            // qmllint disable unqualified
            // (qmllint 6.4 does not see the document's ids inside a component;
            // the engine does.)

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
                    onClicked: dialog.confirm()
                }
            ]
        }
    }
}

import QtQuick
import Kestrel

// Asks one yes-or-no question on behalf of a command and runs the command's
// callback only on "yes". A new question replaces the one on screen.
AppDialog {
    id: dialog

    property var callback: null
    property string okText

    iconName: "circle-alert"

    function ask(title, subtitle, okLabel, callback, icon) {
        dialog.title = title || ""
        dialog.subtitle = subtitle || ""
        okText = okLabel || qsTr("확인")
        dialog.callback = callback || null
        iconName = icon || "circle-alert"
        open()
    }

    // Taken before closing, so the callback may ask again at once.
    function confirm() {
        const accept = callback
        callback = null
        close()
        if (accept)
            accept()
    }

    parts: Component {
        DialogParts {
            // qmllint disable unqualified
            // (qmllint 6.4 does not see the document's ids inside a component;
            // the engine does.)

            footer: [
                SecondaryButton {
                    objectName: "cancelButton"
                    text: qsTr("취소")
                    onClicked: dialog.close()
                },
                PrimaryButton {
                    objectName: "okButton"
                    text: dialog.okText
                    onClicked: dialog.confirm()
                }
            ]
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Kestrel

// Tells what went wrong. Each message waits its turn in the window's queue
// of requests, so none is lost and none hides another.
AppDialog {
    id: dialog

    property string message

    required queue
    title: qsTr("문제가 생겼습니다")
    iconName: "circle-alert"
    iconTint: Theme.danger

    function show(message: string) {
        queue.ask(dialog, message)
    }

    onTurn: request => {
        dialog.message = request
        open()
    }

    parts: Component {
        DialogParts {
            // qmllint disable unqualified
            // (qmllint 6.4 does not see the document's ids inside a component;
            // the engine does.)

            Text {
                objectName: "messageText"
                Layout.fillWidth: true
                text: dialog.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.fontMd
                font.family: Theme.fontFamily
            }

            defaultButton: okButton
            footer: [
                PrimaryButton {
                    id: okButton

                    objectName: "okButton"
                    text: qsTr("확인")
                    onClicked: dialog.close()
                }
            ]
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Kestrel

// Tells what went wrong. Messages that arrive while one is on screen wait
// and follow in turn, so none is lost.
AppDialog {
    id: dialog

    property string message
    property bool showing: false

    title: qsTr("문제가 생겼습니다")
    iconName: "circle-alert"
    iconTint: Theme.danger

    function show(message: string) {
        if (showing) {
            waiting.push(message)
            return
        }
        dialog.message = message
        showing = true
        open()
    }

    onAboutToShow: showing = true
    onAboutToHide: showing = false
    onClosed: {
        const next = showing ? undefined : waiting.take()
        if (next !== undefined)
            show(next)
    }

    RequestQueue {
        id: waiting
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

            footer: [
                PrimaryButton {
                    objectName: "okButton"
                    text: qsTr("확인")
                    onClicked: dialog.close()
                }
            ]
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Kestrel

// Asks for the password of an encrypted file being opened, and opens it
// with the answer. Requests that arrive while it asks wait their turn.
AppDialog {
    id: dialog

    property string path
    property bool retry: false
    // True from showing a request until it is answered or abandoned.
    property bool asking: false
    // The password field, once the dialog's parts are made.
    property AppTextField field: null

    title: qsTr("암호로 보호된 문서")
    subtitle: path.split(/[\\/]/).pop()
    iconName: "lock"

    function ask(path: string, retry: bool) {
        if (asking) {
            // The file on screen is asked for already.
            if (path !== dialog.path)
                waiting.push({ path: path, retry: retry }, path)
            return
        }
        build()
        dialog.path = path
        dialog.retry = retry
        asking = true
        field.text = ""
        open()
        field.forceActiveFocus()
    }

    // Both are taken before closing, which may show the next request.
    function submit() {
        const file = path
        const password = field.text
        asking = false
        close()
        // A wrong password asks again at once, ahead of the files waiting.
        App.openPath(file, password)
    }

    onAboutToHide: asking = false
    onClosed: {
        const next = asking ? undefined : waiting.take()
        if (next)
            ask(next.path, next.retry)
    }

    RequestQueue {
        id: waiting
    }

    parts: Component {
        DialogParts {
            // qmllint disable unqualified
            // (qmllint 6.4 does not see the document's ids inside a component;
            // the engine does.)

            AppTextField {
                id: passwordField

                objectName: "passwordField"
                Layout.fillWidth: true
                echoMode: TextInput.Password
                placeholderText: qsTr("문서 암호")
                iconName: "lock"
                Accessible.name: qsTr("문서 암호")
                // Like the button: an empty field would only bring the question back.
                onAccepted: if (openButton.enabled) dialog.submit()
                Component.onCompleted: dialog.field = passwordField
            }

            Text {
                objectName: "wrongPassword"
                Layout.fillWidth: true
                visible: dialog.retry
                text: qsTr("암호가 맞지 않습니다. 다시 입력하세요.")
                color: Theme.danger
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                wrapMode: Text.Wrap
            }

            footer: [
                SecondaryButton {
                    objectName: "cancelButton"
                    text: qsTr("취소")
                    onClicked: dialog.close()
                },
                PrimaryButton {
                    id: openButton

                    objectName: "openButton"
                    text: qsTr("열기")
                    enabled: passwordField.text.length > 0
                    onClicked: dialog.submit()
                }
            ]
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Kestrel

// Asks for the password of an encrypted file being opened, and opens it
// with the answer. Each file waits its turn in the window's queue of
// requests; a wrong password is asked for again before the others.
AppDialog {
    id: dialog

    property string path
    property bool retry: false
    // The password field, once the dialog's parts are made.
    property AppTextField field: null

    required queue
    title: qsTr("암호로 보호된 문서")
    subtitle: path.split(/[\\/]/).pop()
    iconName: "lock"

    // A file asked for while it waits keeps its turn with the newer request;
    // the file on screen is not asked for twice.
    function ask(path: string, retry: bool) {
        const request = { path: path, retry: retry }
        if (retry)
            queue.askNext(dialog, request, path)
        else
            queue.ask(dialog, request, path)
    }

    // Both are taken before closing; the open that follows may ask again.
    function submit() {
        const file = path
        const password = field.text
        close()
        App.openPath(file, password)
    }

    onTurn: request => {
        build()
        dialog.path = request.path
        dialog.retry = request.retry
        field.text = ""
        open()
        field.forceActiveFocus()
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

            // For Return while the field has no keyboard (the field's own
            // answer closes the dialog, which then presses nothing more).
            defaultButton: openButton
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

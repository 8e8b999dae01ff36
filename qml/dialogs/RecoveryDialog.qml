import QtQuick
import QtQuick.Layouts
import Kestrel

// Offered after a start that found autosaved copies of documents an earlier
// run left unsaved: each can be opened again (asking for its password when
// the copy is encrypted) or deleted. Closing decides nothing; the next start
// asks again. Names and paths come from files, so they are shown as written.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    readonly property var entries: App.recovery.pending // qmllint disable type
    // The entry whose password is asked for; empty while none is.
    property string passwordFor: ""

    title: qsTr("복구할 수 있는 문서가 있습니다")
    subtitle: qsTr("Kestrel가 정상적으로 종료되지 않았습니다. 자동 저장된 편집 내용을 되살릴 수 있습니다.")
    iconName: "refresh-cw"
    dialogWidth: 580

    // 0 restored, 1 a password is needed (or the given one is wrong),
    // 2 failed: the manager has told the window's error dialog why.
    function restore(id, password) {
        const given = password === undefined ? "" : password
        const result = App.recovery.restore(id, given) // qmllint disable type
        if (result === 1) {
            if (passwordFor === id && given !== "")
                win.toast(qsTr("암호가 맞지 않습니다."))
            passwordFor = id
            passwordField.text = ""
            passwordField.forceActiveFocus()
            return
        }
        passwordFor = ""
        if (result === 0) {
            win.toast(qsTr("복구했습니다. 저장하면 원래 파일에 반영됩니다."))
            if (entries.length === 0)
                close()
        }
    }

    Repeater {
        objectName: "recoveryEntries"
        model: dialog.entries

        Rectangle {
            id: card

            required property var modelData

            Layout.fillWidth: true
            implicitHeight: cardRow.implicitHeight + 20
            radius: Theme.radiusMd
            color: Theme.surfaceAlt
            border.color: Theme.border
            border.width: 1

            RowLayout {
                id: cardRow

                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 10
                anchors.topMargin: 10
                anchors.bottomMargin: 10
                spacing: 10

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    PlainLabel {
                        objectName: "recoveryName"
                        Layout.fillWidth: true
                        text: card.modelData.name
                        elide: Text.ElideMiddle
                        font.pixelSize: Theme.fontMd
                        font.weight: Font.DemiBold
                        color: Theme.text
                    }

                    PlainLabel {
                        objectName: "recoveryOriginal"
                        Layout.fillWidth: true
                        text: card.modelData.original
                        elide: Text.ElideMiddle
                        font.pixelSize: Theme.fontSm
                        color: Theme.textTertiary
                    }

                    PlainLabel {
                        objectName: "recoveryDetail"
                        Layout.fillWidth: true
                        text: qsTr("%1에 자동 저장 · %2쪽 · %3")
                            .arg(Qt.formatDateTime(card.modelData.time, "yyyy-MM-dd hh:mm"))
                            .arg(card.modelData.pages)
                            .arg(App.formatSize(card.modelData.size))
                        font.pixelSize: Theme.fontSm
                        color: Theme.textSecondary
                    }
                }

                SecondaryButton {
                    objectName: "recoveryDiscard"
                    iconName: "trash"
                    text: qsTr("삭제")
                    Accessible.name: qsTr("%1 삭제").arg(card.modelData.name)
                    onClicked: App.recovery.discard(card.modelData.id)
                }

                PrimaryButton {
                    objectName: "recoveryRestore"
                    text: qsTr("복구")
                    Accessible.name: qsTr("%1 복구").arg(card.modelData.name)
                    onClicked: dialog.restore(card.modelData.id)
                }
            }
        }
    }

    RowLayout {
        objectName: "recoveryPasswordRow"
        Layout.fillWidth: true
        visible: dialog.passwordFor !== ""
        spacing: 8

        AppTextField {
            id: passwordField

            objectName: "recoveryPassword"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            placeholderText: qsTr("이 문서의 암호")
            Accessible.name: qsTr("이 문서의 암호")
            onAccepted: dialog.restore(dialog.passwordFor, text)
        }

        PrimaryButton {
            objectName: "recoveryOpen"
            text: qsTr("열기")
            onClicked: dialog.restore(dialog.passwordFor, passwordField.text)
        }
    }

    PlainLabel {
        Layout.fillWidth: true
        text: qsTr("나중에 결정하려면 닫으세요. 다음에 시작할 때 다시 묻습니다.")
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font.pixelSize: Theme.fontSm
        color: Theme.textTertiary
    }

    // No default button: Return in the password field reaches the dialog
    // after the field's own answer, and must not close it as well.
    footer: [
        SecondaryButton {
            objectName: "recoveryDiscardAll"
            iconName: "trash"
            text: qsTr("모두 삭제")
            onClicked: {
                App.recovery.discardAll() // qmllint disable type
                dialog.close()
            }
        },
        PrimaryButton {
            objectName: "recoveryClose"
            text: qsTr("닫기")
            onClicked: dialog.close()
        }
    ]
}

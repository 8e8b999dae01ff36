import QtQuick
import QtQuick.Layouts
import Kestrel

// Asked before a document's text first goes to a service off this PC: the
// service by name, the masking of personal data, and the local way out.
// Only "이 문서는 보내기" sends; cancelling drops the request.
AppDialog {
    id: consent

    // The label of the request that waits.
    property string labelText: ""

    signal accepted()

    dialogWidth: 480
    iconName: "shield-check"
    title: qsTr("%1(으)로 문서 내용을 보낼까요?").arg(App.language.length >= 0 ? Ai.providerName(Ai.provider) : "")
    subtitle: qsTr("답을 만들려면 이 문서의 글자를 인터넷을 통해 AI 서비스로 보내야 합니다. 서비스의 개인정보 정책이 적용됩니다.")
    defaultButton: sendButton

    AppSwitch {
        objectName: "aiConsentMask"
        Layout.fillWidth: true
        text: qsTr("주민번호·전화번호·계좌 등 개인정보는 가리고 보내기")
        checked: Ai.maskPersonal
        onToggled: Ai.maskPersonal = checked
    }

    Text {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        text: qsTr("문서를 PC 밖으로 보내고 싶지 않다면 AI 설정에서 Ollama나 LM Studio(내 PC에서 실행)를 고르세요.")
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSm
        color: Theme.textTertiary
    }

    footer: [
        SecondaryButton {
            objectName: "aiConsentCancel"
            text: qsTr("취소")
            onClicked: consent.close()
        },
        PrimaryButton {
            id: sendButton

            objectName: "aiConsentSend"
            text: qsTr("이 문서는 보내기")
            onClicked: {
                consent.close()
                consent.accepted()
            }
        }
    ]
}

import QtQuick
import QtQuick.Layouts
import Kestrel

// The dialog frame over a window: icon tile, title, subtitle, a body of
// controls, and the footer with a secondary and a primary button.
Rectangle {
    id: page

    property string language: "ko"
    readonly property bool ko: language === "ko"

    width: 620
    height: 460
    color: Theme.bg

    Text {
        x: 20
        y: 16
        text: page.ko ? "문서 창 뒤의 내용" : "Content behind the dialog"
        color: Theme.text
        font.pixelSize: Theme.fontLg
        font.family: Theme.fontFamily
    }

    AppDialog {
        objectName: "shadowed"
        title: page.ko ? "다른 이름으로 저장" : "Save as"
        subtitle: page.ko ? "복사본을 저장할 위치와 형식을 고르세요." : "Choose where the copy goes and in which format."
        iconName: "save"
        dialogWidth: 440
        Component.onCompleted: open()
        footer: [
            SecondaryButton { text: page.ko ? "취소" : "Cancel" },
            PrimaryButton { text: page.ko ? "저장" : "Save" }
        ]

        SectionLabel { text: page.ko ? "형식" : "Format" }

        Text {
            Layout.fillWidth: true
            text: page.ko ? "글꼴을 포함하고 이미지를 압축합니다." : "Fonts are embedded and images compressed."
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
        }

        Divider { Layout.fillWidth: true }
    }
}

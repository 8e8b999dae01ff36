import QtQuick
import QtQuick.Layouts
import Kestrel

// A deferred dialog as the window's loaders build them: closed, with a form
// of the shared controls and text in both of the interface's weights, all
// made with the dialog.
AppDialog {
    id: dialog

    title: "내보내기 설정"
    subtitle: "저장할 형식과 범위, 이미지 품질을 고르세요."
    iconName: "settings"
    dialogWidth: 520

    footer: [
        SecondaryButton { text: "취소"; onClicked: dialog.close() },
        PrimaryButton { text: "내보내기"; onClicked: dialog.close() }
    ]

    SectionLabel { text: "형식" }

    AppComboBox {
        Layout.fillWidth: true
        model: ["PDF/A-2b", "PNG 이미지", "JPEG 이미지", "일반 텍스트", "Word 문서"]
    }

    SectionLabel { text: "범위" }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        AppTextField { Layout.fillWidth: true; placeholderText: "예: 1-3, 5, 8-10" }
        AppSpinBox { from: 1; to: 999; value: 1 }
    }

    Divider { Layout.fillWidth: true }

    RowLayout {
        Layout.fillWidth: true

        Text {
            Layout.fillWidth: true
            text: "주석과 양식 필드를 함께 내보냅니다"
            wrapMode: Text.Wrap
            color: Theme.text
            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
        }

        AppSwitch { checked: true }
    }

    RowLayout {
        Layout.fillWidth: true

        Text {
            Layout.fillWidth: true
            text: "글꼴을 모두 포함합니다 (파일이 커집니다)"
            wrapMode: Text.Wrap
            color: Theme.text
            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
        }

        AppSwitch {}
    }

    SectionLabel { text: "이미지 품질" }

    AppSlider {
        Layout.fillWidth: true
        from: 10
        to: 100
        value: 80
    }

    Text {
        Layout.fillWidth: true
        text: "품질을 낮추면 파일이 작아지지만 사진의 세부가 흐려질 수 있습니다. 글자와 선은 그대로 선명하게 남습니다."
        wrapMode: Text.Wrap
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
    }

    ColorSwatchRow { Layout.fillWidth: true }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// One line of text turned across the centre of every page, in one
// undoable edit, with a small page that shows it as it will look. The
// values stay from one opening to the next.
DocumentDialog {
    id: dialog

    // qmllint disable unqualified

    property color color: "#DC2626"

    title: qsTr("워터마크")
    subtitle: qsTr("모든 페이지 가운데에 글자를 비스듬히 넣습니다.")
    iconName: "droplet"
    dialogWidth: 520
    defaultButton: applyButton

    // The whole number a value label shows, halves upward.
    function shown(value) {
        return Math.floor(value + 0.5)
    }

    // The text goes as typed and the size unrounded: what the user sees in
    // the field and on the slider is what is stamped.
    function apply() {
        const target = dialog.document
        close()
        if (!target)
            return
        win.addWatermark(target, {text: wmText.text, fontSize: wmSize.value, color: dialog.color,
                                  opacity: wmOpacity.value, angle: wmAngle.value, pages: []})
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 18

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 10

            AppTextField {
                id: wmText

                objectName: "wmText"
                Layout.fillWidth: true
                text: qsTr("대외비")
                placeholderText: qsTr("워터마크 문구")
                Accessible.name: qsTr("워터마크 문구")
            }

            SectionLabel {
                text: qsTr("색상")
            }

            ColorSwatchRow {
                objectName: "wmSwatches"
                Layout.fillWidth: true
                colors: ["#DC2626", "#3D5AFE", "#6B7280", "#16A34A", "#16181D"]
                current: dialog.color
                onPicked: c => dialog.color = c
            }

            ValueRow {
                label: qsTr("크기")
                value: dialog.shown(wmSize.value) + " pt"
                valueName: "wmSizeValue"
            }

            AppSlider {
                id: wmSize

                objectName: "wmSize"
                Layout.fillWidth: true
                from: 24
                to: 160
                value: 72
                Accessible.name: qsTr("크기")
            }

            ValueRow {
                label: qsTr("불투명도")
                value: dialog.shown(wmOpacity.value * 100) + "%"
                valueName: "wmOpacityValue"
            }

            AppSlider {
                id: wmOpacity

                objectName: "wmOpacity"
                Layout.fillWidth: true
                from: 0.05
                to: 0.8
                value: 0.18
                Accessible.name: qsTr("불투명도")
            }

            ValueRow {
                label: qsTr("각도")
                value: dialog.shown(wmAngle.value) + "°"
                valueName: "wmAngleValue"
            }

            AppSlider {
                id: wmAngle

                objectName: "wmAngle"
                Layout.fillWidth: true
                from: 0
                to: 90
                stepSize: 5
                snapMode: Slider.SnapAlways
                value: 45
                Accessible.name: qsTr("각도")
            }
        }

        // A white page of grey lines with the watermark over them.
        Rectangle {
            objectName: "wmPage"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 150
            implicitHeight: 212
            color: "white"
            border.width: 1
            border.color: Theme.border
            clip: true
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("미리 보기")

            Column {
                x: 14
                y: 14
                spacing: 7

                Repeater {
                    model: 12

                    delegate: Rectangle {
                        required property int index

                        width: (index + 1) % 3 === 0 ? 122 * 0.6 : 122
                        height: 4
                        radius: 2
                        color: "#E5E7EB"
                    }
                }
            }

            Text {
                objectName: "wmPreview"
                anchors.centerIn: parent
                text: wmText.text
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.bold: true
                font.pixelSize: Math.trunc(wmSize.value * 0.28)
                color: dialog.color
                opacity: wmOpacity.value
                rotation: -wmAngle.value
            }
        }
    }

    footer: [
        SecondaryButton {
            objectName: "wmCancel"
            text: qsTr("취소")
            onClicked: dialog.close()
        },
        PrimaryButton {
            id: applyButton

            objectName: "wmApply"
            text: qsTr("모든 페이지에 넣기")
            enabled: wmText.text.trim() !== ""
            onClicked: dialog.apply()
        }
    ]

    // A section label with its value at the right end of the row.
    component ValueRow: RowLayout {
        id: valueRow

        property string label
        property string value
        property string valueName

        Layout.fillWidth: true

        SectionLabel {
            Layout.fillWidth: true
            text: valueRow.label
        }

        Text {
            objectName: valueRow.valueName
            text: valueRow.value
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }
    }
}

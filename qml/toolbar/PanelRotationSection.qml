import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// Turning a selected picture (photo, signature, seal): a slider written on
// release, and steps the view adds to the stored angle.
ColumnLayout {
    id: section

    // qmllint disable unqualified
    required property var panel

    objectName: "rotationSection"
    visible: panel.hasAnnot && panel.annot.rotatable === true
    spacing: 6

    PanelSlider {
        name: "rotation"
        Layout.fillWidth: true
        spacing: 6
        label: qsTr("회전")
        // One decimal, halves upward, written plainly: 12.3°, -15°, 0°.
        valueText: String(Math.floor(value * 10 + 0.5) / 10) + "°"
        from: -180
        to: 180
        stepSize: 1
        value: Number(section.panel.annot.rotation || 0)
        // Nothing is sent while it is dragged; a key's step is sent at once.
        onCommitted: (value) => {
            if (section.panel.hasAnnot)
                win.view.setSelectedAnnotRotation(value)
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        Repeater {
            model: [
                {label: "−15°", step: -15, tip: qsTr("왼쪽으로 15° (Shift+[)")},
                {label: "−1°", step: -1, tip: qsTr("왼쪽으로 1° ([)")},
                {label: "0°", step: 0, tip: qsTr("똑바로 세우기")},
                {label: "+1°", step: 1, tip: qsTr("오른쪽으로 1° (])")},
                {label: "+15°", step: 15, tip: qsTr("오른쪽으로 15° (Shift+])")}
            ]

            delegate: AbstractButton {
                id: stepButton

                required property var modelData

                objectName: "rotate" + modelData.step
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 30
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                text: modelData.label
                Accessible.role: Accessible.Button
                Accessible.name: modelData.tip
                onClicked: {
                    if (modelData.step === 0)
                        win.view.setSelectedAnnotRotation(0)
                    else
                        win.view.rotateSelectedAnnot(modelData.step)
                }

                background: Rectangle {
                    radius: 7
                    color: stepButton.down ? Theme.pressed : stepButton.hovered ? Theme.hover : Theme.surfaceAlt
                    border.width: 1
                    border.color: Theme.border
                }

                contentItem: Text {
                    text: stepButton.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.fontSm
                    font.weight: Font.DemiBold
                    font.family: Theme.fontFamily
                    color: Theme.text
                }

                AppToolTip {
                    visible: stepButton.hovered
                    text: stepButton.modelData.tip
                }
            }
        }
    }

    Text {
        Layout.fillWidth: true
        text: qsTr("그림 위쪽의 동그라미를 끌어서 돌릴 수도 있습니다. Shift를 누르고 끌면 15°씩 돌아갑니다.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
        color: Theme.textTertiary
    }
}

import QtQuick
import QtQuick.Layouts
import Kestrel

// A panel section's slider under its label and read-out. Every move says
// `moving`; a drag says `committed` once, on release, and a key's step at
// once, so a selected annotation gets one edit per gesture.
ColumnLayout {
    id: control

    // The section's name: the slider is "<name>Slider", the read-out
    // "<name>Value".
    required property string name
    property alias label: heading.text
    property string valueText
    property alias from: slider.from
    property alias to: slider.to
    property alias stepSize: slider.stepSize
    property alias value: slider.value

    signal moving(real value)
    signal committed(real value)

    spacing: 4

    RowLayout {
        Layout.fillWidth: true

        SectionLabel {
            id: heading

            Layout.fillWidth: true
        }

        Text {
            objectName: control.name + "Value"
            text: control.valueText
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }
    }

    AppSlider {
        id: slider

        objectName: control.name + "Slider"
        Layout.fillWidth: true
        Accessible.name: control.label
        onMoved: {
            control.moving(value)
            if (!pressed)
                control.committed(value)
        }
        onPressedChanged: if (!pressed) control.committed(value)
    }
}

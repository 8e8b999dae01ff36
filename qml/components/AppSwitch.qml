import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// The on/off control: a pill track with a white knob, the label at its right.
// Its look depends on checked alone; disabled it keeps its colours. A switch
// given less width than its label wraps the label onto more lines.
Switch {
    id: control

    hoverEnabled: true
    font.pixelSize: Theme.fontMd
    font.family: Theme.fontFamily
    spacing: 10

    indicator: Rectangle {
        implicitWidth: 36
        implicitHeight: 20
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 10
        color: control.checked ? Theme.accent : Theme.borderStrong

        Behavior on color {
            ColorAnimation {
                duration: Theme.normal
            }
        }

        // A switch created checked starts at the right: a Behavior does not
        // run for the value an object is created with.
        Rectangle {
            objectName: "knob"
            x: control.checked ? parent.width - width - 2 : 2
            y: 2
            width: 16
            height: 16
            radius: 8
            color: "white"

            Behavior on x {
                NumberAnimation {
                    duration: Theme.normal
                    easing.type: Easing.OutCubic
                }
            }
        }
    }

    // The track always sits at the left, also in a mirrored layout.
    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}

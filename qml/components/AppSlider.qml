import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// The horizontal slider: a thin track, an accent fill up to the handle, and a
// white handle with a soft halo while hovered or pressed. Values, stepping
// and signals stay the base's; users give it its width.
Slider {
    id: control

    implicitHeight: 24
    hoverEnabled: true

    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + control.availableHeight / 2 - height / 2
        width: control.availableWidth
        height: 4
        radius: 2
        color: Theme.border

        Rectangle {
            objectName: "fill"
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: Theme.accent
        }
    }

    // It moves within the track so that it never leaves it: at either end it
    // grows inwards.
    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + control.availableHeight / 2 - height / 2
        implicitWidth: 16
        implicitHeight: 16
        width: control.pressed ? 18 : 16
        height: width
        radius: width / 2
        color: "white"
        border.width: 1
        border.color: Theme.alpha(Theme.text, 0.18)

        Behavior on width {
            NumberAnimation {
                duration: Theme.fast
            }
        }

        Rectangle {
            objectName: "halo"
            z: -1
            anchors.centerIn: parent
            width: parent.width + 8
            height: width
            radius: width / 2
            color: Theme.alpha(Theme.accent, control.hovered || control.pressed ? 0.15 : 0)
        }
    }
}

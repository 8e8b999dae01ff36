import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// The outlined button of every action but the main one; flat, it is a
// frameless button for light actions and unselected options of a choice.
Button {
    id: control

    property string iconName

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 36
    leftPadding: 16
    rightPadding: 16
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    font.pixelSize: Theme.fontMd
    font.weight: Font.Medium
    font.family: Theme.fontFamily

    background: Rectangle {
        radius: 9
        color: control.down ? Theme.pressed
             : control.hovered ? Theme.hover
             : control.flat ? "transparent"
             : Theme.surface
        border.width: control.flat ? 0 : 1
        border.color: control.hovered ? Theme.borderStrong : Theme.border

        Behavior on color {
            ColorAnimation { duration: Theme.fast }
        }
    }

    contentItem: ButtonContentRow {
        readonly property color foreground: control.enabled ? Theme.text : Theme.textTertiary

        iconName: control.iconName
        text: control.text
        font: control.font
        iconColor: foreground
        labelColor: foreground
    }
}

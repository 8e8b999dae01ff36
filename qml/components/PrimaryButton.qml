import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// The solid button of a dialog's or a bar's main action, in the danger colour
// for actions that remove content for good. It shows a focus ring only when
// reached from the keyboard.
Button {
    id: control

    property string iconName
    property bool danger: false
    readonly property color base: danger ? Theme.danger : Theme.accentFill

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 36
    leftPadding: 18
    rightPadding: 18
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    font.pixelSize: Theme.fontMd
    font.weight: Font.DemiBold
    font.family: Theme.fontFamily

    background: Rectangle {
        radius: 9
        color: !control.enabled ? Theme.borderStrong
             : control.down ? Qt.darker(control.base, 1.12)
             : control.hovered ? Qt.lighter(control.base, 1.06)
             : control.base

        Behavior on color {
            ColorAnimation { duration: Theme.fast }
        }

        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -3
            radius: 9
            color: "transparent"
            border.width: control.visualFocus ? 2 : 0
            border.color: Theme.alpha(Theme.accent, 0.45)
        }
    }

    contentItem: ButtonContentRow {
        iconName: control.iconName
        text: control.text
        font: control.font
        iconColor: Theme.textOnAccent
        labelColor: control.enabled ? Theme.textOnAccent : Theme.textTertiary
    }
}

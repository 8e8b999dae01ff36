import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// The whole-number box: the number in the middle, minus at the left end and
// plus at the right end. Range, stepping, typing and keys stay the base's.
SpinBox {
    id: control

    implicitWidth: 120
    implicitHeight: 36
    editable: true
    // Hover looks on every platform, not only where the platform asks for them.
    hoverEnabled: true
    font.pixelSize: Theme.fontMd

    background: Rectangle {
        radius: 9
        color: Theme.surface
        border.width: control.activeFocus ? 1.5 : 1
        border.color: control.activeFocus ? Theme.accent : control.hovered ? Theme.borderStrong : Theme.border
    }

    contentItem: TextInput {
        z: 2
        text: control.displayText
        font: control.font
        color: Theme.text
        selectionColor: Theme.accentFill
        selectedTextColor: "white"
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        readOnly: !control.editable
        validator: control.validator
        inputMethodHints: Qt.ImhDigitsOnly
        selectByMouse: true
        clip: width < implicitWidth
    }

    down.indicator: SpinBoxStepButton {
        objectName: "minusButton"
        x: 2
        height: control.height - 4
        family: control.font.family
        glyph: "\u2212"
        pressed: control.down.pressed
        hovered: control.down.hovered
        leavesRange: control.value <= control.from
    }

    up.indicator: SpinBoxStepButton {
        objectName: "plusButton"
        x: control.width - width - 2
        height: control.height - 4
        family: control.font.family
        glyph: "+"
        pressed: control.up.pressed
        hovered: control.up.hovered
        leavesRange: control.value >= control.to
    }

    // One of the two step buttons, 2 px inside the box's edges; its glyph
    // turns tertiary where a step would leave the range.
    component SpinBoxStepButton: Rectangle {
        property string glyph
        property string family
        property bool pressed
        property bool hovered
        property bool leavesRange

        y: 2
        implicitWidth: 28
        implicitHeight: 32
        width: 28
        radius: 7
        color: pressed ? Theme.pressed : hovered ? Theme.hover : "transparent"

        Text {
            anchors.centerIn: parent
            text: parent.glyph
            font.family: parent.family
            font.pixelSize: Theme.fontLg
            color: parent.leavesRange ? Theme.textTertiary : Theme.textSecondary
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Kestrel

// The single-line text entry, with an optional icon at its left edge.
TextField {
    id: control

    // Name of the icon drawn at the left; empty draws none and loads nothing.
    property string iconName: ""

    implicitHeight: 36
    leftPadding: iconName !== "" ? 34 : 12
    rightPadding: 12
    font.pixelSize: Theme.fontMd
    font.family: Theme.fontFamily
    color: Theme.text
    placeholderTextColor: Theme.textTertiary
    // White on a solid accent reads well in both themes.
    selectionColor: Theme.accentFill
    selectedTextColor: "white"
    selectByMouse: true
    hoverEnabled: true

    background: Rectangle {
        radius: 9
        color: Theme.surface
        border.width: control.activeFocus ? 1.5 : 1
        border.color: control.activeFocus ? Theme.accent : control.hovered ? Theme.borderStrong : Theme.border

        Behavior on border.color {
            ColorAnimation {
                duration: Theme.fast
            }
        }

        // Drawn outside the field's bounds, so it takes no room in a layout.
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -3
            visible: control.activeFocus
            radius: 12
            color: "transparent"
            border.width: 3
            border.color: Theme.alpha(Theme.accent, 0.14)
        }

        IconImage {
            objectName: "fieldIcon"
            x: 11
            anchors.verticalCenter: parent.verticalCenter
            visible: control.iconName !== ""
            source: visible ? Theme.icon(control.iconName) : ""
            sourceSize.width: 16
            sourceSize.height: 16
            color: Theme.textTertiary
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// A square button showing one tinted icon. It never takes the keyboard focus,
// and builds its tool tip only once the pointer has first rested on it.
AbstractButton {
    id: control

    property string iconName
    property string tip
    property string shortcutText
    property int size: 32
    property int iconSize: 18
    property bool danger: false
    property color iconColor: !enabled ? Theme.textTertiary
                              : checked ? Theme.accent
                              : danger && hovered ? Theme.danger
                              : hovered ? Theme.text
                              : Theme.textSecondary
    property bool tipWanted: false

    implicitWidth: size
    implicitHeight: size
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    onHoveredChanged: {
        if (!hovered || tipWanted)
            return
        tipWanted = true
        LazyParts.attachToolTip(control, () => control.tip !== "", () => control.hovered, () => control.tip,
                                () => control.shortcutText)
    }

    Accessible.role: Accessible.Button
    Accessible.name: tip

    background: Rectangle {
        radius: Theme.radiusSm + 1
        color: control.checked ? Theme.accentSoft
             : control.down ? Theme.pressed
             : control.hovered ? (control.danger ? Theme.dangerSoft : Theme.hover)
             : "transparent"

        Behavior on color {
            ColorAnimation { duration: Theme.fast }
        }
    }

    contentItem: Item {
        // One image per icon and colour, shared by every button showing it.
        Image {
            property color color: control.iconColor

            anchors.centerIn: parent
            source: TintedIcons.source(control.iconName, color)
            sourceSize.width: control.iconSize
            sourceSize.height: control.iconSize
            scale: control.down ? 0.92 : 1

            Behavior on scale {
                NumberAnimation { duration: Theme.fast }
            }
        }
    }
}

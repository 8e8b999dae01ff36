import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// The toolbar button: an icon with a label, checked for the active tool or
// mode, with an optional colour bar under the icon. A toolbar row short of
// room sets squeezed; the label then moves into the tool tip. It never takes
// the keyboard focus, and builds its tool tip on the first hover.
AbstractButton {
    id: control

    property string iconName
    property string tip
    property string shortcutText
    property bool compact: false
    property color swatch: "transparent"
    property bool squeezed: false
    readonly property bool iconOnly: compact || squeezed
    // What showing the label adds to the width; a squeezed button still
    // reports it, so the toolbar knows what giving the label back costs.
    readonly property real labelWidth: text !== "" && !compact ? label.implicitWidth + 13 : 0
    property bool tipWanted: false
    // The colour bar under the icon, made at the first colour: most buttons
    // never have one.
    property Item swatchBar: null
    readonly property string tipText: tip === "" ? text
                                      : iconOnly && text !== "" && !compact ? text + " \u2014 " + tip
                                      : tip
    readonly property color foreground: !enabled ? Theme.textTertiary : checked ? Theme.accent : Theme.text

    // From the parts' own widths, so a toolbar row measuring right after a
    // squeeze reads the new one.
    implicitWidth: 18 + (label.visible ? 7 + label.implicitWidth : 0) + (iconOnly ? 16 : 22)
    implicitHeight: 34
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    onHoveredChanged: {
        if (!hovered || tipWanted)
            return
        tipWanted = true
        LazyParts.attachToolTip(control, () => true,
                                () => control.hovered && (control.tip !== "" || control.iconOnly),
                                () => control.tipText, () => control.shortcutText)
    }
    onSwatchChanged: if (swatch.a > 0 && !swatchBar) swatchBar = LazyParts.attachColourBar(icon, () => control.swatch)

    Accessible.role: Accessible.Button
    Accessible.name: text !== "" ? text : tip
    Accessible.description: text !== "" ? tip : ""

    background: Rectangle {
        radius: 8
        color: control.checked ? Theme.accentSoft
             : control.down ? Theme.pressed
             : control.hovered ? Theme.hover
             : "transparent"
        border.width: control.checked ? 1 : 0
        border.color: Theme.alpha(Theme.accent, 0.25)

        Behavior on color {
            ColorAnimation { duration: Theme.fast }
        }
    }

    // The middle of a length as anchors take it: an odd whole length's
    // middle rounds up, so icon and label land where a centred Row put them.
    function middle(length: real): real {
        return Math.floor(length) % 2 ? (length + 1) / 2 : length / 2
    }

    // Icon and label side by side, centred as one, each centred upright;
    // placed by hand rather than by a Row and anchors, which toolbars full
    // of these buttons paid for in memory.
    // Named parts of this item are read from outside it, so it is built at
    // once rather than deferred.
    // qmllint disable deferred-property-id
    contentItem: Item {
        // One image per icon and colour, shared by every button showing it.
        Image {
            id: icon

            x: control.middle(parent.width) - control.middle(label.visible ? 25 + label.implicitWidth : 18)
            y: control.middle(parent.height) - 9
            width: 18
            height: 18
            source: TintedIcons.source(control.iconName, control.foreground)
            sourceSize.width: 18
            sourceSize.height: 18
        }

        Text {
            id: label

            objectName: "label"
            x: icon.x + 25
            y: control.middle(parent.height) - control.middle(height)
            visible: !control.iconOnly && control.text !== ""
            text: control.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
            font.weight: control.checked ? Font.DemiBold : Font.Medium
            color: control.foreground
        }
    }
}

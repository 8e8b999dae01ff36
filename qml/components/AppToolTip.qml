import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// The interface's tool tip: a dark one-line bubble 6 px under its parent,
// centred on it, with an optional key sequence in a dimmer colour. The bubble
// stays dark in both themes; only its shade follows the theme.
ToolTip {
    id: tip

    property string shortcut

    delay: 450
    timeout: 6000
    padding: 0
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: parent ? parent.height + 6 : 0

    contentItem: Row {
        leftPadding: 9
        rightPadding: 9
        topPadding: 5
        bottomPadding: 6
        spacing: 8

        Text {
            text: tip.text
            color: "#F4F5F8"
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            textFormat: Text.PlainText
        }

        Text {
            visible: tip.shortcut !== ""
            text: tip.shortcut
            color: "#9AA0AC"
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            textFormat: Text.PlainText
        }
    }

    background: Rectangle {
        radius: 7
        color: Theme.dark ? "#3A3D46" : "#23252B"
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.fast }
    }

    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.fast }
    }
}

import QtQuick
import Kestrel

// The icon and label of a push button, laid out from the left: a button
// stretched wider than its content keeps them at its left edge. Without an
// icon name the icon takes no room and loads no image.
Row {
    id: row

    property string iconName
    property string text
    property font font
    property color iconColor
    property color labelColor

    spacing: 7

    // One image per icon and colour, shared by every button showing it.
    Image {
        property color color: row.iconColor

        anchors.verticalCenter: parent.verticalCenter
        visible: row.iconName !== ""
        source: TintedIcons.source(row.iconName, color)
        sourceSize.width: 16
        sourceSize.height: 16
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        textFormat: Text.PlainText
        font: row.font
        color: row.labelColor
    }
}

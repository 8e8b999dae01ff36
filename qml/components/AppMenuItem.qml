import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Kestrel

// An entry of AppMenu. Every entry keeps room for an icon, so labels line up
// whether or not their entry has one; a hidden entry takes no height.
MenuItem {
    id: item

    property string iconName
    property string shortcutText
    property bool danger: false

    implicitWidth: 228
    implicitHeight: visible ? 32 : 0
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true
    // The menu's arrow keys stop only on entries that take tab focus: a
    // hidden entry must not become the current one and take a Return.
    focusPolicy: visible ? Qt.TabFocus : Qt.NoFocus
    Accessible.name: text
    font.pixelSize: Theme.fontMd
    font.family: Theme.fontFamily
    font.weight: Font.Normal

    arrow: IconImage {
        x: item.width - width - 8
        y: (item.height - height) / 2
        visible: item.subMenu !== null
        source: item.subMenu ? Theme.icon("chevron-right") : ""
        sourceSize.width: 14
        sourceSize.height: 14
        color: Theme.textSecondary
    }

    indicator: Item {}

    // Named parts of this item are read from outside it, so it is built at
    // once rather than deferred.
    // qmllint disable deferred-property-id
    contentItem: Row {
        spacing: 10

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16

            IconImage {
                objectName: "entryIcon"
                anchors.centerIn: parent
                source: item.checked ? Theme.icon("check")
                      : item.iconName !== "" ? Theme.icon(item.iconName)
                      : ""
                sourceSize.width: 16
                sourceSize.height: 16
                color: item.danger ? Theme.danger : item.checked ? Theme.accent : Theme.textSecondary
            }
        }

        Text {
            objectName: "entryLabel"
            anchors.verticalCenter: parent.verticalCenter
            // The spacing before the shortcut is not taken off: the shortcut
            // reaches into the right padding and ends flush with the entry.
            width: item.availableWidth - 26 - shortcutLabel.implicitWidth
            text: item.text
            textFormat: Text.PlainText
            font: item.font
            elide: Text.ElideRight
            color: !item.enabled ? Theme.textTertiary : item.danger ? Theme.danger : Theme.text
        }

        Text {
            id: shortcutLabel

            anchors.verticalCenter: parent.verticalCenter
            text: item.shortcutText
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textTertiary
        }
    }

    background: Rectangle {
        radius: 7
        color: item.highlighted && item.danger ? Theme.dangerSoft
             : item.highlighted ? Theme.hover
             : "transparent"
    }
}

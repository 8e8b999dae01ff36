import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Kestrel

// The start page's card for one task: a tinted icon tile, a bold title and a
// two-line description on a raised surface. Hovering lifts it by 2 px,
// deepens its shadow and gives its border the tint; a click only emits
// clicked.
AbstractButton {
    id: card

    property string iconName
    property color tint: Theme.accent
    property string description

    implicitWidth: 200
    implicitHeight: 128
    padding: 0
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: description

    transform: Translate {
        objectName: "lift"
        y: card.hovered ? -2 : 0

        Behavior on y {
            NumberAnimation { duration: Theme.normal; easing.type: Easing.OutCubic }
        }
    }

    // Named parts are read by the tests, so the background is built at once.
    // qmllint disable deferred-property-id
    background: Item {
        SoftShadow {
            objectName: "shadow"
            anchors.fill: bg
            radius: bg.radius
            blur: card.hovered ? 28 : 18
            offset: Qt.vector2d(0, card.hovered ? 10 : 4)
            color: Theme.alpha(Theme.shadow, card.hovered ? 0.75 : Theme.dark ? 0.35 : 0.22)

            Behavior on blur {
                NumberAnimation { duration: Theme.normal }
            }
        }

        Rectangle {
            id: bg

            objectName: "cardBackground"
            anchors.fill: parent
            radius: Theme.radiusLg
            color: Theme.surface
            border.width: 1
            border.color: card.hovered ? Theme.alpha(card.tint, 0.45)
                                       : Theme.alpha(Theme.border, Theme.dark ? 1 : 0.7)

            Behavior on border.color {
                ColorAnimation { duration: Theme.normal }
            }
        }
    }

    // qmllint enable deferred-property-id

    contentItem: Column {
        padding: 16
        spacing: 10

        Rectangle {
            objectName: "tile"
            width: 38
            height: 38
            radius: 11
            color: Theme.alpha(card.tint, Theme.dark ? 0.2 : 0.12)

            IconImage {
                anchors.centerIn: parent
                source: card.iconName !== "" ? Theme.icon(card.iconName) : ""
                sourceSize.width: 20
                sourceSize.height: 20
                color: card.tint
            }
        }

        Text {
            objectName: "title"
            width: card.width - 32
            text: card.text
            elide: Text.ElideRight
            font.pixelSize: Theme.fontLg
            font.weight: Font.Bold
            font.family: Theme.fontFamily
            color: Theme.text
            textFormat: Text.PlainText
        }

        Text {
            objectName: "description"
            width: card.width - 32
            text: card.description
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}

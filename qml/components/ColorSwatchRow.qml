import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// A wrapping row of round colour swatches, optionally headed by one that
// stands for no colour. It reports clicks and never changes current itself.
Flow {
    id: row

    property var colors: Theme.inkColors
    property color current: "black"
    property bool allowNone: false
    property int swatch: 22

    signal picked(color c)

    spacing: 7

    Repeater {
        model: row.allowNone ? ["transparent", ...row.colors] : row.colors

        // Never takes focus, so picking a colour leaves a text being typed
        // focused.
        delegate: AbstractButton {
            id: button

            // qmllint disable unqualified
            // (qmllint 6.4 does not see the document's ids inside a delegate;
            // the engine does.)

            required property var modelData
            readonly property color c: modelData
            // Any fully transparent current marks the no-colour swatch.
            readonly property bool selected: Qt.colorEqual(c, row.current) || (c.a === 0 && row.current.a === 0)

            width: row.swatch + 6
            height: row.swatch + 6
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            Accessible.role: Accessible.Button
            Accessible.name: c.a === 0 ? qsTr("색 없음") : c.toString()

            onClicked: row.picked(button.c)

            background: Rectangle {
                radius: width / 2
                color: "transparent"
                border.color: Theme.accent
                border.width: button.selected ? 2 : 0
            }

            contentItem: Item {
                Rectangle {
                    anchors.centerIn: parent
                    width: button.hovered ? row.swatch : row.swatch - 2
                    height: width
                    radius: width / 2
                    color: button.c.a === 0 ? Theme.surface : button.c
                    border.width: 1
                    border.color: Theme.alpha(Theme.text, 0.14)

                    Behavior on width {
                        NumberAnimation {
                            duration: Theme.fast
                        }
                    }

                    Rectangle {
                        objectName: "strike"
                        anchors.centerIn: parent
                        visible: button.c.a === 0
                        width: parent.width * 0.9
                        height: 1.5
                        rotation: -45
                        color: Theme.danger
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}

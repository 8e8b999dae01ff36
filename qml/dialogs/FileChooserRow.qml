import QtQuick
import QtQuick.Controls.impl
import QtQuick.Layouts
import Kestrel

// One entry of the drawn file chooser's list: its icon, its name as
// written, the size of a file and the time it was changed. A click chooses
// it (with the pointer's Ctrl and Shift), a double click opens it.
Item {
    id: row

    required property int index
    required property string name
    required property bool isFolder
    required property string sizeText
    required property string modifiedText
    required property bool selected
    property bool current: false

    signal clicked(int index, int modifiers)
    signal doubleClicked(int index)

    implicitHeight: 32
    Accessible.role: Accessible.ListItem
    Accessible.name: name
    Accessible.selected: selected

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusSm
        color: row.selected ? Theme.accentSoft : pointer.containsMouse ? Theme.hover : "transparent"
        border.width: row.current ? 1 : 0
        border.color: Theme.accent
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 10

        IconImage {
            source: Theme.icon(row.isFolder ? "folder-open" : "file-text")
            sourceSize.width: 16
            sourceSize.height: 16
            color: row.isFolder ? Theme.accent : Theme.textSecondary
        }

        PlainLabel {
            Layout.fillWidth: true
            text: row.name
        }

        PlainLabel {
            Layout.preferredWidth: 80
            horizontalAlignment: Text.AlignRight
            text: row.sizeText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSm
        }

        PlainLabel {
            Layout.preferredWidth: 150
            text: row.modifiedText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSm
        }
    }

    MouseArea {
        id: pointer

        anchors.fill: parent
        hoverEnabled: true
        onClicked: mouse => row.clicked(row.index, mouse.modifiers)
        onDoubleClicked: row.doubleClicked(row.index)
    }
}

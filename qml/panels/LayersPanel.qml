import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Kestrel

// The layers of the current document (its optional content): label rows
// heading their groups, layers that switch by themselves (a check box) and
// layers of a radio group (a round box). A click switches a layer; a
// locked layer and a label row take none. The list is read again when
// another document becomes current and after each layersChanged (a switch,
// its undo or redo), never otherwise.
// The window's state is reached by its id, as every panel reaches it.
// qmllint disable unqualified
Item {
    id: panel

    // Counts the document's layersChanged, so the binding below reads the
    // list again. The binding is never assigned: the panel outlives tab
    // switches, and an assigned list would stay the old document's.
    property int rev: 0
    readonly property var items: rev >= 0 && win.doc !== null ? win.doc.layers.layers() : []

    objectName: "layersPanel"

    Connections {
        target: win.doc !== null ? win.doc.layers : null

        function onLayersChanged() { ++panel.rev }
    }

    Text {
        objectName: "layersEmpty"
        anchors.centerIn: parent
        visible: panel.items.length === 0
        text: qsTr("이 문서에는 레이어가 없습니다")
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontMd
        color: Theme.textTertiary
    }

    ListView {
        id: list

        objectName: "layersList"
        anchors.fill: parent
        anchors.margins: 8
        clip: true
        spacing: 2
        model: panel.items
        Accessible.role: Accessible.List
        Accessible.name: qsTr("레이어 목록")

        delegate: AbstractButton {
            id: row

            required property var modelData
            readonly property bool isLabel: modelData.type === 0
            readonly property string shownName: modelData.text !== "" ? modelData.text : qsTr("(이름 없음)")

            width: ListView.view.width
            height: 34
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            enabled: !isLabel && !modelData.locked
            Accessible.role: isLabel ? Accessible.Heading : modelData.type === 2 ? Accessible.RadioButton
                                                                                : Accessible.CheckBox
            Accessible.name: shownName
            Accessible.checkable: !isLabel
            Accessible.checked: !isLabel && modelData.selected

            background: Rectangle {
                radius: 7
                color: row.hovered ? Theme.hover : "transparent"
            }

            // The indent comes first at every depth, so the gap before the
            // box is the same at depth 0 as deeper down.
            contentItem: Row {
                leftPadding: row.modelData.depth * 14 + spacing
                spacing: 8

                Rectangle {
                    objectName: "layerBox"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !row.isLabel
                    width: 18
                    height: 18
                    radius: row.modelData.type === 2 ? 9 : 5
                    color: row.modelData.selected ? Theme.accent : "transparent"
                    border.width: 1.5
                    border.color: row.modelData.selected ? Theme.accent : Theme.borderStrong

                    IconImage {
                        anchors.centerIn: parent
                        visible: row.modelData.selected
                        width: 12
                        height: 12
                        source: Theme.icon("check")
                        sourceSize.width: 12
                        sourceSize.height: 12
                        color: "white"
                    }
                }

                PlainLabel {
                    objectName: "layerName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.availableWidth - parent.leftPadding - (row.isLabel ? 0 : 2 * parent.spacing + 18 + 15)
                    text: row.shownName
                    font.weight: row.isLabel ? Font.Bold : Font.Normal
                    color: row.modelData.locked ? Theme.textTertiary : Theme.text
                }

                IconImage {
                    objectName: "layerEye"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !row.isLabel
                    width: 15
                    height: 15
                    source: Theme.icon(row.modelData.selected ? "eye" : "eye-off")
                    sourceSize.width: 15
                    sourceSize.height: 15
                    color: Theme.textTertiary
                }
            }

            // The document answers with layersChanged, which reads every
            // row again (a radio layer turns the others of its group off).
            onClicked: win.doc.layers.toggleLayer(modelData.index)
        }
    }
}

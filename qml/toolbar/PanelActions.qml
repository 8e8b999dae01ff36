import QtQuick
import QtQuick.Layouts
import Kestrel

// Dropping the selection, or deleting the selected annotation (one undoable
// edit; the selection is cleared first, so the panel leaves annotation mode
// at once).
RowLayout {
    id: actions

    // qmllint disable unqualified
    required property var panel

    objectName: "annotActions"
    visible: panel.hasAnnot
    spacing: 8

    SecondaryButton {
        objectName: "deselectAnnotButton"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.topMargin: 4
        text: qsTr("선택 해제")
        onClicked: win.view.deselectAnnot()
    }

    SecondaryButton {
        objectName: "deleteAnnotButton"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.topMargin: 4
        iconName: "trash"
        text: qsTr("삭제")
        onClicked: win.view.deleteSelectedAnnot()
    }
}

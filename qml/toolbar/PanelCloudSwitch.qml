import QtQuick
import Kestrel

// The cloudy border of a selected rectangle, ellipse or polygon.
AppSwitch {
    id: control

    required property var panel

    objectName: "cloudSwitch"
    visible: panel.hasAnnot && panel.annot.hasCloud === true
    text: qsTr("구름 테두리")
    checked: Number(panel.annot.cloud || 0) > 0
    focusPolicy: Qt.NoFocus
    Accessible.name: text
    onToggled: panel.setText("cloud", checked ? 1 : 0)
}

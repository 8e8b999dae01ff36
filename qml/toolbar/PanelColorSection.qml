import QtQuick
import QtQuick.Layouts
import Kestrel

// The colour of the annotation, the typed text or the tool; markups pick
// from the highlighter palette.
ColumnLayout {
    id: section

    required property var panel

    objectName: "colorSection"
    visible: panel.hasStyle && !(panel.hasAnnot && panel.annot.rotatable === true)
    spacing: 8

    SectionLabel {
        text: section.panel.isText ? qsTr("글자 색") : qsTr("색상")
    }

    ColorSwatchRow {
        objectName: "colorSwatches"
        Layout.fillWidth: true
        colors: section.panel.isMarkup ? Theme.highlightColors.concat(["#3D5AFE", "#DC2626"]) : Theme.inkColors
        current: section.panel.curColor
        onPicked: (c) => section.panel.setColor(c)
    }
}

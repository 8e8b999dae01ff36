import QtQuick
import QtQuick.Layouts
import Kestrel

// The interior of shapes and of a line's endings; the none swatch removes it.
ColumnLayout {
    id: section

    // qmllint disable unqualified
    required property var panel

    objectName: "fillSection"
    visible: panel.hasAnnot ? panel.annot.hasFill === true
                            : panel.toolMode && (win.tool === "square" || win.tool === "circle")
    spacing: 8

    SectionLabel {
        text: qsTr("채우기")
    }

    ColorSwatchRow {
        objectName: "fillSwatches"
        Layout.fillWidth: true
        allowNone: true
        colors: ["#FFFFFF", "#FEF3C7", "#DBEAFE", "#DCFCE7", "#FEE2E2", "#16181D"]
        current: section.panel.hasAnnot ? (section.panel.annot.fill !== undefined ? section.panel.annot.fill
                                                                                 : "transparent")
                                        : win.shapeFill
        onPicked: (c) => {
            if (section.panel.hasAnnot)
                section.panel.edit("fill", c)
            else
                win.shapeFill = c
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Kestrel

// The opacity of the annotation or of a tool that remembers one (the pen and
// the shapes: the others always draw opaque). A selected annotation gets one
// edit per release; a tool's opacity follows every move.
ColumnLayout {
    id: section

    // qmllint disable unqualified
    required property var panel
    readonly property real value: slider.value

    objectName: "opacitySection"
    visible: !panel.isText && panel.toolKey !== "note" && panel.toolKey !== "stamp"
             && (!panel.toolMode || win.hasOpacity(win.tool))
    spacing: 4

    PanelSlider {
        id: slider

        name: "opacity"
        Layout.fillWidth: true
        label: qsTr("불투명도")
        valueText: Math.floor(value * 100 + 0.5) + "%"
        from: 0.1
        to: 1
        stepSize: 0.05
        value: section.panel.hasAnnot ? (section.panel.annot.opacity !== undefined ? section.panel.annot.opacity : 1)
                                      : win.opacityFor(win.tool)
        onMoving: (value) => {
            if (!section.panel.toolMode)
                return
            if (win.tool === "ink")
                win.inkOpacity = value
            else
                win.shapeOpacity = value
        }
        onCommitted: (value) => {
            if (section.panel.hasAnnot)
                section.panel.edit("opacity", value)
        }
    }
}

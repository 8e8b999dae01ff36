import QtQuick
import QtQuick.Layouts
import Kestrel

// The line thickness, with a preview bar in the current colour drawn at the
// opacity slider's value. A selected annotation gets one edit per release;
// a tool's width follows every move.
ColumnLayout {
    id: section

    // qmllint disable unqualified
    required property var panel
    property real previewOpacity: 1

    objectName: "thicknessSection"
    visible: panel.hasAnnot ? panel.annot.hasWidth === true
                            : panel.toolMode && (win.tool === "ink" || panel.isShape)
    spacing: 4

    PanelSlider {
        id: slider

        name: "thickness"
        Layout.fillWidth: true
        label: qsTr("두께")
        valueText: value.toFixed(1) + " pt"
        from: 0.5
        to: 12
        stepSize: 0.5
        value: section.panel.hasAnnot ? (section.panel.annot.width > 0 ? section.panel.annot.width : 1)
                                      : win.widthFor(win.tool)
        onMoving: (value) => {
            if (!section.panel.toolMode)
                return
            if (win.tool === "ink")
                win.inkWidth = value
            else
                win.shapeWidth = value
        }
        onCommitted: (value) => {
            if (section.panel.hasAnnot)
                section.panel.edit("width", value)
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 30
        radius: 8
        color: Theme.surfaceAlt

        Rectangle {
            objectName: "thicknessPreview"
            anchors.centerIn: parent
            width: parent.width - 40
            height: Math.max(1, slider.value * 1.33)
            radius: height / 2
            color: section.panel.curColor
            opacity: section.previewOpacity
        }
    }
}

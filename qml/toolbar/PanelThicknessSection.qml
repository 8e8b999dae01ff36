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

    RowLayout {
        Layout.fillWidth: true

        SectionLabel {
            Layout.fillWidth: true
            text: qsTr("두께")
        }

        Text {
            objectName: "thicknessValue"
            text: slider.value.toFixed(1) + " pt"
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }
    }

    AppSlider {
        id: slider

        objectName: "thicknessSlider"
        Layout.fillWidth: true
        from: 0.5
        to: 12
        stepSize: 0.5
        value: section.panel.hasAnnot ? (section.panel.annot.width > 0 ? section.panel.annot.width : 1)
                                      : win.widthFor(win.tool)
        Accessible.name: qsTr("두께")
        onMoved: {
            if (section.panel.toolMode) {
                if (win.tool === "ink")
                    win.inkWidth = value
                else
                    win.shapeWidth = value
            } else if (!pressed) {
                send()  // a key's step
            }
        }
        onPressedChanged: if (!pressed) send()

        function send() {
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

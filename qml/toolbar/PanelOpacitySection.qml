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

    RowLayout {
        Layout.fillWidth: true

        SectionLabel {
            Layout.fillWidth: true
            text: qsTr("불투명도")
        }

        Text {
            objectName: "opacityValue"
            text: Math.floor(slider.value * 100 + 0.5) + "%"
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }
    }

    AppSlider {
        id: slider

        objectName: "opacitySlider"
        Layout.fillWidth: true
        from: 0.1
        to: 1
        stepSize: 0.05
        value: section.panel.hasAnnot ? (section.panel.annot.opacity !== undefined ? section.panel.annot.opacity : 1)
                                      : win.opacityFor(win.tool)
        Accessible.name: qsTr("불투명도")
        onMoved: {
            if (section.panel.toolMode) {
                if (win.tool === "ink")
                    win.inkOpacity = value
                else
                    win.shapeOpacity = value
            } else if (!pressed) {
                send()  // a key's step
            }
        }
        onPressedChanged: if (!pressed) send()

        function send() {
            if (section.panel.hasAnnot)
                section.panel.edit("opacity", value)
        }
    }
}

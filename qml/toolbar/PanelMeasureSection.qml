import QtQuick
import QtQuick.Layouts
import Kestrel

// What a selected measurement annotation measures, in the units and at the
// scale stored with it, so the figure reads the same in other readers.
ColumnLayout {
    id: section

    required property var panel
    readonly property var annot: panel.annot
    readonly property string unit: String(annot.measureUnit || "")
    readonly property string ratio: String(annot.measureRatio || "")

    objectName: "measureSection"
    visible: panel.hasAnnot && annot.isMeasure === true
    spacing: 4

    // Two decimals, no grouping: 1234.50.
    function figure(value) {
        return Number(value || 0).toFixed(2)
    }

    // Fills %1..%9 in one pass, so a unit or ratio holding "%2" from the
    // document stays as written.
    function fill(template, values) {
        return template.replace(/%([1-9])/g, (whole, n) => Number(n) <= values.length ? values[Number(n) - 1] : whole)
    }

    SectionLabel {
        text: qsTr("측정값")
    }

    Text {
        objectName: "measureResult"
        Layout.fillWidth: true
        text: section.annot.type === "polygon"
              ? section.fill(qsTr("면적 %1 %2² · 둘레 %3 %2"),
                             [section.figure(section.annot.measureValue), section.unit,
                              section.figure(section.annot.measurePerimeter)])
              : section.fill(qsTr("길이 %1 %2"), [section.figure(section.annot.measureValue), section.unit])
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontMd
        font.weight: Font.DemiBold
        font.family: Theme.fontFamily
        color: Theme.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Text {
        objectName: "measureRatio"
        Layout.fillWidth: true
        visible: section.ratio !== ""
        text: section.fill(qsTr("축척: %1"), [section.ratio])
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
        color: Theme.textTertiary
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}

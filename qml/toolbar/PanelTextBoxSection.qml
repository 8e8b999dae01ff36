import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The font and formatting of text boxes: of the selected one, each change
// one undoable edit the document draws into the box's styled appearance;
// else, with the text-box tool, the font the next box is made with.
ColumnLayout {
    id: section

    // qmllint disable unqualified
    required property var panel
    readonly property bool popupOpen: fontBox.popup.visible
    readonly property var annot: panel.annot
    // Read here rather than on the panel: the font database is walked only
    // once the panel's body is built, off the window's start.
    readonly property var fontChoices: choiceList()
    readonly property int keyCount: 8
    readonly property var spacings: [1.0, 1.15, 1.35, 1.5, 2.0]
    readonly property real storedSpacing: annot.lineSpacing > 0 ? annot.lineSpacing : 1.35

    // The program's font keys with their text-box labels, then every
    // installed family but the vertical-writing variants ("@" names).
    function choiceList() {
        const choices = [
            {key: "auto", label: qsTr("자동 (한글은 Pretendard)")},
            {key: "pretendard", label: "Pretendard"},
            {key: "malgun", label: qsTr("맑은 고딕")},
            {key: "batang", label: qsTr("바탕")},
            {key: "gulim", label: qsTr("굴림")},
            {key: "helvetica", label: "Helvetica"},
            {key: "times", label: "Times"},
            {key: "courier", label: "Courier"}
        ]
        for (const family of Qt.fontFamilies())
            if (!family.startsWith("@"))
                choices.push({key: family, label: family})
        return choices
    }

    // The offered spacing nearest to the stored one; the earlier of two
    // equally near.
    function nearestSpacing(value) {
        let best = 0
        for (let i = 1; i < spacings.length; ++i)
            if (Math.abs(spacings[i] - value) < Math.abs(spacings[best] - value))
                best = i
        return best
    }

    objectName: "textBoxSection"
    visible: panel.richText || (!panel.hasAnnot && win.tool === "freetext")
    spacing: 8

    // A square on or off button with an icon; it never takes the keys.
    component Toggle: AbstractButton {
        id: toggle

        property string iconName
        property string tip
        property bool on: false
        property bool tipWanted: false

        implicitWidth: 32
        implicitHeight: 30
        padding: 0
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        onHoveredChanged: if (hovered) tipWanted = true
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: on
        Accessible.name: tip

        background: Rectangle {
            radius: 7
            color: toggle.on ? Theme.accentSoft : toggle.hovered ? Theme.hover : Theme.surfaceAlt
            border.width: 1
            border.color: toggle.on ? Theme.accent : Theme.border
        }

        contentItem: Item {
            Image {
                anchors.centerIn: parent
                source: TintedIcons.source(toggle.iconName, toggle.on ? Theme.accent : Theme.text)
                sourceSize.width: 15
                sourceSize.height: 15
            }
        }

        // Made at the first hover only, as the other buttons' tips are.
        Loader {
            active: toggle.tipWanted && toggle.tip !== ""
            sourceComponent: Component {
                AppToolTip {
                    parent: toggle
                    delay: 500
                    text: toggle.tip
                    visible: toggle.hovered
                }
            }
        }
    }

    SectionLabel {
        text: qsTr("글꼴")
    }

    AppComboBox {
        id: fontBox

        readonly property string key: section.panel.richText ? String(section.annot.fontFamily || "auto")
                                                             : win.freeTextFont

        objectName: "freeTextFontBox"
        Layout.fillWidth: true
        model: section.fontChoices
        textRole: "label"
        // The program's keys in the interface font, each family in its own.
        itemFonts: section.fontChoices.map((entry, i) => i < section.keyCount ? "" : entry.key)
        currentIndex: Math.max(0, section.fontChoices.findIndex(entry => entry.key === key))
        Accessible.name: qsTr("글꼴")
        onActivated: (index) => {
            const chosen = section.fontChoices[index].key
            if (section.panel.richText)
                section.panel.setText("fontFamily", chosen)
            else
                win.freeTextFont = chosen
        }
    }

    RowLayout {
        visible: section.panel.richText
        spacing: 4

        Toggle {
            objectName: "boldToggle"
            iconName: "bold"
            tip: qsTr("굵게")
            on: section.annot.bold === true
            onClicked: section.panel.setText("bold", !on)
        }

        Toggle {
            objectName: "italicToggle"
            iconName: "italic"
            tip: qsTr("기울임")
            on: section.annot.italic === true
            onClicked: section.panel.setText("italic", !on)
        }

        Toggle {
            objectName: "underlineToggle"
            iconName: "underline"
            tip: qsTr("밑줄")
            on: section.annot.underline === true
            onClicked: section.panel.setText("underline", !on)
        }

        Repeater {
            model: [
                {icon: "align-left", tip: qsTr("왼쪽 정렬")},
                {icon: "align-center", tip: qsTr("가운데 정렬")},
                {icon: "align-right", tip: qsTr("오른쪽 정렬")}
            ]

            delegate: Toggle {
                required property int index
                required property var modelData

                objectName: "alignToggle" + index
                // The gap setting the alignments apart from the styles.
                Layout.leftMargin: index === 0 ? 6 : 0
                iconName: modelData.icon
                tip: modelData.tip
                on: (section.annot.align || 0) === index
                onClicked: section.panel.setText("align", index)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        visible: section.panel.richText
        spacing: 8

        SectionLabel {
            Layout.fillWidth: true
            text: qsTr("줄 간격")
        }

        AppComboBox {
            objectName: "lineSpacingBox"
            implicitWidth: 110
            implicitHeight: 30
            model: ["1", "1.15", "1.35", "1.5", "2"]
            currentIndex: section.nearestSpacing(section.storedSpacing)
            Accessible.name: qsTr("줄 간격")
            onActivated: (index) => section.panel.setText("lineSpacing", section.spacings[index])
        }
    }

    SectionLabel {
        visible: section.panel.richText
        text: qsTr("배경")
    }

    ColorSwatchRow {
        objectName: "backgroundSwatches"
        Layout.fillWidth: true
        visible: section.panel.richText
        allowNone: true
        colors: ["#FFFFFF", "#FEF3C7", "#DBEAFE", "#DCFCE7", "#FEE2E2", "#16181D"]
        // By name: a colour read back from the file is near its swatch's,
        // not always equal to it.
        current: section.annot.background !== undefined ? String(section.annot.background) : "transparent"
        onPicked: (c) => section.panel.setText("background", c)
    }

    SectionLabel {
        visible: section.panel.richText
        text: qsTr("테두리")
    }

    ColorSwatchRow {
        objectName: "borderSwatches"
        Layout.fillWidth: true
        visible: section.panel.richText
        allowNone: true
        colors: Theme.inkColors
        // A colour without width draws no border: the none swatch is marked.
        current: section.annot.borderColor !== undefined && section.annot.borderWidth > 0
                 ? String(section.annot.borderColor) : "transparent"
        // The document gives a width of 1 to a box that had no border.
        onPicked: (c) => {
            if (c.a === 0)
                section.panel.setText("borderWidth", 0)
            else
                section.panel.setText("borderColor", c)
        }
    }
}

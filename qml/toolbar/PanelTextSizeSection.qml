import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The font size (steps, a field and presets) and the font of added text.
// While a text box is typed on the page it stays open: the steps, presets
// and swatches take no keyboard focus, and the field and the font box hand
// the keys back to the box when they are done.
ColumnLayout {
    id: section

    // qmllint disable unqualified
    required property var panel
    readonly property bool popupOpen: fontBox.popup.visible
    // The size in its plain number form, one decimal at most (12, 13.5).
    readonly property string sizeText: String(Math.round(panel.curSize * 10) / 10)
    readonly property var fontKeys: [
        {key: "auto", label: qsTr("자동 (한글은 Pretendard)")},
        {key: "pretendard", label: "Pretendard"},
        {key: "malgun", label: qsTr("맑은 고딕")},
        {key: "batang", label: qsTr("바탕")},
        {key: "gulim", label: qsTr("굴림")},
        {key: "helvetica", label: qsTr("Helvetica (영문)")},
        {key: "times", label: qsTr("Times (영문)")},
        {key: "courier", label: qsTr("Courier (영문)")}
    ]

    objectName: "textSizeSection"
    visible: panel.hasStyle && (panel.isText || panel.richText)
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 4

        SectionLabel {
            Layout.fillWidth: true
            text: qsTr("글자 크기")
        }

        IconButton {
            objectName: "fontSizeDown"
            iconName: "minus"
            size: 26
            iconSize: 16
            tip: qsTr("작게")
            autoRepeat: true
            onClicked: section.panel.setSize(section.panel.curSize - 1)
        }

        TextField {
            id: field

            objectName: "fontSizeField"
            implicitWidth: 58
            implicitHeight: 26
            padding: 2
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.text
            selectByMouse: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            // A decimal point whatever the locale, one decimal at most; the
            // range is checked when the editing ends.
            validator: RegularExpressionValidator {
                regularExpression: /\d{0,3}(\.\d?)?/
            }
            text: section.sizeText
            Accessible.name: qsTr("글자 크기")

            background: Rectangle {
                radius: 6
                color: Theme.surface
                border.width: 1
                border.color: field.activeFocus ? Theme.accent : Theme.border
            }

            // A number from 4 to 200 is taken; anything else is dropped. The
            // field then shows the current size again.
            function finish() {
                const typed = Number(text)
                if (text !== "" && isFinite(typed) && typed >= 4 && typed <= 200
                        && Math.abs(typed - section.panel.curSize) >= 0.05)
                    section.panel.setSize(typed)
                text = Qt.binding(() => section.sizeText)
            }

            onEditingFinished: finish()
            Keys.onReturnPressed: (event) => {
                event.accepted = true
                finish()
                win.refocusTextInput()
            }
            Keys.onEnterPressed: (event) => {
                event.accepted = true
                finish()
                win.refocusTextInput()
            }
        }

        IconButton {
            objectName: "fontSizeUp"
            iconName: "plus"
            size: 26
            iconSize: 16
            tip: qsTr("크게")
            autoRepeat: true
            onClicked: section.panel.setSize(section.panel.curSize + 1)
        }
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 6
        rowSpacing: 6
        columnSpacing: 6

        Repeater {
            model: [9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48]

            delegate: AbstractButton {
                id: preset

                required property int modelData
                readonly property bool marked: Math.abs(section.panel.curSize - modelData) < 0.05

                objectName: "fontSize" + modelData
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 30
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                checkable: false
                text: String(modelData)
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: section.panel.setSize(modelData)

                background: Rectangle {
                    radius: 7
                    color: preset.marked ? Theme.accentSoft : preset.hovered ? Theme.hover : Theme.surfaceAlt
                    border.width: 1
                    border.color: preset.marked ? Theme.accent : Theme.border
                }

                contentItem: Text {
                    text: preset.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.fontSm
                    font.weight: Font.DemiBold
                    font.family: Theme.fontFamily
                    color: preset.marked ? Theme.accent : Theme.text
                }
            }
        }
    }

    // The font of added text: the program's keys, which the document maps
    // to the installed families when it writes the text.
    SectionLabel {
        visible: fontBox.visible
        text: qsTr("글꼴")
    }

    AppComboBox {
        id: fontBox

        readonly property string key: section.panel.styling ? win.view.inputFont : win.textFont

        objectName: "addTextFontBox"
        Layout.fillWidth: true
        visible: !section.panel.hasAnnot
                 && (section.panel.styling ? section.panel.editKind === "addtext" : win.tool === "addtext")
        model: section.fontKeys
        textRole: "label"
        currentIndex: Math.max(0, section.fontKeys.findIndex(entry => entry.key === key))
        Accessible.name: qsTr("글꼴")
        onActivated: (index) => {
            const chosen = section.fontKeys[index].key
            win.textFont = chosen
            if (section.panel.styling) {
                win.view.inputFont = chosen
                Qt.callLater(() => win.refocusTextInput())
            }
        }
    }
}

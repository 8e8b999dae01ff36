import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The image-text dialog's style controls: font and size, weight, italic and
// underline, text and cover colours with their eyedroppers, the cover mode,
// and, folded out, alignment, position, spacing, width, strength and
// softness. Every control writes a property of the dialog and nothing else;
// the preview on the page follows at once.
ColumnLayout {
    id: controls

    // The delegates of the alignment and position rows reach the controls
    // by id, which qmllint 6.4 does not see inside a delegate.
    // qmllint disable unqualified

    // The dialog whose state the controls show and set.
    property var dialog: null
    readonly property alias fontBox: fontBox
    readonly property alias inkPicker: inkPicker
    readonly property alias paperPicker: paperPicker

    // A number as plain text: no trailing zeros, no negative zero.
    function plain(v: real): string {
        return String(v === 0 ? 0 : v)
    }

    function percent(v: real): string {
        return plain(Math.round(v * 100)) + "%"
    }

    function tenth(v: real): real {
        return Math.round(v * 10) / 10
    }

    function togglePicking(what: string) {
        dialog.picking = dialog.picking === what ? "" : what
    }

    spacing: 10

    component FieldLabel: Text {
        Layout.preferredWidth: 52
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
        color: Theme.textSecondary
    }

    component ColorButton: AbstractButton {
        id: swatchButton

        property color value: "black"
        property string tip: ""

        implicitWidth: 34
        implicitHeight: 30
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: tip

        AppToolTip {
            visible: swatchButton.tip !== "" && swatchButton.hovered
            text: swatchButton.tip
        }

        background: Rectangle {
            radius: 7
            color: swatchButton.hovered ? Theme.hover : "transparent"
            border.width: 1
            border.color: Theme.border
        }

        contentItem: Item {
            Rectangle {
                anchors.centerIn: parent
                width: 20
                height: 20
                radius: 5
                color: swatchButton.value
                border.width: 1
                border.color: Theme.alpha(Theme.text, 0.2)
            }
        }
    }

    component ValueSlider: RowLayout {
        id: valueSlider

        property alias from: slider.from
        property alias to: slider.to
        property alias stepSize: slider.stepSize
        property real value: 0
        property string valueText: ""
        property alias slider: slider

        signal moved(real v)

        spacing: 6

        AppSlider {
            id: slider

            Layout.fillWidth: true
            value: valueSlider.value
            Accessible.name: valueSlider.Accessible.name
            onMoved: valueSlider.moved(value)
        }

        Text {
            Layout.preferredWidth: 58
            horizontalAlignment: Text.AlignRight
            text: valueSlider.valueText
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 10
        rowSpacing: 8

        FieldLabel {
            text: qsTr("글꼴")
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            AppComboBox {
                id: fontBox

                // Entries correspond by index: the key written, the family
                // drawn, the label shown.
                readonly property var keys: ["malgun", "batang", "gulim", "dotum", "nanum", "pretendard", "helvetica",
                                             "times"]
                readonly property var families: keys.map(key => ImageTextFonts.family(key))

                objectName: "fontBox"
                Layout.fillWidth: true
                implicitHeight: 32
                model: [qsTr("맑은 고딕"), qsTr("바탕"), qsTr("굴림"), qsTr("돋움"), qsTr("나눔고딕"), "Pretendard",
                        "Helvetica", "Times"]
                Accessible.name: qsTr("글꼴")
            }

            Text {
                text: qsTr("크기")
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                color: Theme.textSecondary
            }

            IconButton {
                objectName: "sizeDown"
                size: 30
                iconName: "minus"
                tip: qsTr("작게")
                autoRepeat: true
                onClicked: controls.dialog.fontSize = Math.max(4, controls.dialog.fontSize - 0.5)
            }

            AppTextField {
                id: sizeField

                objectName: "sizeField"
                implicitWidth: 58
                implicitHeight: 32
                leftPadding: 6
                rightPadding: 6
                horizontalAlignment: TextInput.AlignHCenter
                text: controls.plain(controls.tenth(controls.dialog.fontSize))
                validator: DoubleValidator {
                    bottom: 4
                    top: 400
                    decimals: 1
                    notation: DoubleValidator.StandardNotation
                    locale: "C"
                }
                Accessible.name: qsTr("크기")
                onEditingFinished: {
                    const typed = Number(text)
                    if (isFinite(typed))
                        controls.dialog.fontSize = Math.max(4, Math.min(400, typed))
                }
            }

            IconButton {
                objectName: "sizeUp"
                size: 30
                iconName: "plus"
                tip: qsTr("크게")
                autoRepeat: true
                onClicked: controls.dialog.fontSize = Math.min(400, controls.dialog.fontSize + 0.5)
            }
        }

        FieldLabel {
            text: qsTr("굵기")
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            ValueSlider {
                objectName: "weightSlider"
                Layout.fillWidth: true
                from: 0
                to: 100
                stepSize: 1
                value: controls.dialog.weight
                valueText: controls.dialog.weightName(controls.dialog.weight)
                Accessible.name: qsTr("굵기")
                onMoved: v => {
                    controls.dialog.pictureStroke = 0
                    controls.dialog.weight = Math.round(v)
                }
            }

            ToolButton2 {
                objectName: "italicButton"
                Layout.leftMargin: 6
                compact: true
                iconName: "italic"
                tip: qsTr("기울임")
                focusPolicy: Qt.NoFocus
                checked: controls.dialog.italic
                onClicked: controls.dialog.italic = !controls.dialog.italic
            }

            ToolButton2 {
                objectName: "underlineButton"
                compact: true
                iconName: "underline"
                tip: qsTr("밑줄")
                focusPolicy: Qt.NoFocus
                checked: controls.dialog.underline
                onClicked: controls.dialog.underline = !controls.dialog.underline
            }
        }

        FieldLabel {
            text: qsTr("글자색")
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            ColorButton {
                id: inkSwatch

                objectName: "inkSwatch"
                value: controls.dialog.ink
                tip: qsTr("색 고르기")
                onClicked: {
                    inkPicker.parent = inkSwatch
                    inkPicker.y = inkSwatch.height + 4
                    inkPicker.openFor(controls.dialog.ink)
                }
            }

            IconButton {
                objectName: "inkPipette"
                size: 30
                iconName: "pipette"
                tip: qsTr("문서에서 글자색 가져오기 (스포이드)")
                checked: controls.dialog.picking === "ink"
                onClicked: controls.togglePicking("ink")
            }

            IconButton {
                objectName: "inkReset"
                size: 30
                iconName: "rotate-ccw"
                tip: qsTr("원래 글자색으로")
                enabled: !Qt.colorEqual(controls.dialog.ink, controls.dialog.originalInk)
                onClicked: controls.dialog.ink = controls.dialog.originalInk
            }

            Text {
                Layout.leftMargin: 14
                text: qsTr("배경")
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                color: Theme.textSecondary
            }

            ColorButton {
                id: paperSwatch

                objectName: "paperSwatch"
                value: controls.dialog.paper
                tip: qsTr("덮을 색 고르기")
                enabled: !controls.dialog.blendFill
                opacity: enabled ? 1 : 0.4
                onClicked: {
                    paperPicker.parent = paperSwatch
                    paperPicker.y = paperSwatch.height + 4
                    paperPicker.openFor(controls.dialog.paper)
                }
            }

            IconButton {
                objectName: "paperPipette"
                size: 30
                iconName: "pipette"
                tip: qsTr("문서에서 배경색 가져오기 (스포이드)")
                checked: controls.dialog.picking === "paper"
                onClicked: controls.togglePicking("paper")
            }

            Item {
                Layout.fillWidth: true
            }
        }

        FieldLabel {
            text: qsTr("덮는 방식")
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            SecondaryButton {
                objectName: "solidButton"
                implicitHeight: 30
                text: qsTr("단색")
                flat: controls.dialog.blendFill
                focusPolicy: Qt.NoFocus
                onClicked: controls.dialog.setBlend(false)
            }

            SecondaryButton {
                objectName: "blendButton"
                implicitHeight: 30
                iconName: "wand-sparkles"
                text: qsTr("주변에 맞춰 채우기")
                flat: !controls.dialog.blendFill
                focusPolicy: Qt.NoFocus
                onClicked: controls.dialog.setBlend(true)
            }

            Text {
                Layout.fillWidth: true
                text: controls.dialog.blendFill ? qsTr("그라데이션·사진 배경에 자연스럽게")
                                                : qsTr("깨끗한 단색 배경에 알맞음")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                color: Theme.textTertiary
            }
        }
    }

    AbstractButton {
        id: foldButton

        objectName: "moreButton"
        Layout.fillWidth: true
        implicitHeight: 28
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        text: qsTr("더 다듬기 (정렬 · 자간 · 장평 · 흐리게 · 위치)")
        Accessible.role: Accessible.Button
        Accessible.name: text
        onClicked: controls.dialog.more = !controls.dialog.more

        contentItem: RowLayout {
            spacing: 6

            Image {
                source: TintedIcons.source(controls.dialog.more ? "chevron-down" : "chevron-right",
                                           Theme.textSecondary)
                sourceSize.width: 16
                sourceSize.height: 16
            }

            Text {
                Layout.fillWidth: true
                text: foldButton.text
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                font.weight: Font.DemiBold
                color: Theme.textSecondary
            }
        }

        background: Rectangle {
            radius: 7
            color: foldButton.hovered ? Theme.hover : "transparent"
        }
    }

    GridLayout {
        objectName: "fineTune"
        Layout.fillWidth: true
        visible: controls.dialog.more
        columns: 2
        columnSpacing: 10
        rowSpacing: 8

        FieldLabel {
            text: qsTr("정렬")
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            Repeater {
                model: [{icon: "align-left", tip: qsTr("왼쪽 맞춤")},
                        {icon: "align-center", tip: qsTr("가운데 맞춤 (원래 자리 기준)")},
                        {icon: "align-right", tip: qsTr("오른쪽 맞춤")}]

                ToolButton2 {
                    required property var modelData
                    required property int index

                    objectName: "align" + index
                    compact: true
                    iconName: modelData.icon
                    tip: modelData.tip
                    focusPolicy: Qt.NoFocus
                    checked: controls.dialog.align === index
                    onClicked: controls.dialog.align = index
                }
            }

            Text {
                Layout.leftMargin: 16
                text: qsTr("위치")
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                color: Theme.textSecondary
            }

            Repeater {
                model: [{icon: "chevron-left", tip: qsTr("왼쪽으로 (Alt+←)"), x: -0.5, y: 0},
                        {icon: "chevron-up", tip: qsTr("위로 (Alt+↑)"), x: 0, y: -0.5},
                        {icon: "chevron-down", tip: qsTr("아래로 (Alt+↓)"), x: 0, y: 0.5},
                        {icon: "chevron-right", tip: qsTr("오른쪽으로 (Alt+→)"), x: 0.5, y: 0}]

                IconButton {
                    required property var modelData

                    objectName: "nudge-" + modelData.icon
                    size: 28
                    iconName: modelData.icon
                    tip: modelData.tip
                    autoRepeat: true
                    onClicked: controls.dialog.nudge(modelData.x, modelData.y)
                }
            }

            IconButton {
                objectName: "positionReset"
                size: 28
                iconName: "rotate-ccw"
                tip: qsTr("원래 위치로")
                enabled: controls.dialog.dx !== 0 || controls.dialog.dy !== 0
                onClicked: {
                    controls.dialog.dx = 0
                    controls.dialog.dy = 0
                }
            }

            Item {
                Layout.fillWidth: true
            }
        }

        FieldLabel {
            text: qsTr("자간")
        }

        ValueSlider {
            objectName: "spacingSlider"
            Layout.fillWidth: true
            from: -0.15
            to: 0.5
            stepSize: 0.01
            value: controls.dialog.letterSpacing / Math.max(1, controls.dialog.fontSize)
            valueText: controls.percent(value)
            Accessible.name: qsTr("자간")
            onMoved: v => controls.dialog.letterSpacing = v * controls.dialog.fontSize
        }

        FieldLabel {
            text: qsTr("장평")
        }

        ValueSlider {
            objectName: "widthSlider"
            Layout.fillWidth: true
            from: 0.5
            to: 2
            stepSize: 0.01
            value: controls.dialog.hScale
            valueText: controls.percent(value)
            Accessible.name: qsTr("장평")
            onMoved: v => controls.dialog.hScale = v
        }

        FieldLabel {
            text: qsTr("진하기")
        }

        ValueSlider {
            objectName: "strengthSlider"
            Layout.fillWidth: true
            from: 0.1
            to: 1
            stepSize: 0.01
            value: controls.dialog.opacityValue
            valueText: controls.percent(value)
            Accessible.name: qsTr("진하기")
            onMoved: v => controls.dialog.opacityValue = v
        }

        FieldLabel {
            text: qsTr("번짐")
        }

        ValueSlider {
            objectName: "softnessSlider"
            Layout.fillWidth: true
            from: 0
            to: 0.25
            stepSize: 0.005
            value: controls.dialog.blur / Math.max(1, controls.dialog.fontSize)
            valueText: controls.dialog.blur > 0.05 ? qsTr("%1pt").arg(controls.plain(controls.tenth(controls.dialog.blur)))
                                                   : qsTr("없음")
            Accessible.name: qsTr("번짐")
            onMoved: v => controls.dialog.blur = v * controls.dialog.fontSize
        }

        Item {
            implicitWidth: 1
        }

        Text {
            objectName: "softnessNote"
            Layout.fillWidth: true
            visible: controls.dialog.blur > 0.05
            text: qsTr("번짐을 쓰면 새 글자가 그림으로 들어가 글자 검색·복사는 되지 않습니다.")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textTertiary
        }
    }

    ColorPickerPopup {
        id: inkPicker

        objectName: "inkPicker"
        onPicked: c => controls.dialog.ink = c
        onEyedropper: controls.dialog.picking = "ink"
    }

    ColorPickerPopup {
        id: paperPicker

        objectName: "paperPicker"
        onPicked: c => {
            controls.dialog.paper = c
            controls.dialog.blendFill = false
        }
        onEyedropper: controls.dialog.picking = "paper"
    }
}

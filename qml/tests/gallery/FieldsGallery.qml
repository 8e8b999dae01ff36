import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// Text field, switch, spin box, slider and combo box in their states, with
// Korean or English labels. Hover, press and focus are made by the gallery
// runner through real input on the items named in interactions.
Rectangle {
    id: page

    property string language: "ko"
    readonly property bool ko: language === "ko"
    // What the runner does, one fresh page per entry: { name, item, action,
    // at } with action "hover", "press" or "focus" on the item of that
    // objectName, at its centre or at the point at in its coordinates.
    readonly property var interactions: [
        { name: "field-hover", item: "hoverField", action: "hover" },
        { name: "field-focus", item: "focusField", action: "focus" },
        { name: "spin-hover", item: "spinMiddle", action: "hover" },
        { name: "spin-focus", item: "spinMiddle", action: "focus" },
        { name: "spin-plus-hover", item: "spinMiddle", action: "hover", at: [88, 18] },
        { name: "slider-hover", item: "sliderMiddle", action: "hover" },
        { name: "slider-pressed", item: "sliderMiddle", action: "press" },
        { name: "combo-hover", item: "comboClosed", action: "hover" },
        { name: "combo-focus", item: "comboClosed", action: "focus" },
        { name: "combo-row-hover", item: "rows", action: "hover", at: [60, 80] }
    ]

    width: 680
    height: 420
    color: Theme.bg

    // Opened once the page is in its window.
    Component.onCompleted: Qt.callLater(() => fontCombo.popup.open())

    Column {
        x: 16
        y: 16
        width: 330
        spacing: 12

        AppTextField {
            width: parent.width
            placeholderText: page.ko ? "이름을 입력하세요" : "Enter a name"
        }

        AppTextField {
            objectName: "hoverField"
            width: parent.width
            iconName: "search"
            text: page.ko ? "문서에서 찾기" : "Search the document"
        }

        AppTextField {
            objectName: "focusField"
            width: parent.width
            iconName: "lock"
            text: "비밀번호"
            echoMode: TextInput.Password
        }

        AppTextField {
            width: parent.width
            enabled: false
            text: page.ko ? "사용 안 함" : "Disabled"
        }

        Row {
            spacing: 12

            AppSwitch {
                text: page.ko ? "자동 저장" : "Autosave"
            }

            AppSwitch {
                text: page.ko ? "맞춤법 검사" : "Spell check"
                checked: true
            }

            AppSwitch {
                text: page.ko ? "끔" : "Off"
                checked: true
                enabled: false
            }
        }

        Row {
            spacing: 8

            AppSpinBox {
                width: 104
                from: 6
                to: 36
                value: 6
            }

            AppSpinBox {
                objectName: "spinMiddle"
                width: 104
                from: 6
                to: 36
                value: 12
            }

            AppSpinBox {
                width: 104
                from: 6
                to: 36
                value: 36
                enabled: false
            }
        }

        AppSlider {
            width: parent.width
            from: 0
            to: 100
            value: 0
        }

        AppSlider {
            objectName: "sliderMiddle"
            width: parent.width
            from: -180
            to: 180
            value: 45
        }

        AppSlider {
            width: parent.width
            from: 0.5
            to: 2
            value: 2
            enabled: false
        }
    }

    Column {
        x: 380
        y: 16
        width: 280
        spacing: 12

        AppComboBox {
            objectName: "comboClosed"
            width: parent.width
            model: ["한국어", "English", "日本語", "简体中文"]
        }

        AppComboBox {
            width: parent.width
            textRole: "label"
            currentIndex: 1
            model: [{ key: "fit", label: page.ko ? "폭 맞춤" : "Fit width" },
                { key: "long", label: page.ko ? "입력란에 다 들어가지 않을 만큼 아주 긴 선택지" : "A choice far too long to fit in the field" }]
        }

        AppComboBox {
            id: fontCombo

            width: parent.width
            currentIndex: 1
            model: [page.ko ? "기본 글꼴" : "Default font", "DejaVu Serif", "DejaVu Sans Mono", "Liberation Sans", page.ko ? "나눔고딕" : "Nanum Gothic"]
            itemFonts: ["", "DejaVu Serif", "DejaVu Sans Mono", "Liberation Sans", "NanumGothic"]
            popup.closePolicy: Popup.NoAutoClose
            popup.objectName: "shadowed"
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// Text field, switch, spin box, slider and combo box in their states, with
// Korean and English labels. Hover, press and focus are made by the gallery
// runner through real input on the items named in interactions.
Rectangle {
    id: page

    property bool dark: false
    // What the runner does, one fresh page per entry: { name, item, action,
    // at } with action "hover", "press" or "focus" on the item of that
    // objectName, at its centre or at the point at in its coordinates.
    readonly property var interactions: [
        { name: "field-hover", item: "hoverField", action: "hover" },
        { name: "field-focus", item: "focusField", action: "focus" },
        { name: "spin-hover", item: "spinMiddle", action: "hover" },
        { name: "spin-focus", item: "spinMiddle", action: "focus" },
        { name: "slider-hover", item: "sliderMiddle", action: "hover" },
        { name: "slider-pressed", item: "sliderMiddle", action: "press" },
        { name: "combo-hover", item: "comboClosed", action: "hover" },
        { name: "combo-focus", item: "comboClosed", action: "focus" },
        { name: "combo-row-hover", item: "rows", action: "hover", at: [60, 80] }
    ]
    // Popups whose shadow the runner looks for.
    readonly property var shadowed: [fontCombo.popup]

    width: 680
    height: 420
    color: Theme.bg

    onDarkChanged: App.themeMode = dark ? "dark" : "light"
    Component.onCompleted: {
        App.themeMode = dark ? "dark" : "light"
        // Opened once the page is in its window.
        Qt.callLater(() => fontCombo.popup.open())
    }

    Column {
        x: 16
        y: 16
        width: 330
        spacing: 12

        AppTextField {
            width: parent.width
            placeholderText: "이름을 입력하세요"
        }

        AppTextField {
            objectName: "hoverField"
            width: parent.width
            iconName: "search"
            text: "Search the document"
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
            text: "Disabled 사용 안 함"
        }

        Row {
            spacing: 12

            AppSwitch {
                text: "자동 저장"
            }

            AppSwitch {
                text: "Autosave"
                checked: true
            }

            AppSwitch {
                text: "끔"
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
            model: [{ key: "fit", label: "Fit width" }, { key: "long", label: "A choice far too long to fit in the field" }]
        }

        AppComboBox {
            id: fontCombo

            width: parent.width
            currentIndex: 1
            model: ["기본 글꼴", "DejaVu Serif", "DejaVu Sans Mono", "Liberation Sans", "나눔고딕"]
            itemFonts: ["", "DejaVu Serif", "DejaVu Sans Mono", "Liberation Sans", "NanumGothic"]
            popup.closePolicy: Popup.NoAutoClose
        }
    }
}

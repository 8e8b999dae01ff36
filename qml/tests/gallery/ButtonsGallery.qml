import QtQuick
import QtQuick.Layouts
import Kestrel

// The buttons, tool tip, divider and section label in their states, one row
// a control: rest, hovered, pressed, checked, disabled, danger, focus.
Rectangle {
    id: page

    property string language: "ko"
    readonly property bool ko: language === "ko"

    width: 760
    height: 380
    color: Theme.bg

    ColumnLayout {
        x: 20
        y: 16
        spacing: 10

        SectionLabel { text: page.ko ? "아이콘 버튼" : "Icon buttons" }

        RowLayout {
            spacing: 12

            IconButton { iconName: "zoom-in" }
            IconButton { objectName: "hover"; iconName: "zoom-in" }
            IconButton { iconName: "zoom-in"; down: true }
            IconButton { iconName: "highlighter"; checked: true }
            IconButton { iconName: "zoom-in"; enabled: false }
            IconButton { objectName: "hover"; iconName: "trash"; danger: true }
            IconButton { iconName: "trash"; danger: true; down: true }
            Divider { vertical: true }
            IconButton { iconName: "x"; size: 24; iconSize: 15 }

            IconButton {
                iconName: "printer"

                AppToolTip {
                    visible: true
                    delay: 0
                    timeout: -1
                    text: page.ko ? "인쇄" : "Print"
                    shortcut: "Ctrl+P"
                }
            }
        }

        Item { implicitHeight: 26 }

        SectionLabel { text: page.ko ? "도구 버튼" : "Tool buttons" }

        RowLayout {
            spacing: 6

            ToolButton2 { iconName: "pen"; text: page.ko ? "펜" : "Pen" }
            ToolButton2 { objectName: "hover"; iconName: "pen"; text: page.ko ? "펜" : "Pen" }
            ToolButton2 { iconName: "pen"; text: page.ko ? "펜" : "Pen"; down: true }
            ToolButton2 { iconName: "highlighter"; text: page.ko ? "형광펜" : "Highlight"; checked: true; swatch: "#FFD60A" }
            ToolButton2 { iconName: "pen"; text: page.ko ? "펜" : "Pen"; enabled: false }
            ToolButton2 { iconName: "highlighter"; text: page.ko ? "형광펜" : "Highlight"; squeezed: true; swatch: "#3D5AFE" }
            ToolButton2 { iconName: "settings"; compact: true }
        }

        SectionLabel { text: page.ko ? "기본 버튼" : "Primary buttons" }

        RowLayout {
            spacing: 10

            PrimaryButton { text: page.ko ? "저장" : "Save"; iconName: "save" }
            PrimaryButton { objectName: "hover"; text: page.ko ? "저장" : "Save" }
            PrimaryButton { text: page.ko ? "저장" : "Save"; down: true }
            PrimaryButton { text: page.ko ? "저장" : "Save"; enabled: false }
            PrimaryButton { text: page.ko ? "가리기 적용" : "Apply redactions"; danger: true }
            PrimaryButton { objectName: "tabFocus"; text: page.ko ? "확인" : "OK" }
        }

        SectionLabel { text: page.ko ? "보조 버튼" : "Secondary buttons" }

        RowLayout {
            spacing: 10

            SecondaryButton { text: page.ko ? "취소" : "Cancel"; iconName: "x" }
            SecondaryButton { objectName: "hover"; text: page.ko ? "취소" : "Cancel" }
            SecondaryButton { text: page.ko ? "취소" : "Cancel"; down: true }
            SecondaryButton { text: page.ko ? "취소" : "Cancel"; enabled: false }
            SecondaryButton { text: page.ko ? "목록 비우기" : "Clear list"; flat: true }
            SecondaryButton { objectName: "hover"; text: page.ko ? "선택 해제" : "Deselect"; flat: true }
        }

        Divider { Layout.fillWidth: true }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// Two open menus: entries with icons and shortcuts, a checked entry, a
// disabled one, a long label cut short, a highlighted entry and a
// highlighted danger entry.
Rectangle {
    id: page

    property string language: "ko"
    readonly property bool ko: language === "ko"

    width: 580
    height: 400
    color: Theme.bg

    AppMenu {
        objectName: "shadowed"
        x: 20
        y: 20
        Component.onCompleted: open()
        onOpened: currentIndex = 1

        AppMenuItem { text: page.ko ? "복사" : "Copy"; iconName: "copy"; shortcutText: "Ctrl+C" }
        AppMenuItem { text: page.ko ? "인쇄" : "Print"; iconName: "printer"; shortcutText: "Ctrl+P" }
        AppMenuItem { text: page.ko ? "굵게" : "Bold"; checkable: true; checked: true }
        AppMenuItem { text: page.ko ? "숨김" : "Hidden"; visible: false }
        AppMenuSeparator {}
        AppMenuItem { text: page.ko ? "붙여넣기" : "Paste"; enabled: false; shortcutText: "Ctrl+V" }
        AppMenuItem {
            text: page.ko ? "아주 긴 메뉴 항목의 이름은 오른쪽에서 줄임표로 잘립니다" : "A very long entry name is cut with an ellipsis"
            shortcutText: "Ctrl+Shift+S"
        }
        AppMenuItem { text: page.ko ? "페이지 삭제" : "Delete page"; iconName: "trash"; danger: true }
    }

    AppMenu {
        x: 300
        y: 20
        implicitWidth: 180
        Component.onCompleted: open()
        onOpened: currentIndex = 1

        AppMenuItem { text: "100%"; checked: true }
        AppMenuItem { text: page.ko ? "북마크 삭제" : "Delete bookmark"; iconName: "trash"; danger: true }
        AppMenuItem { text: page.ko ? "폭 맞춤" : "Fit width" }
    }
}

import QtQuick
import Kestrel

// The status bar without a document's values, and the command palette open
// over the page with a few rows, one of them selected, with Korean or English
// names.
Rectangle {
    id: page

    property string language: "ko"
    readonly property bool ko: language === "ko"

    width: 760
    height: 420
    color: Theme.bg

    Component.onCompleted: Qt.callLater(() => palette.openPalette(""))

    StatusBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    CommandPalette {
        id: palette

        objectName: "shadowed"
        enter: null
        // No blinking cursor in the shot.
        onOpened: field.cursorVisible = false
        commands: [
            {name: page.ko ? "열기" : "Open", icon: "folder-open", key: "Ctrl+O", run: () => {}},
            {name: page.ko ? "인쇄" : "Print", icon: "printer", key: "Ctrl+P", run: () => {}},
            {name: page.ko ? "파일 합치기" : "Merge files", icon: "", run: () => {}},
            {name: page.ko ? "<b>그대로</b> 보이는 이름" : "<b>Literal</b> name", icon: "type", run: () => {}}
        ]
    }
}

import QtQuick
import Kestrel

// The row of "forms" mode: filling in the form's fields, or typing onto a
// page that has none.
ToolRow {
    // qmllint disable unqualified

    Tool {
        objectName: "formInputTool"
        toolKey: "select"
        iconName: "mouse-pointer-2"
        text: qsTr("입력")
    }

    Sep {}

    // The mode change unloads this row, so the window is held first.
    ToolButton2 {
        objectName: "typeAnywhereButton"
        iconName: "type"
        text: qsTr("아무 곳에 입력")
        tip: qsTr("양식 칸이 없는 문서에 글자를 넣습니다")
        onClicked: {
            const window = win
            window.setMode("edit")
            if (window.tool !== "addtext")
                window.useTool("addtext")
        }
    }
}

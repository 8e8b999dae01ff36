import QtQuick
import Kestrel

// Editing the page content: added text, pictures, links, and comments
// flattened into the page.
ToolRow {
    id: row

    // qmllint disable unqualified

    // Whether a child declared after the item is shown: a separator with
    // nothing after it would end the row.
    function shownAfter(item: Item): bool {
        let after = false
        for (let i = 0; i < children.length; ++i) {
            if (children[i] === item)
                after = true
            else if (after && children[i].visible)
                return true
        }
        return false
    }

    Tool {
        toolKey: "select"
        iconName: "mouse-pointer-2"
        compact: true
        tip: qsTr("선택")
        shortcutText: "V"
    }

    Sep {}

    Tool {
        toolKey: "addtext"
        iconName: "type"
        text: qsTr("텍스트 추가")
    }

    ToolButton2 {
        objectName: "addImageButton"
        iconName: "image"
        text: qsTr("이미지 추가")
        onClicked: win.imageDialog.open()
    }

    Tool {
        objectName: "linkTool"
        toolKey: "link"
        iconName: "link"
        text: qsTr("링크")
    }

    Sep {}

    ToolButton2 {
        objectName: "flattenButton"
        iconName: "layers"
        text: qsTr("평면화")
        tip: qsTr("주석을 페이지 내용으로 고정합니다")
        onClicked: win.flattenComments()
    }

    // Leads what the typing tools show of their own.
    Sep {
        id: typingSep

        objectName: "typingSep"
        visible: (win.tool === "addtext" || win.tool === "edittext") && row.shownAfter(typingSep)
    }

    // Bound to the tool, so it stays while the row is short of room.
    Hint {
        objectName: "linkHint"
        dropsWhenSqueezed: false
        visible: win.tool === "link"
        text: qsTr("링크를 걸 영역을 드래그하세요")
        Accessible.name: text
    }
}

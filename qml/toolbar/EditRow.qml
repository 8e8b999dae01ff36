import QtQuick
import Kestrel

// Editing the page content: added text, erased spots, pictures, links, and
// comments flattened into the page.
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

    Tool {
        objectName: "eraseTool"
        toolKey: "erase"
        iconName: "eraser"
        text: qsTr("영역 지우기")
        tip: qsTr("드래그한 곳의 글자·도장·그림을 깨끗이 지웁니다")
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

    Hint {
        objectName: "eraseHint"
        dropsWhenSqueezed: false
        visible: win.tool === "erase"
        text: qsTr("지울 곳을 드래그해서 감싸 주세요 · Esc로 끝내기")
        Accessible.name: text
    }
}

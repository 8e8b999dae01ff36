import QtQuick
import QtQuick.Layouts
import Kestrel

// Editing the page content: the page's own text retyped, added text, erased
// spots, pictures, links, words replaced throughout, a watermark, page
// numbers, headers and footers on every page, and comments flattened into
// the page.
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

    // The fonts the text-editing tool can rewrite lines in, by the key the
    // document keeps; the empty key keeps each line's own font.
    readonly property var editFontKeys: ["", "malgun", "nanum", "batang", "gulim", "dotum", "gungsuh", "pretendard",
                                         "helvetica", "times"]
    readonly property var editFontNames: [qsTr("원본 글꼴 유지"), qsTr("맑은 고딕"), qsTr("나눔고딕"), qsTr("바탕"),
                                          qsTr("굴림"), qsTr("돋움"), qsTr("궁서"), "Pretendard", "Helvetica", "Times"]

    Sep {}

    Tool {
        objectName: "editTextTool"
        toolKey: "edittext"
        iconName: "text-cursor-input"
        text: qsTr("텍스트 편집")
        tip: qsTr("문서의 글자를 클릭해 바로 고칩니다")
        shortcutText: "T"
    }

    Tool {
        toolKey: "addtext"
        iconName: "type"
        text: qsTr("텍스트 추가")
    }

    Tool {
        objectName: "imageTextTool"
        toolKey: "imgtext"
        iconName: "scan-text"
        text: qsTr("이미지 글자")
        tip: qsTr("사진·스캔 속 글자를 드래그해 고칩니다")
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

    ToolButton2 {
        objectName: "replaceButton"
        iconName: "replace"
        text: qsTr("찾아 바꾸기")
        shortcutText: "Ctrl+H"
        // The dialog may not be built in this program yet.
        onClicked: {
            const dialog = win.need(replaceDialogLoader)
            if (dialog && typeof dialog.openWith === "function")
                dialog.openWith(win.view && win.view.hasSelection ? win.view.selectedText : "")
        }
    }

    Sep {}

    ToolButton2 {
        objectName: "watermarkButton"
        iconName: "droplet"
        text: qsTr("워터마크")
        onClicked: win.need(watermarkDialogLoader).open()
    }

    ToolButton2 {
        objectName: "pageNumbersButton"
        iconName: "list-ordered"
        text: qsTr("페이지 번호")
        onClicked: win.need(pageNumberDialogLoader).open()
    }

    ToolButton2 {
        objectName: "headerFooterButton"
        iconName: "heading"
        text: qsTr("머리글/바닥글")
        onClicked: win.need(headerFooterDialogLoader).open()
    }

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

    RowLayout {
        objectName: "editFontSelector"
        spacing: 6
        visible: win.tool === "edittext"
        Accessible.name: fontLabel.text

        Text {
            id: fontLabel

            text: qsTr("글꼴")
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }

        AppComboBox {
            id: editFontBox

            // The active document's key; one not in the list shows the first
            // entry and stays as it is.
            function reread() {
                currentIndex = win.doc ? Math.max(0, row.editFontKeys.indexOf(win.doc.editFont())) : 0
            }

            objectName: "editFontBox"
            implicitWidth: 150
            implicitHeight: 30
            model: row.editFontNames
            Accessible.name: fontLabel.text
            onModelChanged: reread()
            Component.onCompleted: reread()
            onActivated: (index) => {
                if (win.doc)
                    win.doc.setEditFont(row.editFontKeys[index])
            }

            Connections {
                target: win

                function onDocChanged() {
                    editFontBox.reread()
                }
            }
        }
    }

    // Bound to the tool, so they stay while the row is short of room.
    Hint {
        objectName: "editTextHint"
        dropsWhenSqueezed: false
        visible: win.tool === "edittext"
        text: qsTr("고칠 문단이나 줄을 클릭하세요 · 여러 줄은 Ctrl+Enter로 적용")
        Accessible.name: text
    }

    Hint {
        objectName: "imageTextHint"
        dropsWhenSqueezed: false
        visible: win.tool === "imgtext"
        text: qsTr("고칠 글자를 드래그해서 감싸 주세요")
        Accessible.name: text
    }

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

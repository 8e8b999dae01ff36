import QtQuick
import Kestrel

// The Protect row: an unencrypted copy of an encrypted document, and
// clearing the document's title, author, subject and keywords.
ToolRow {
    id: protectRow

    // qmllint disable unqualified

    // One undoable edit; the toast says it happened only when it did.
    function clearDocumentInfo() {
        const doc = win.doc
        if (!doc)
            return
        if (doc.setMetadata({title: "", author: "", subject: "", keywords: ""}))
            win.toast(qsTr("제목, 작성자, 주제, 키워드를 지웠습니다. 저장하면 반영됩니다."), qsTr("되돌리기"),
                      win.undoAction())
        else
            win.toast(doc.lastError())
    }

    ToolButton2 {
        objectName: "removePasswordButton"
        iconName: "lock-open"
        text: qsTr("암호 해제")
        enabled: win.doc !== null && win.doc.encrypted
        onClicked: win.saveAs({removeEncryption: true, suffix: qsTr("_암호해제")})
    }

    Sep {}

    ToolButton2 {
        objectName: "clearInfoButton"
        iconName: "eraser"
        text: qsTr("문서 정보 지우기")
        onClicked: protectRow.clearDocumentInfo()
    }
}

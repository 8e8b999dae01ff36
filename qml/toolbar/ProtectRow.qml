import QtQuick
import Kestrel

// The Protect row: a password-protected copy, an unencrypted copy of an
// encrypted document; marking areas and text for redaction and applying
// the marks; finding personal data; a clean copy without hidden
// information; and clearing the document's title, author, subject and
// keywords.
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
        objectName: "setPasswordButton"
        iconName: "lock"
        text: qsTr("암호 설정")
        onClicked: win.need(saveOptionsDialogLoader).openEncrypt()
    }

    ToolButton2 {
        objectName: "removePasswordButton"
        iconName: "lock-open"
        text: qsTr("암호 해제")
        enabled: win.doc !== null && win.doc.encrypted
        onClicked: win.saveAs({removeEncryption: true, suffix: qsTr("_암호해제")})
    }

    Sep {}

    Tool {
        objectName: "redactTool"
        toolKey: "redact"
        iconName: "eye-off"
        text: qsTr("가릴 영역 표시")
    }

    ToolButton2 {
        objectName: "redactTextButton"
        iconName: "baseline"
        text: qsTr("선택한 글자 가리기")
        enabled: win.view !== null && win.view.hasSelection
        onClicked: win.view.redactSelection()
    }

    PrimaryButton {
        objectName: "applyRedactionsButton"
        danger: true
        implicitHeight: 30
        iconName: "shield-check"
        text: qsTr("가리기 적용")
        focusPolicy: Qt.NoFocus
        onClicked: win.applyRedactions()
    }

    Sep {}

    ToolButton2 {
        objectName: "privacyButton"
        iconName: "user-lock"
        text: qsTr("개인정보 자동 가리기")
        tip: qsTr("주민번호, 전화번호, 계좌번호 등을 찾아 가립니다")
        onClicked: win.need(privacyDialogLoader).open()
    }

    ToolButton2 {
        objectName: "sanitizeButton"
        iconName: "shield-check"
        text: qsTr("숨은 정보 제거")
        tip: qsTr("메타데이터, 스크립트, 편집 기록을 지운 사본을 저장합니다")
        onClicked: win.need(cleanupLoader).openSanitize()
    }

    ToolButton2 {
        objectName: "clearInfoButton"
        iconName: "eraser"
        text: qsTr("문서 정보 지우기")
        onClicked: protectRow.clearDocumentInfo()
    }
}

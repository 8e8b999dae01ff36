import QtQuick
import QtQuick.Controls.impl
import Kestrel

// The row of "forms" mode: filling in the form's fields, making new ones,
// their tab order, fields found on a flat page, clearing and flattening the
// form, typing onto a page that has none, or drawing a signature to place.
ToolRow {
    id: row

    // qmllint disable unqualified
    readonly property bool isPdf: win.doc !== null && win.doc.isPdf

    // The form dialogs work on the page in sight; the loader's dialog is
    // built on the spot the first time.
    function openDialog(loader: Loader) {
        const dialog = win.need(loader)
        if (dialog && win.view)
            dialog.openFor(win.view.currentPage)
    }

    Tool {
        objectName: "formInputTool"
        toolKey: "select"
        iconName: "mouse-pointer-2"
        text: qsTr("입력")
    }

    Sep {}

    Tool {
        objectName: "fieldTextTool"
        toolKey: "field-text"
        compact: true
        iconName: "text-cursor-input"
        tip: qsTr("텍스트 칸 만들기")
    }

    Tool {
        objectName: "fieldMultilineTool"
        toolKey: "field-multiline"
        compact: true
        iconName: "list"
        tip: qsTr("여러 줄 칸 만들기")
    }

    Tool {
        objectName: "fieldCheckTool"
        toolKey: "field-check"
        compact: true
        iconName: "check"
        tip: qsTr("체크박스 만들기")
    }

    Tool {
        objectName: "fieldComboTool"
        toolKey: "field-combo"
        compact: true
        iconName: "chevron-down"
        tip: qsTr("목록 상자 만들기")
    }

    Tool {
        objectName: "fieldSignTool"
        toolKey: "field-sign"
        compact: true
        iconName: "signature"
        tip: qsTr("서명 칸 만들기")
    }

    Sep {}

    Tool {
        objectName: "fieldPropsTool"
        toolKey: "field-props"
        compact: true
        iconName: "settings"
        tip: qsTr("필드 속성: 고칠 칸을 클릭하세요")
    }

    ToolButton2 {
        objectName: "tabOrderButton"
        iconName: "list-ordered"
        text: qsTr("탭 순서")
        tip: qsTr("Tab 키로 이동하는 칸의 순서를 보고 바꿉니다")
        enabled: row.isPdf
        onClicked: row.openDialog(tabOrderDialogLoader)
    }

    ToolButton2 {
        objectName: "detectFieldsButton"
        iconName: "wand-sparkles"
        text: qsTr("칸 자동 인식")
        tip: qsTr("밑줄·빈칸·네모 칸을 찾아 입력 칸을 제안합니다")
        enabled: row.isPdf
        onClicked: row.openDialog(formDetectDialogLoader)
    }

    Sep {}

    // A reset that fails says nothing: the form is as it was.
    ToolButton2 {
        objectName: "resetFormButton"
        iconName: "refresh-cw"
        text: qsTr("초기화")
        tip: qsTr("입력한 내용을 모두 지웁니다")
        onClicked: {
            if (win.doc && win.doc.forms.resetForm())
                win.toast(qsTr("양식 내용을 지웠습니다"), qsTr("되돌리기"), win.undoAction())
        }
    }

    ToolButton2 {
        objectName: "flattenFormButton"
        iconName: "layers"
        text: qsTr("평면화")
        tip: qsTr("입력 내용을 페이지에 고정합니다")
        onClicked: {
            const doc = win.doc
            if (!doc)
                return
            if (doc.forms.flattenForms())
                win.toast(qsTr("양식을 페이지에 고정했습니다"), qsTr("되돌리기"), win.undoAction())
            else
                win.toast(doc.lastError())
        }
    }

    Sep {}

    // Not a hint: it stays when the row is short of room.
    Rectangle {
        objectName: "formsInfo"
        implicitWidth: infoText.implicitWidth + 44
        implicitHeight: 30
        radius: 8
        color: Theme.accentSofter
        border.color: Theme.alpha(Theme.accent, 0.2)

        Row {
            anchors.centerIn: parent
            spacing: 8

            IconImage {
                anchors.verticalCenter: parent.verticalCenter
                source: Theme.icon("info")
                sourceSize.width: 15
                sourceSize.height: 15
                color: Theme.accent
            }

            Text {
                id: infoText

                objectName: "formsInfoText"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("파란색으로 표시된 칸을 클릭해 입력하세요. 체크박스는 클릭하면 선택됩니다.")
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                color: Theme.text
            }
        }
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

    ToolButton2 {
        objectName: "formSignatureButton"
        iconName: "signature"
        text: qsTr("서명")
        onClicked: {
            const dialog = win.need(signatureDialogLoader)
            if (dialog)
                dialog.openTab(0)
        }
    }
}

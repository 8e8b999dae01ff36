import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// The Sign row: signatures and seals made in the signature dialog, erasing an
// old seal to stamp a new one, signing with a certificate, a tally seal over
// every page, today's date and the signer's name as plain text stamps in the
// text tools' colour, and the pictures placed last, each ready to place again.
ToolRow {
    id: signRow

    // qmllint disable unqualified

    // Turns stamp texts into pictures to place.
    property StampMaker stamps
    // The pictures placed last, newest first; none before the signature
    // dialog is built.
    readonly property var saved: win.signatureDialog ? win.signatureDialog.saved : []

    // The date as it is stamped: "2026. 10. 01." for 1 October 2026.
    function dateText(day: date): string {
        return Qt.formatDate(day, "yyyy. MM. dd.")
    }

    // The name the signature and settings dialogs store; the account's name
    // while none is stored. A name cleared on purpose stays empty.
    function signerName(): string {
        return String(App.setting("signName", App.userName))
    }

    // Tabs: 0 draw, 1 type, 2 picture, 3 seal; what is made there is placed
    // where the user clicks next.
    function openSignatureTab(tab: int) {
        const dialog = win.need(signatureDialogLoader)
        if (dialog)
            dialog.openTab(tab)
    }

    // Without a name to stamp, the user types one first.
    function stampName() {
        const name = signerName()
        if (name !== "")
            stamps.makeText(name, win.textColor)
        else
            openSignatureTab(1)
    }

    ToolButton2 {
        objectName: "drawSignatureButton"
        iconName: "signature"
        text: qsTr("서명 그리기")
        onClicked: signRow.openSignatureTab(0)
    }

    ToolButton2 {
        objectName: "typeSignatureButton"
        iconName: "type"
        text: qsTr("서명 입력")
        onClicked: signRow.openSignatureTab(1)
    }

    ToolButton2 {
        objectName: "imageSignatureButton"
        iconName: "image"
        text: qsTr("이미지 서명")
        onClicked: signRow.openSignatureTab(2)
    }

    ToolButton2 {
        objectName: "sealButton"
        iconName: "stamp"
        text: qsTr("도장")
        onClicked: signRow.openSignatureTab(3)
    }

    Tool {
        objectName: "restampTool"
        toolKey: "erase"
        iconName: "eraser"
        text: qsTr("지우고 다시 찍기")
        tip: qsTr("기존 도장과 (인) 글자를 드래그해 지운 뒤, 그 자리에 새 도장을 넣습니다")
    }

    Sep {}

    ToolButton2 {
        objectName: "certificateSignButton"
        iconName: "shield-check"
        text: qsTr("인증서 서명")
        tip: qsTr("인증서로 위변조를 막는 디지털 서명")
        onClicked: {
            const dialog = win.need(digitalSignDialogLoader)
            if (dialog)
                dialog.open()
        }
    }

    ToolButton2 {
        objectName: "sealAllButton"
        iconName: "stamp"
        text: qsTr("간인 · 모든 쪽")
        tip: qsTr("여러 쪽에 한 번에 도장을 찍습니다")
        onClicked: {
            const dialog = win.need(sealAllDialogLoader)
            if (dialog)
                dialog.open()
        }
    }

    Sep {}

    ToolButton2 {
        objectName: "dateStampButton"
        iconName: "calendar"
        text: qsTr("오늘 날짜")
        onClicked: signRow.stamps.makeText(signRow.dateText(new Date()), win.textColor)
    }

    ToolButton2 {
        objectName: "nameStampButton"
        iconName: "user-round"
        text: qsTr("이름")
        onClicked: signRow.stampName()
    }

    // No separator at the row's end while nothing is saved.
    Sep {
        visible: signRow.saved.length > 0
    }

    Row {
        objectName: "savedSignatures"
        visible: signRow.saved.length > 0
        spacing: 4

        Repeater {
            model: signRow.saved

            AbstractButton {
                id: savedButton

                required property string modelData
                required property int index
                property bool tipWanted: false

                objectName: "savedSignature" + index
                implicitWidth: 76
                implicitHeight: 32
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("저장한 서명·도장 %1").arg(index + 1)
                onClicked: if (win.view) win.view.setPlacementImage(modelData, qsTr("서명"))
                onHoveredChanged: {
                    if (!hovered || tipWanted)
                        return
                    tipWanted = true
                    LazyParts.attachToolTip(savedButton, () => true,
                                            () => savedButton.hovered && !removeButton.hovered,
                                            () => qsTr("저장된 서명·도장 넣기"), () => "")
                }

                background: Rectangle {
                    radius: 7
                    color: savedButton.hovered ? Theme.hover : Theme.surfaceAlt
                    border.width: 1
                    border.color: Theme.border
                }

                contentItem: Image {
                    anchors.fill: parent
                    anchors.margins: 4
                    source: savedButton.modelData
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                }

                IconButton {
                    id: removeButton

                    objectName: "forgetSavedSignature"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 2
                    visible: savedButton.hovered
                    size: 18
                    iconSize: 12
                    iconName: "x"
                    danger: true
                    tip: qsTr("저장된 서명·도장 삭제")
                    background: Rectangle {
                        radius: 9
                        color: removeButton.hovered ? Theme.dangerSoft : Theme.surface
                        border.width: 1
                        border.color: Theme.border
                    }
                    onClicked: {
                        const dialog = win.need(signatureDialogLoader)
                        if (dialog)
                            dialog.forget(savedButton.modelData)
                    }
                }
            }
        }
    }

    // Bound to the tool, so it stays while the row is short of room.
    Hint {
        objectName: "restampHint"
        dropsWhenSqueezed: false
        visible: win.tool === "erase"
        text: qsTr("지울 도장과 (인) 글자를 드래그해서 감싸 주세요")
        Accessible.name: text
    }
}

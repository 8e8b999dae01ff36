import QtQuick
import Kestrel

// The Sign row: today's date and the signer's name as plain text stamps in
// the text tools' colour, placed where the user clicks next.
ToolRow {
    id: signRow

    // qmllint disable unqualified

    // Turns stamp texts into pictures to place.
    property StampMaker stamps

    // The date as it is stamped: "2026. 10. 01." for 1 October 2026.
    function dateText(day: date): string {
        return Qt.formatDate(day, "yyyy. MM. dd.")
    }

    // The name the signature and settings dialogs store; the account's name
    // while none is stored, or an empty one is.
    function signerName(): string {
        const stored = App.setting("signName", "")
        return stored ? String(stored) : App.userName
    }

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
        onClicked: signRow.stamps.makeText(signRow.signerName(), win.textColor)
    }
}

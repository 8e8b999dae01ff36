import QtQuick
import QtQuick.Controls.impl
import Kestrel

// The document's signature fields, signed and empty, each as a card saying
// whether its signature still holds, and a button that starts signing with
// a certificate. The verdicts are the document's; this panel only turns them
// into an icon, a colour and a sentence. A click on a card shows its page.
// The window and its dialog loaders are reached by their ids, as every
// panel reaches them.
// qmllint disable unqualified
Item {
    id: panel

    readonly property EditorDocument doc: win.doc
    // Read again at every change of the document and whenever a verification
    // finishes (the epoch), so a verdict shows as soon as it is known. Set
    // directly, the list stands in for the document's.
    property var sigs: doc !== null && doc.isPdf && doc.revision >= 0 && doc.signing.signatureEpoch >= 0
                       ? doc.signing.signatures() : []

    objectName: "signaturePanel"

    // Green only for an intact signature over the whole file whose
    // certificate chain reaches a trusted root.
    function toneOf(r) {
        if (r.signed !== true || r.checking === true)
            return Theme.textTertiary
        if (r.intact !== true)
            return Theme.danger
        if (r.changedAfter === true || r.trusted !== true)
            return Theme.warning
        return Theme.success
    }

    function statusOf(r) {
        if (r.signed !== true)
            return qsTr("아직 서명하지 않았습니다")
        if (r.checking === true)
            return qsTr("확인 중…")
        if (r.intact !== true)
            return qsTr("서명이 손상되었거나 내용이 바뀌었습니다")
        if (r.changedAfter === true)
            return qsTr("서명 후 문서가 수정되었습니다")
        if (r.trusted === true)
            return qsTr("유효한 서명 · 신뢰할 수 있는 인증서")
        // The note names every doubt, the self-signed root among them.
        if (r.selfSigned === true)
            return r.trustNote ? qsTr("내용은 그대로입니다 · %1").arg(r.trustNote)
                               : qsTr("내용은 그대로입니다 · 자체 서명 인증서")
        const unknown = qsTr("내용은 그대로입니다 · 인증서를 확인할 수 없음")
        return r.trustNote ? unknown + " · " + r.trustNote : unknown
    }

    function iconOf(r) {
        if (r.signed === true && r.checking === true)
            return "clock"
        return r.signed === true && r.intact === true && r.changedAfter !== true ? "badge-check" : "circle-alert"
    }

    function titleOf(r) {
        if (r.signed !== true)
            return qsTr("빈 서명 칸")
        return r.signer ? String(r.signer) : qsTr("서명자 알 수 없음")
    }

    // Page, date and reason, the missing ones left out.
    function detailOf(r) {
        return [qsTr("%1쪽").arg(r.page + 1), r.date ? String(r.date) : "", r.reason ? String(r.reason) : ""]
            .filter(part => part !== "").join(" · ")
    }

    Column {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10

        PrimaryButton {
            objectName: "signWithCertificateButton"
            width: parent.width
            text: qsTr("인증서로 서명하기")
            iconName: "shield-check"
            enabled: panel.doc !== null && panel.doc.isPdf
            onClicked: {
                const dialog = win.need(digitalSignDialogLoader)
                if (dialog)
                    dialog.open()
            }
        }

        // The space above it is part of its height, so a hidden text takes
        // no room.
        Item {
            width: parent.width
            height: visible ? emptyText.implicitHeight + 20 : 0
            visible: panel.sigs.length === 0

            Text {
                id: emptyText

                objectName: "signaturesEmpty"
                y: 20
                width: parent.width
                text: qsTr("이 문서에는 디지털 서명이 없습니다")
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontMd
                color: Theme.textSecondary
            }
        }

        ListView {
            objectName: "signatureList"
            width: parent.width
            height: parent.height - y
            clip: true
            spacing: 8
            model: panel.sigs
            Accessible.role: Accessible.List
            Accessible.name: qsTr("서명 목록")

            delegate: Item {
                id: card

                required property var modelData
                readonly property color tone: panel.toneOf(modelData)

                width: ListView.view.width
                height: content.implicitHeight + 20
                Accessible.role: Accessible.ListItem
                Accessible.name: titleText.text + ", " + statusText.text

                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: cardMouse.containsMouse ? Theme.hover : Theme.surfaceAlt
                    border.width: 1
                    border.color: Theme.border

                    Rectangle {
                        objectName: "signatureToneBar"
                        x: 0
                        y: 8
                        width: 4
                        height: card.height - 16
                        radius: 2
                        color: card.tone
                    }
                }

                Column {
                    id: content

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3

                    Row {
                        x: 14
                        width: parent.width - 14 - 10
                        spacing: 6

                        IconImage {
                            objectName: "signatureIcon"
                            readonly property string iconName: panel.iconOf(card.modelData)

                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            source: Theme.icon(iconName)
                            sourceSize.width: 16
                            sourceSize.height: 16
                            color: card.tone
                        }

                        PlainLabel {
                            id: titleText

                            objectName: "signatureTitle"
                            width: parent.width - 16 - parent.spacing
                            text: panel.titleOf(card.modelData)
                            font.weight: Font.DemiBold
                        }
                    }

                    Text {
                        id: statusText

                        objectName: "signatureStatus"
                        x: 14
                        width: parent.width - 14 - 10
                        text: panel.statusOf(card.modelData)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSm
                        color: card.modelData.checking === true ? Theme.textTertiary : card.tone
                    }

                    PlainLabel {
                        objectName: "signatureDetail"
                        x: 14
                        width: parent.width - 14 - 10
                        visible: card.modelData.signed === true
                        text: panel.detailOf(card.modelData)
                        font.pixelSize: Theme.fontXs
                        color: Theme.textTertiary
                    }
                }

                MouseArea {
                    id: cardMouse

                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: if (win.view) win.view.goToPage(card.modelData.page)
                }
            }
        }
    }
}

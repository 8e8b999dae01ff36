import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// Prepares a copy of the document saved with options: made smaller, or
// locked with a password. The dialog only collects the choices; the
// window's save-as asks for the file and the save thread writes it.
DocumentDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    // "compress" or "encrypt": the form shown.
    property string kind: "compress"
    // The compression preset, an index into presets; kept between openings.
    property int level: 1
    readonly property var presets: [
        {title: qsTr("가볍게"), text: qsTr("화질을 유지하며 정리만 합니다 (이미지 그대로)"), dpi: 0, quality: 75},
        {title: qsTr("권장"), text: qsTr("화면과 일반 인쇄에 충분합니다 (150 dpi)"), dpi: 150, quality: 75,
         badge: qsTr("추천")},
        {title: qsTr("최대 압축"), text: qsTr("이메일 첨부용으로 가장 작게 (96 dpi)"), dpi: 96, quality: 60}
    ]
    readonly property bool encrypting: kind === "encrypt"
    // The document whose size the subtitle follows (untyped: the size is
    // a 64-bit number, which the type checker does not know).
    readonly property var sized: document
    readonly property bool passwordsMatch: pw1.text !== "" && pw2.text === pw1.text
    readonly property bool mismatch: pw2.text !== "" && pw2.text !== pw1.text
    readonly property alias allowPrint: printSwitch.checked
    readonly property alias allowCopy: copySwitch.checked
    readonly property alias allowEdit: editSwitch.checked
    // The copy is written whole, which would leave the document's
    // signatures invalid: the dialog says the copy goes without them.
    property bool signedDocument: false

    title: encrypting ? qsTr("암호로 보호") : qsTr("용량 줄이기")
    subtitle: encrypting ? qsTr("AES-256으로 암호화합니다. 암호를 잊으면 문서를 열 수 없습니다.")
                         : qsTr("현재 %1 · 이미지 해상도를 낮추고 중복 데이터를 정리합니다.")
                           .arg(sized ? App.formatSize(sized.fileSize) : "")
    iconName: encrypting ? "lock" : "archive"
    iconTint: encrypting ? Theme.accent : Theme.success
    dialogWidth: 480
    defaultButton: saveButton

    function openCompress() {
        kind = "compress"
        open()
    }

    function openEncrypt() {
        kind = "encrypt"
        clearPasswords()
        open()
    }

    onAboutToShow: signedDocument = win.doc !== null && win.doc.isSigned()

    function clearPasswords() {
        pw1.clear()
        pw2.clear()
    }

    // The record the window's save-as takes. The owner password is made by
    // the save itself from the system's generator, so it is never held here
    // and cannot be worked out from the one the user typed.
    function options() {
        if (encrypting)
            return {encrypt: true, userPassword: pw1.text, randomOwnerPassword: true,
                    allowPrint: allowPrint, allowCopy: allowCopy, allowEdit: allowEdit,
                    dropSignatures: signedDocument, suffix: qsTr("_보호")}
        const preset = presets[level]
        return {imageDpi: preset.dpi, jpegQuality: preset.quality, garbage: true, compress: true,
                subsetFonts: true, reportSize: true, dropSignatures: signedDocument, suffix: qsTr("_압축")}
    }

    function apply() {
        if (encrypting && !passwordsMatch)
            return
        const record = options()
        const target = document
        close()
        // The copy is made of the document the dialog was opened on, which
        // the save-as takes as the current one.
        const index = target ? App.indexOfDocument(target) : -1
        if (index < 0)
            return
        if (App.currentIndex !== index)
            App.currentIndex = index
        win.saveAs(record)
    }

    // The password leaves the fields however the dialog closes.
    onClosed: clearPasswords()

    ColumnLayout {
        objectName: "compressForm"
        Layout.fillWidth: true
        visible: !dialog.encrypting
        spacing: 8

        Repeater {
            model: dialog.presets

            delegate: AbstractButton {
                id: card

                required property var modelData
                required property int index
                readonly property bool chosen: dialog.level === index

                objectName: "presetCard" + index
                Layout.fillWidth: true
                implicitHeight: 58
                hoverEnabled: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.title
                Accessible.description: modelData.text
                Accessible.checked: chosen
                onClicked: dialog.level = index

                background: Rectangle {
                    radius: 10
                    color: card.chosen ? Theme.accentSofter : card.hovered ? Theme.hover : Theme.surface
                    border.width: card.chosen ? 1.5 : 1
                    border.color: card.chosen ? Theme.accent : Theme.border
                }

                contentItem: Item {
                    Rectangle {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        radius: 9
                        color: "transparent"
                        border.width: card.chosen ? 5 : 1.5
                        border.color: card.chosen ? Theme.accent : Theme.borderStrong

                        Behavior on border.width {
                            NumberAnimation { duration: Theme.fast }
                        }
                    }

                    Column {
                        x: 44
                        width: parent.width - x - 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3

                        Row {
                            spacing: 8

                            Text {
                                text: card.modelData.title
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontMd
                                font.weight: Font.DemiBold
                                font.family: Theme.fontFamily
                                color: Theme.text
                            }

                            Text {
                                objectName: "presetBadge"
                                visible: card.modelData.badge !== undefined
                                anchors.verticalCenter: parent.verticalCenter
                                height: 18
                                leftPadding: 6
                                rightPadding: 6
                                verticalAlignment: Text.AlignVCenter
                                text: card.modelData.badge !== undefined ? card.modelData.badge : ""
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                font.bold: true
                                font.family: Theme.fontFamily
                                color: Theme.success

                                Rectangle {
                                    anchors.fill: parent
                                    z: -1
                                    radius: 9
                                    color: Theme.alpha(Theme.success, 0.14)
                                }
                            }
                        }

                        Text {
                            width: parent.width
                            text: card.modelData.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.fontSm
                            font.family: Theme.fontFamily
                            color: Theme.textSecondary
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        objectName: "encryptForm"
        Layout.fillWidth: true
        visible: dialog.encrypting
        spacing: 10

        AppTextField {
            id: pw1

            objectName: "pw1"
            Layout.fillWidth: true
            iconName: "lock"
            echoMode: TextInput.Password
            placeholderText: qsTr("문서를 열 때 필요한 암호")
            Accessible.name: placeholderText
        }

        AppTextField {
            id: pw2

            objectName: "pw2"
            Layout.fillWidth: true
            iconName: "lock"
            echoMode: TextInput.Password
            placeholderText: qsTr("암호 확인")
            Accessible.name: placeholderText
        }

        Text {
            objectName: "mismatchWarning"
            Layout.fillWidth: true
            visible: dialog.mismatch
            text: qsTr("두 암호가 다릅니다")
            textFormat: Text.PlainText
            color: Theme.danger
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
        }

        SectionLabel {
            Layout.topMargin: 4
            text: qsTr("허용할 작업")
        }

        AppSwitch {
            id: printSwitch

            objectName: "allowPrint"
            text: qsTr("인쇄")
            checked: true
            Accessible.name: text
        }

        AppSwitch {
            id: copySwitch

            objectName: "allowCopy"
            text: qsTr("텍스트 복사")
            checked: true
            Accessible.name: text
        }

        AppSwitch {
            id: editSwitch

            objectName: "allowEdit"
            text: qsTr("편집과 주석")
            checked: false
            Accessible.name: text
        }
    }

    Text {
        objectName: "signaturesDropped"
        Layout.fillWidth: true
        visible: dialog.signedDocument
        text: qsTr("이 문서의 서명은 새로 쓰는 사본에서 무효가 되므로 사본에서는 지웁니다. 원본 파일의 서명은 그대로 남습니다.")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Theme.warning
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
    }

    footer: [
        SecondaryButton {
            objectName: "cancelButton"
            text: qsTr("취소")
            onClicked: dialog.close()
        },
        PrimaryButton {
            id: saveButton

            objectName: "saveButton"
            text: dialog.signedDocument ? (dialog.encrypting ? qsTr("서명을 지우고 암호 걸고 저장…")
                                                             : qsTr("서명을 지우고 압축해서 저장…"))
                                        : dialog.encrypting ? qsTr("암호 걸고 저장…") : qsTr("압축해서 저장…")
            enabled: !dialog.encrypting || dialog.passwordsMatch
            onClicked: dialog.apply()
        }
    ]
}

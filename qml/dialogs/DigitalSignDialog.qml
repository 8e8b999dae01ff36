import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Dialogs
import QtQuick.Layouts
import Kestrel

// Gathers who signs (a certificate of the program's store, or a PFX file
// and its password) and the reason and location of a certificate
// signature. It signs nothing itself: it leaves the request in `pending`,
// and the page signs once the user has dragged the box.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    // The store's certificates, read again at every opening.
    property var certs: []
    property int selected: -1
    // A chosen PFX file signs in place of the store certificate.
    property string pfxPath: ""
    // The last request: thumbprint, pfx, password, reason, location.
    property var pending: null
    readonly property bool ready: pfxPath !== "" || selected >= 0
    // The document's certification allows no change: the dialog says a
    // signature breaks it, and signing goes on only as that choice.
    property bool certifiedAgainstChanges: false
    readonly property string pfxName: pfxPath.slice(Math.max(pfxPath.lastIndexOf("/"), pfxPath.lastIndexOf("\\")) + 1)

    title: qsTr("인증서로 디지털 서명")
    subtitle: qsTr("이 컴퓨터에 설치된 인증서나 PFX 파일로 서명합니다. 서명 후 문서를 고치면 서명이 무효로 표시됩니다.")
    iconName: "shield-check"
    dialogWidth: 560
    defaultButton: startButton

    function start() {
        if (!ready)
            return
        const cert = pfxPath === "" && selected >= 0 && selected < certs.length ? certs[selected] : null
        pending = {
            thumbprint: cert ? String(cert.thumbprint) : "",
            pfx: pfxPath,
            password: passwordField.text,
            reason: reasonField.text,
            location: locationField.text,
            breakCertification: certifiedAgainstChanges
        }
        close()
        win.setMode("sign")
        win.tool = "signfield"
        win.toast(qsTr("서명이 들어갈 상자를 페이지에 드래그하세요"))
    }

    // The page calls this once the signing has returned or its save picker
    // was cancelled: the password is kept no longer than it is needed.
    function clearSecret() {
        passwordField.clear()
        if (pending && pending.password !== "") {
            const request = Object.assign({}, pending)
            request.password = ""
            pending = request
        }
    }

    // A tab closed while its signing ran hears no end of it: the save
    // thread's end without a document stands for it.
    Connections {
        target: App

        function onSaveFinished(doc, saved) {
            if (doc === null)
                dialog.clearSecret()
        }
    }

    function choose(index) {
        selected = index
        pfxPath = ""
    }

    onAboutToShow: {
        certs = App.certificates()
        selected = certs.length > 0 ? 0 : -1
        certifiedAgainstChanges = win.doc !== null && win.doc.signing.certification() === 1
    }

    // The platform's own open dialog, untitled.
    readonly property FileChooser pfxChooser: FileChooser {
        drawn: win.saveAsDialog.drawn
        window: win
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("인증서 (*.pfx *.p12)")]
        onAccepted: dialog.pfxPath = App.localPath(selectedFile)
    }

    SectionLabel {
        text: qsTr("인증서")
    }

    Rectangle {
        objectName: "certBox"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(190, Math.max(64, certList.contentHeight + 12))
        radius: 10
        color: Theme.surfaceAlt
        border.color: Theme.border

        ListView {
            id: certList

            objectName: "certList"
            anchors.fill: parent
            anchors.margins: 6
            clip: true
            spacing: 4
            boundsBehavior: Flickable.StopAtBounds
            model: dialog.certs
            Accessible.role: Accessible.List
            Accessible.name: qsTr("인증서")

            ScrollBar.vertical: ScrollBar {
                policy: certList.contentHeight > certList.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }

            delegate: AbstractButton {
                id: row

                required property int index
                required property var modelData
                readonly property bool chosen: index === dialog.selected && dialog.pfxPath === ""
                readonly property bool expired: !!modelData.expired

                objectName: "certRow" + index
                width: ListView.view.width
                height: 50
                hoverEnabled: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: String(modelData.name)
                Accessible.checked: chosen
                onClicked: dialog.choose(index)

                background: Rectangle {
                    radius: 8
                    color: row.chosen ? Theme.accentSoft : row.hovered ? Theme.hover : "transparent"
                    border.width: row.chosen ? 1 : 0
                    border.color: Theme.accent
                }

                // qmllint disable deferred-property-id
                contentItem: Item {
                    IconImage {
                        id: badge

                        x: 10 - row.leftPadding
                        anchors.verticalCenter: parent.verticalCenter
                        source: Theme.icon("badge-check")
                        sourceSize.width: 18
                        sourceSize.height: 18
                        color: row.expired ? Theme.textTertiary : Theme.accent
                    }

                    Column {
                        anchors.left: badge.right
                        anchors.leftMargin: 10
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2

                        Text {
                            objectName: "certName"
                            width: parent.width
                            text: String(row.modelData.name)
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.fontMd
                            font.weight: Font.DemiBold
                            font.family: Theme.fontFamily
                            color: Theme.text
                        }

                        Text {
                            objectName: "certDetail"
                            width: parent.width
                            text: qsTr("발급: %1 · %2까지%3").arg(String(row.modelData.issuer))
                                                              .arg(String(row.modelData.validTo))
                                                              .arg(row.expired ? qsTr(" (만료)") : "")
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.fontSm
                            font.family: Theme.fontFamily
                            color: row.expired ? Theme.danger : Theme.textSecondary
                        }
                    }
                }
            }
        }

        Text {
            objectName: "noCertificates"
            anchors.centerIn: parent
            width: parent.width - 30
            visible: dialog.certs.length === 0
            text: qsTr("이 컴퓨터의 인증서 저장소에 서명용 인증서가 없습니다. 아래에서 PFX 파일을 고르세요.")
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        SecondaryButton {
            objectName: "choosePfx"
            Layout.maximumWidth: 260
            iconName: "file-key"
            text: dialog.pfxPath !== "" ? dialog.pfxName : qsTr("PFX 파일에서…")
            onClicked: dialog.pfxChooser.open()
        }

        AppTextField {
            id: passwordField

            objectName: "pfxPassword"
            Layout.fillWidth: true
            visible: dialog.pfxPath !== ""
            echoMode: TextInput.Password
            placeholderText: qsTr("PFX 암호")
            Accessible.name: qsTr("PFX 암호")
            Accessible.passwordEdit: true
        }
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 12
        rowSpacing: 6

        SectionLabel {
            text: qsTr("사유")
        }

        SectionLabel {
            text: qsTr("장소")
        }

        AppTextField {
            id: reasonField

            objectName: "signReason"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: qsTr("내용을 확인하고 승인합니다")
            Accessible.name: qsTr("사유")
        }

        AppTextField {
            id: locationField

            objectName: "signLocation"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            placeholderText: qsTr("예: 서울")
            Accessible.name: qsTr("장소")
        }
    }

    Text {
        objectName: "certifiedWarning"
        Layout.fillWidth: true
        visible: dialog.certifiedAgainstChanges
        text: qsTr("이 문서는 변경할 수 없도록 인증되어 있습니다. 서명하면 인증이 깨지고, 문서가 인증 뒤에 바뀐 것으로 표시됩니다.")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
        color: Theme.danger
    }

    footer: [
        SecondaryButton {
            objectName: "digitalSignCancel"
            text: qsTr("취소")
            onClicked: dialog.close()
        },
        PrimaryButton {
            id: startButton

            objectName: "drawSignatureBox"
            text: dialog.certifiedAgainstChanges ? qsTr("인증을 깨고 서명 위치 그리기") : qsTr("서명 위치 그리기")
            Accessible.name: text
            enabled: dialog.ready
            onClicked: dialog.start()
        }
    ]
}

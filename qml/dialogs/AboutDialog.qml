import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Layouts
import Kestrel

// Names the program, its version, the outside components it is built with
// and its maker, with a manual update check. Each opening starts from the
// version line, not from an older check's result.
AppDialog {
    id: dialog

    // A manual check has ended since the dialog was last opened.
    property bool asked: false
    readonly property bool hasServer: Updater.serverHost !== ""
    readonly property bool offersDownload: asked && Updater.available && !Updater.checking

    title: "Kestrel " + App.version
    subtitle: qsTr("빠르고 가벼운 무료 PDF 편집기")
    iconName: "zap"
    iconTint: Theme.kestrel

    onOpened: asked = false

    Connections {
        target: Updater

        function onFinished(manual) {
            if (manual)
                dialog.asked = true
        }
    }

    component Panel: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        radius: 10
        color: Theme.surfaceAlt
        border.color: Theme.border
    }

    // The one styled text of the dialog: fixed words and the fixed list of
    // components, nothing from a file or the network.
    Text {
        objectName: "description"
        Layout.fillWidth: true
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        lineHeight: 1.4
        font.pixelSize: Theme.fontMd
        font.family: Theme.fontFamily
        color: Theme.textSecondary
        text: qsTr("광고, 로그인, 추적이 없는 무료 프로그램입니다.<br><br><b>사용한 외부 구성 요소</b><br>%1<br><br>Kestrel의 저작권은 만든 사람에게 있으며, 누구나 무료로 쓰고 그대로 나눠 줄 수 있습니다. 외부 구성 요소는 각자의 라이선스를 따르며, 그 전문은 프로그램과 함께 제공되는 LICENSE 파일에 있습니다.").arg(App.components)
    }

    Panel {
        objectName: "updatePanel"

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 8
            spacing: 8

            Text {
                objectName: "updateStatus"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: Theme.fontMd
                font.family: Theme.fontFamily
                text: Updater.checking ? qsTr("새 버전 확인 중…")
                      : !dialog.asked ? qsTr("현재 버전 v%1").arg(Updater.currentVersion)
                      : Updater.error !== "" ? Updater.error
                      : Updater.available ? qsTr("새 버전 v%1이 나왔습니다").arg(Updater.latestVersion)
                      : qsTr("최신 버전을 쓰고 있습니다 (v%1)").arg(Updater.currentVersion)
                color: dialog.asked && !Updater.checking && Updater.error !== "" ? Theme.danger : Theme.text
            }

            // Without an update server there is nothing to ask.
            SecondaryButton {
                objectName: "aboutCheckUpdate"
                visible: dialog.hasServer && !(dialog.asked && Updater.available)
                enabled: !Updater.checking
                text: qsTr("업데이트 확인")
                onClicked: Updater.check(true)
            }

            PrimaryButton {
                objectName: "aboutGetUpdate"
                visible: dialog.hasServer && dialog.offersDownload
                iconName: "external-link"
                text: qsTr("받기")
                onClicked: Updater.openDownloadPage()
            }
        }
    }

    Panel {
        objectName: "makerPanel"
        Layout.topMargin: 4

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 8
            spacing: 8

            Text {
                text: qsTr("만든 사람")
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                color: Theme.textTertiary
            }

            Text {
                objectName: "makerName"
                text: App.makerName
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontMd
                font.weight: Font.DemiBold
                font.family: Theme.fontFamily
                color: Theme.text
            }

            Item {
                Layout.fillWidth: true
            }

            // Absent while the maker has no site.
            AbstractButton {
                id: siteLink

                objectName: "makerLink"
                visible: App.makerSite !== ""
                // 16 wider than its content, 30 high.
                implicitHeight: 30
                leftPadding: 8
                rightPadding: 8
                topPadding: 0
                bottomPadding: 0
                hoverEnabled: true
                Accessible.role: Accessible.Link
                Accessible.name: App.makerSite
                onClicked: Qt.openUrlExternally(App.makerSite)

                background: Rectangle {
                    radius: 7
                    color: siteLink.hovered ? Theme.hover : "transparent"
                }

                contentItem: Row {
                    spacing: 5

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: App.makerSite
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSm
                        font.family: Theme.fontFamily
                        font.underline: siteLink.hovered
                        color: Theme.accent
                    }

                    IconImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        sourceSize.width: 12
                        sourceSize.height: 12
                        source: Theme.icon("external-link")
                        color: Theme.accent
                    }
                }

                AppToolTip {
                    visible: siteLink.hovered
                    text: qsTr("블로그 열기")
                }
            }
        }
    }

    defaultButton: okButton
    footer: [
        PrimaryButton {
            id: okButton

            objectName: "okButton"
            text: qsTr("확인")
            onClicked: dialog.close()
        }
    ]
}

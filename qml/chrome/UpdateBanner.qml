import QtQuick
import QtQuick.Controls.impl
import QtQuick.Layouts
import Kestrel

// The card in the bottom-right corner that says a newer version is out,
// after an automatic check only. It opens the program's page in the
// browser; it never downloads anything. Version and notes come from the
// network and are shown as plain text.
Item {
    id: card

    property bool shown: false
    // Closed by the user: no automatic check brings it back in this run.
    property bool later: false

    function show() {
        shown = true
    }

    width: 340
    height: frame.implicitHeight
    opacity: shown ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: Theme.normal }
    }

    Connections {
        target: Updater

        function onFinished(manual) {
            if (!manual && Updater.available && !card.later
                    && String(App.setting("updateDismissed", "")) !== Updater.latestVersion)
                card.shown = true
        }
    }

    component LinkText: Text {
        id: link

        signal clicked()

        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSm
        font.underline: linkArea.containsMouse
        color: linkArea.containsMouse ? Theme.accent : Theme.textSecondary
        Accessible.role: Accessible.Link
        Accessible.name: text

        MouseArea {
            id: linkArea

            anchors.fill: parent
            anchors.margins: -4
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: link.clicked()
        }
    }

    SoftShadow {
        anchors.fill: parent
        blur: 24
        offset: Qt.vector2d(0, 8)
        radius: 14
        active: card.visible
    }

    Rectangle {
        id: frame

        width: parent.width
        implicitHeight: content.implicitHeight + 32
        radius: 14
        color: Theme.surfaceRaised
        border.width: 1
        border.color: Theme.border

        ColumnLayout {
            id: content

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                Rectangle {
                    implicitWidth: 30
                    implicitHeight: 30
                    radius: 9
                    color: Theme.accentSoft

                    IconImage {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        sourceSize.width: 16
                        sourceSize.height: 16
                        source: Theme.icon("zap")
                        color: Theme.kestrel
                    }
                }

                PlainLabel {
                    objectName: "updateBannerTitle"
                    Layout.fillWidth: true
                    text: qsTr("새 버전 v%1이 나왔습니다").arg(Updater.latestVersion)
                    font.pixelSize: Theme.fontLg
                    font.bold: true
                }

                IconButton {
                    objectName: "updateBannerClose"
                    size: 26
                    iconSize: 15
                    iconName: "x"
                    tip: qsTr("나중에 (다음에 켤 때 다시 알림)")
                    onClicked: {
                        card.later = true
                        card.shown = false
                    }
                }
            }

            PlainLabel {
                Layout.fillWidth: true
                text: qsTr("지금 쓰시는 버전은 v%1입니다.").arg(Updater.currentVersion)
                font.pixelSize: Theme.fontSm
                color: Theme.textSecondary
            }

            PlainLabel {
                objectName: "updateBannerNotes"
                Layout.fillWidth: true
                visible: Updater.notes !== ""
                text: Updater.notes
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                lineHeight: 1.3
                verticalAlignment: Text.AlignTop
                font.pixelSize: Theme.fontSm
                color: Theme.textTertiary
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 12

                LinkText {
                    objectName: "updateBannerSkip"
                    text: qsTr("이 버전 건너뛰기")
                    onClicked: {
                        App.setSetting("updateDismissed", Updater.latestVersion)
                        card.shown = false
                    }
                }

                LinkText {
                    objectName: "updateBannerOff"
                    text: qsTr("알림 끄기")
                    onClicked: {
                        App.setSetting("checkUpdates", false)
                        card.shown = false
                        win.toast(qsTr("새 버전 알림을 껐습니다. 설정 > 업데이트에서 다시 켤 수 있습니다.")) // qmllint disable unqualified
                    }
                }

                Item {
                    Layout.fillWidth: true
                }

                PrimaryButton {
                    objectName: "updateBannerGet"
                    text: qsTr("받기")
                    iconName: "external-link"
                    onClicked: {
                        Updater.openDownloadPage()
                        card.shown = false
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The assistant panel's top: its title with the clear, settings and close
// buttons, the chip naming the service in use, and the quick actions.
ColumnLayout {
    id: header

    // The header reads the window it is placed in (`win`) by name.
    // qmllint disable unqualified

    // The panel whose functions the parts call (it builds them, so it is
    // not named by its type here).
    required property var host
    readonly property AiConversation messages: host.messages
    readonly property bool hasDoc: host.doc !== null

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 14
        Layout.bottomMargin: 8
        spacing: 8

        Rectangle {
            implicitWidth: 28
            implicitHeight: 28
            radius: 8
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#7C3AED" }
                GradientStop { position: 1; color: "#3D5AFE" }
            }

            Image {
                anchors.centerIn: parent
                source: TintedIcons.source("sparkles", "white")
                sourceSize.width: 15
                sourceSize.height: 15
            }
        }

        Text {
            text: qsTr("AI 도우미")
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLg
            font.bold: true
            color: Theme.text
        }

        Item { Layout.fillWidth: true }

        IconButton {
            objectName: "aiClear"
            size: 28
            iconName: "trash"
            tip: qsTr("대화 지우기")
            visible: header.messages !== null && header.messages.count > 0
            enabled: !Ai.busy
            onClicked: header.messages.clear()
        }

        IconButton {
            objectName: "aiSettingsButton"
            size: 28
            iconName: "settings"
            tip: qsTr("AI 설정")
            onClicked: header.host.openSettings()
        }

        IconButton {
            objectName: "aiClose"
            size: 28
            iconName: "x"
            tip: qsTr("닫기")
            onClicked: win.aiOpen = false
        }
    }

    AbstractButton {
        id: chip

        objectName: "aiServiceChip"
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        implicitHeight: 30
        hoverEnabled: true
        // Read again at every settings change of Ai, and in a new language
        // (the service's names are translated).
        readonly property bool configured: Ai.configured
        readonly property string serviceText: Ai.revision >= 0 && App.language.length >= 0 && configured
                                              ? Ai.providerName(Ai.provider) + " · " + Ai.modelFor(Ai.provider)
                                              : qsTr("AI 서비스를 연결하세요")
        readonly property string dataNote: Ai.revision < 0 ? ""
                                           : Ai.sendsLocally(Ai.provider) ? qsTr("내 PC에서 처리")
                                           : Ai.maskPersonal ? qsTr("개인정보 가림")
                                           : ""
        Accessible.role: Accessible.Button
        Accessible.name: serviceText
        onClicked: header.host.openSettings()

        background: Rectangle {
            radius: 8
            color: chip.hovered ? Theme.hover : Theme.surfaceAlt
            border.width: 1
            border.color: Theme.border
        }

        contentItem: RowLayout {
            spacing: 6

            Rectangle {
                Layout.leftMargin: 10
                implicitWidth: 7
                implicitHeight: 7
                radius: 3.5
                color: chip.configured ? Theme.success : Theme.warning
            }

            Text {
                Layout.fillWidth: true
                text: chip.serviceText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSm
                color: Theme.textSecondary
            }

            Text {
                Layout.rightMargin: 10
                text: chip.dataNote
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.success
            }
        }
    }

    Flow {
        Layout.fillWidth: true
        Layout.margins: 14
        Layout.bottomMargin: 6
        spacing: 6

        Repeater {
            model: header.host.quickActions

            AbstractButton {
                id: qa

                required property var modelData

                objectName: "aiQuick_" + modelData.task + (modelData.lang ? "_" + modelData.lang : "")
                implicitHeight: 30
                implicitWidth: qaRow.implicitWidth + 20
                hoverEnabled: true
                enabled: !Ai.busy && header.hasDoc
                Accessible.role: Accessible.Button
                Accessible.name: modelData.t
                onClicked: header.host.run(modelData.task, "", modelData.t,
                                                         modelData.lang ? modelData.lang : "")

                background: Rectangle {
                    radius: 15
                    color: qa.hovered ? Theme.accentSoft : Theme.surface
                    border.width: 1
                    border.color: qa.hovered ? Theme.alpha(Theme.accent, 0.4) : Theme.border
                }

                // The row is measured from outside, so it is built at once.

                // qmllint disable deferred-property-id

                contentItem: Item {
                    Row {
                        id: qaRow

                        anchors.centerIn: parent
                        spacing: 5

                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            source: TintedIcons.source(qa.modelData.i, qa.enabled ? Theme.accent : Theme.textTertiary)
                            sourceSize.width: 13
                            sourceSize.height: 13
                        }

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qa.modelData.t
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSm
                            font.weight: Font.Medium
                            color: qa.enabled ? Theme.text : Theme.textTertiary
                        }
                    }
                }
            }
        }
    }
}

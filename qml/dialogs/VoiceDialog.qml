import QtQuick
import QtQuick.Layouts
import Kestrel

// The offer of the natural voice: a sample, then one download of the voice
// pack with its progress, after which reading goes on offline. Declining
// reads with the system voice. An installation never runs on without the
// dialog: closing it, however it closes, cancels one still running.
AppDialog {
    id: dlg

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    readonly property VoicePack pack: App.reader.pack
    // Whether the end of the offer (installed or declined) starts reading.
    property bool readAfter: true
    // The model's terms; only an https address is ever handed on.
    readonly property string termsUrl: "https://huggingface.co/Supertone/supertonic-3"

    signal readRequested()

    title: qsTr("더 자연스러운 AI 음성으로 읽을까요?")
    subtitle: qsTr("사람처럼 읽어 주는 음성을 한 번만 받으면 인터넷 없이 계속 쓸 수 있습니다.")
    iconName: "audio-lines"
    dialogWidth: 520

    function offer(readAfterwards) {
        readAfter = readAfterwards
        open()
    }

    function decline() {
        App.setSetting("voiceOffered", true)
        close()
        if (readAfter)
            readRequested()
    }

    function download() {
        App.setSetting("voiceOffered", true)
        pack.install()
    }

    function openTerms(link) {
        if (link.startsWith("https://"))
            Qt.openUrlExternally(link)
    }

    onAboutToHide: {
        if (pack.busy)
            pack.cancel()
    }

    Connections {
        target: dlg.pack

        function onFinished(ok) {
            if (!ok || !dlg.opened)
                return
            dlg.close()
            win.toast(qsTr("AI 음성을 설치했습니다"))
            if (dlg.readAfter)
                dlg.readRequested()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            SecondaryButton {
                objectName: "voiceSample"
                visible: App.reader.sampleAvailable
                text: qsTr("미리 듣기")
                iconName: "play"
                onClicked: App.reader.playSample()
            }

            Text {
                objectName: "voiceSize"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                color: Theme.textSecondary
                text: qsTr("받는 크기 약 %1MB · 문서 내용은 밖으로 나가지 않습니다")
                          .arg(Math.round(dlg.pack.downloadBytes / 1048576))
            }
        }

        ColumnLayout {
            objectName: "voiceProgress"
            Layout.fillWidth: true
            spacing: 6
            visible: dlg.pack.busy || dlg.pack.error !== ""

            Rectangle {
                id: track

                Layout.fillWidth: true
                implicitHeight: 6
                radius: 3
                color: Theme.surfaceAlt

                Rectangle {
                    objectName: "voiceBar"
                    width: track.width * Math.max(0, Math.min(1, dlg.pack.progress))
                    height: parent.height
                    radius: 3
                    color: Theme.accent
                }
            }

            Text {
                objectName: "voiceStatus"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                color: dlg.pack.error !== "" ? Theme.danger : Theme.textSecondary
                text: dlg.pack.status
            }
        }

        Text {
            objectName: "voiceCredits"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            textFormat: Text.StyledText
            linkColor: Theme.accent
            font.pixelSize: Theme.fontXs
            font.family: Theme.fontFamily
            color: Theme.textTertiary
            text: qsTr("음성: Supertonic 3 (Supertone) · 엔진: sherpa-onnx, ONNX Runtime · <a href=\"%1\">음성 이용 조건</a>")
                      .arg(dlg.termsUrl)
            onLinkActivated: link => dlg.openTerms(link)

            HoverHandler {
                cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }

    defaultButton: downloadButton
    footer: [
        SecondaryButton {
            objectName: "voiceDecline"
            text: dlg.pack.busy ? qsTr("취소") : qsTr("기본 음성으로 읽기")
            onClicked: {
                if (dlg.pack.busy)
                    dlg.pack.cancel()
                else
                    dlg.decline()
            }
        },
        PrimaryButton {
            id: downloadButton

            objectName: "voiceDownload"
            iconName: "download"
            enabled: !dlg.pack.busy
            text: dlg.pack.error !== "" ? qsTr("다시 받기") : qsTr("받기")
            onClicked: dlg.download()
        }
    ]
}

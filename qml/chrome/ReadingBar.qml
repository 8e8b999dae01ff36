import QtQuick
import QtQuick.Layouts
import Kestrel

// The floating player shown while the document is read aloud. It keeps no
// state of its own: everything comes from App.reader, every control calls it.
Item {
    id: bar

    readonly property ReadAloud reader: App.reader
    // A voice preview keeps the reader active with no page: no bar for it.
    readonly property bool shown: reader.active && (reader.page >= 0 || reader.waiting)
    readonly property var speeds: [0.8, 1.0, 1.2, 1.5, 2.0]
    readonly property bool natural: reader.engine === "ai"

    width: row.implicitWidth + 24
    height: 52
    opacity: shown ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: Theme.normal }
    }

    SoftShadow {
        anchors.fill: parent
        blur: 24
        offset: Qt.vector2d(0, 8)
        radius: 14
        active: bar.visible
    }

    Rectangle {
        id: card

        anchors.fill: parent
        radius: 14
        color: Theme.surfaceRaised
        border.width: 1
        border.color: Theme.border
    }

    RowLayout {
        id: row

        anchors.centerIn: parent
        spacing: 4

        IconButton {
            iconName: "skip-back"
            tip: qsTr("이전 문장")
            onClicked: bar.reader.previous()
        }

        IconButton {
            objectName: "readPlayPause"
            size: 36
            iconSize: 20
            iconName: bar.reader.paused ? "play" : "pause"
            tip: bar.reader.paused ? qsTr("이어 읽기 (F9)") : qsTr("잠시 멈춤 (F9)")
            onClicked: bar.reader.togglePause()
        }

        IconButton {
            iconName: "skip-forward"
            tip: qsTr("다음 문장")
            onClicked: bar.reader.next()
        }

        Rectangle {
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            implicitWidth: 1
            implicitHeight: 24
            color: Theme.border
        }

        AppComboBox {
            id: speedBox

            objectName: "readSpeedBox"
            implicitWidth: 86
            implicitHeight: 30
            Accessible.name: qsTr("읽는 속도")
            model: bar.speeds.map(speed => speed.toFixed(1) + qsTr("배"))
            // A speed set elsewhere that is not offered shows the first item.
            choice: Math.max(0, bar.speeds.indexOf(bar.reader.speed))
            onActivated: index => bar.reader.speed = bar.speeds[index]

            AppToolTip {
                visible: speedBox.hovered
                text: speedBox.Accessible.name
            }
        }

        AppComboBox {
            id: voiceBox

            objectName: "readVoiceBox"
            visible: bar.natural
            implicitWidth: 96
            implicitHeight: 30
            Accessible.name: qsTr("목소리")
            model: bar.reader.voiceNames
            choice: bar.reader.voice
            onActivated: index => bar.reader.voice = index

            AppToolTip {
                visible: voiceBox.hovered
                text: voiceBox.Accessible.name
            }
        }

        Text {
            objectName: "readPosition"
            Layout.leftMargin: 8
            Layout.minimumWidth: 120
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSm
            color: Theme.textSecondary
            text: bar.reader.waiting ? qsTr("준비 중…")
                                     : qsTr("%1쪽 · %2 / %3 문장").arg(bar.reader.page + 1)
                                           .arg(bar.reader.sentence + 1).arg(bar.reader.sentenceCount)
        }

        Text {
            objectName: "readEngineName"
            visible: !bar.natural
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontXs
            color: Theme.textTertiary
            text: qsTr("시스템 음성")
        }

        IconButton {
            iconName: "x"
            tip: qsTr("읽기 끝내기")
            onClicked: bar.reader.stop()
        }
    }
}

import QtQuick
import QtQuick.Controls.impl
import Kestrel

// The dark capsule shown while the pages scroll by themselves: the speed as
// white dots, slower and faster (never below 1 or above 5) and stop. It
// fades in when scrolling starts and out when it stops.
Rectangle {
    id: pill

    // 0 (off) to 5.
    property int speed: 0

    signal speedRequested(int speed)

    component PillButton: IconButton {
        id: pillButton

        iconColor: "white"
        size: 28

        background: Rectangle {
            radius: 14
            color: pillButton.hovered ? Qt.rgba(1, 1, 1, 0.14) : "transparent"
        }
    }

    component SpeedDot: Rectangle {
        property bool lit: false

        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 6
        height: 6
        radius: 3
        color: lit ? "white" : Qt.rgba(1, 1, 1, 0.25)
    }

    visible: opacity > 0
    opacity: speed > 0 ? 1 : 0
    width: row.implicitWidth + 16
    height: 40
    radius: 20
    color: Theme.dark ? "#2A2D35" : "#23252B"

    Behavior on opacity {
        NumberAnimation { duration: Theme.fast }
    }

    Row {
        id: row

        anchors.centerIn: parent
        leftPadding: 8
        spacing: 4

        IconImage {
            anchors.verticalCenter: parent.verticalCenter
            source: Theme.icon("chevrons-down")
            sourceSize.width: 16
            sourceSize.height: 16
            color: "white"
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            rightPadding: 6
            text: qsTr("자동 스크롤")
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontMd
            font.weight: Font.DemiBold
        }

        PillButton {
            objectName: "slowerButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "minus"
            tip: qsTr("느리게")
            onClicked: pill.speedRequested(Math.max(1, pill.speed - 1))
        }

        // One dot a speed step, white up to the speed.
        SpeedDot { lit: pill.speed >= 1 }
        SpeedDot { lit: pill.speed >= 2 }
        SpeedDot { lit: pill.speed >= 3 }
        SpeedDot { lit: pill.speed >= 4 }
        SpeedDot { lit: pill.speed >= 5 }

        PillButton {
            objectName: "fasterButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "plus"
            tip: qsTr("빠르게")
            onClicked: pill.speedRequested(Math.min(5, pill.speed + 1))
        }

        PillButton {
            objectName: "stopButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "x"
            tip: qsTr("멈춤 (Esc)")
            onClicked: pill.speedRequested(0)
        }
    }
}

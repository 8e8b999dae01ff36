import QtQuick
import Kestrel

// What a file dragged over the window shows: a frame over the window and
// two lines saying that dropping opens it.
Rectangle {
    radius: Theme.radiusLg
    color: Theme.alpha(Theme.accent, 0.08)
    border.width: 2
    border.color: Theme.accent

    Column {
        anchors.centerIn: parent
        spacing: 10

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("여기에 놓아 열기")
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontXl
            font.bold: true
            color: Theme.accent
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("PDF, CBZ, 이미지 파일")
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontMd
            color: Theme.textSecondary
        }
    }
}

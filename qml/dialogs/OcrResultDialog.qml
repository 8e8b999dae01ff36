import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The text that recognition read from a page image, to be corrected and
// copied. Nothing here touches the document, and nothing outlives the next
// result: each one replaces the text, corrections included.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    title: qsTr("인식한 글자")
    subtitle: qsTr("그림에서 읽어 낸 글자입니다. 고친 뒤 복사할 수 있습니다.")
    iconName: "scan-text"
    dialogWidth: 600

    function show(text) {
        area.text = text
        open()
        area.forceActiveFocus()
    }

    // The whole text as it stands now, corrections included.
    function copyAll() {
        App.copyText(area.text)
        close()
        win.toast(qsTr("인식한 글자를 복사했습니다"))
    }

    // A long text scrolls inside the box; the box keeps its height.
    Rectangle {
        objectName: "ocrTextBox"
        Layout.fillWidth: true
        implicitHeight: 320
        radius: 10
        color: Theme.surfaceAlt
        border.width: 1
        border.color: area.activeFocus ? Theme.accent : Theme.border

        ScrollView {
            anchors.fill: parent
            anchors.margins: 2
            clip: true

            TextArea {
                id: area

                objectName: "ocrText"
                background: null
                padding: 12
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                selectByMouse: true
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontMd + 1
                color: Theme.text
                selectionColor: Theme.accentFill
                selectedTextColor: "white"
                Accessible.name: dialog.title
            }
        }
    }

    // UTF-16 units, as the text's length counts them: a line break is one,
    // a character beyond the Basic Multilingual Plane two.
    Text {
        objectName: "ocrCount"
        Layout.fillWidth: true
        text: qsTr("%1자 · 인식이 틀린 곳이 있을 수 있으니 확인해 주세요.").arg(area.text.length)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSm
        color: Theme.textTertiary
    }

    footer: [
        SecondaryButton {
            objectName: "ocrClose"
            text: qsTr("닫기")
            Accessible.name: text
            onClicked: dialog.close()
        },
        PrimaryButton {
            objectName: "ocrCopyAll"
            text: qsTr("모두 복사")
            iconName: "copy"
            Accessible.name: text
            onClicked: dialog.copyAll()
        }
    ]
}

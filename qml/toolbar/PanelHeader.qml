import QtQuick
import QtQuick.Layouts
import Kestrel

// The panel's first row: what is being styled, and in tool and typing mode
// a pill saying which of the two it is.
RowLayout {
    id: header

    // qmllint disable unqualified
    required property var panel

    spacing: 8

    Text {
        objectName: "propertiesTitle"
        Layout.fillWidth: true
        // An annotation's label is document text: shown as written.
        text: header.panel.hasAnnot ? (String(header.panel.annot.label || "") !== "" ? String(header.panel.annot.label)
                                                                                     : qsTr("주석"))
                                    : (header.panel.toolNames[header.panel.toolKey] || "")
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Theme.fontLg
        font.weight: Font.Bold
        font.family: Theme.fontFamily
        color: Theme.text
    }

    Rectangle {
        objectName: "propertiesTag"
        visible: !header.panel.hasAnnot
        implicitWidth: tag.implicitWidth + 14
        implicitHeight: 22
        radius: 11
        color: Theme.accentSoft

        Text {
            id: tag

            anchors.centerIn: parent
            text: !header.panel.styling ? qsTr("도구 설정")
                : win.view.inputReplaces || header.panel.toolKey === "edittext" ? qsTr("고치는 중")
                : qsTr("입력 중")
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontXs
            font.weight: Font.DemiBold
            font.family: Theme.fontFamily
            color: Theme.accent
        }
    }
}

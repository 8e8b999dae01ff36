import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The selected annotation's text. What is typed stays while the field has
// the focus; leaving it writes the text once, and only when it changed.
ColumnLayout {
    id: section

    // qmllint disable unqualified
    required property var panel
    readonly property string stored: String(panel.annot.contents || "")
    // Which annotation the field shows; another one replaces its text.
    readonly property string shownKey: panel.hasAnnot ? panel.annot.page + "/" + panel.annot.id : ""
    // The annotation the typing began on, kept in case the selection moves
    // before the field lets go of the focus.
    property var typedFor: null
    readonly property var withContents: ["note", "freetext", "highlight", "underline", "strikeout", "square", "circle",
                                         "ink", "line", "stamp"]

    objectName: "contentsSection"
    visible: panel.hasAnnot && withContents.indexOf(panel.annot.type) >= 0
    spacing: 6

    onStoredChanged: if (!area.activeFocus) area.text = stored
    onShownKeyChanged: {
        flush()
        area.text = stored
        begin()
    }

    // Remembers the annotation and its text as the typing starts.
    function begin() {
        typedFor = area.activeFocus && panel.hasAnnot
                 ? {page: panel.annot.page, id: panel.annot.id, key: shownKey, before: stored} : null
    }

    // Writes what was typed, once, into the annotation it was typed for:
    // through the view while it is still selected, else to the document.
    function flush() {
        const typed = typedFor
        if (!typed || area.text === typed.before)
            return
        typed.before = area.text
        if (typed.key === shownKey)
            panel.edit("contents", area.text)
        else if (win.doc && !win.doc.annots.setAnnotProperty(typed.page, typed.id, "contents", area.text))
            panel.reportFailure()
    }

    SectionLabel {
        text: section.panel.annot.type === "freetext" ? qsTr("내용") : qsTr("메모")
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 110
        radius: 9
        color: Theme.surface
        border.width: area.activeFocus ? 1.5 : 1
        border.color: area.activeFocus ? Theme.accent : Theme.border

        ScrollView {
            anchors.fill: parent
            anchors.margins: 2
            clip: true

            TextArea {
                id: area

                objectName: "contentsField"
                background: null
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.pixelSize: Theme.fontMd
                font.family: Theme.fontFamily
                color: Theme.text
                placeholderText: qsTr("이 주석에 메모를 남기세요")
                placeholderTextColor: Theme.textTertiary
                selectByMouse: true
                Accessible.name: placeholderText
                Component.onCompleted: text = section.stored

                onActiveFocusChanged: {
                    if (activeFocus) {
                        section.begin()
                    } else {
                        section.flush()
                        section.typedFor = null
                    }
                }
            }
        }
    }
}

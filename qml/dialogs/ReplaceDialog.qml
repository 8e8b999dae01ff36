import QtQuick
import QtQuick.Layouts
import Kestrel

// Replaces a text throughout the current document, line by line, each line
// keeping its own font, size and colour, all of it one undo step. The count
// while typing and the replacement run on a worker, so a long document keeps
// the window responsive; the toast's undo takes the whole replacement back,
// as long as nothing was edited after it.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    // Occurrences of the find text in the current document, as last counted.
    property int matches: 0
    readonly property bool counting: counter.running
    readonly property bool replacing: replacer.running
    // The document a running replacement writes to.
    property EditorDocument target: null

    title: qsTr("찾아 바꾸기")
    iconName: "replace"
    dialogWidth: 480

    // A find text never matches across lines, so an opener may hand over a
    // whole selection: its first line, trimmed, at most 80 UTF-16 units
    // (never half of a pair) becomes the find text. An empty text keeps the
    // one from before; the replacement always starts empty.
    function openWith(text) {
        const line = firstLine(String(text === undefined || text === null ? "" : text))
        if (line !== "")
            findField.text = line
        replaceField.clear()
        open()
        findField.forceActiveFocus()
        findField.selectAll()
        recount()
    }

    function firstLine(text) {
        const trimmed = text.trim()
        const cut = trimmed.indexOf("\n")
        const line = (cut >= 0 ? trimmed.slice(0, cut) : trimmed).trim()
        if (line.length <= 80)
            return line
        const last = line.charCodeAt(79)
        return line.slice(0, last >= 0xD800 && last <= 0xDBFF ? 79 : 80)
    }

    // The count comes back from the worker; until then `matches` keeps the
    // last one.
    function recount() {
        countTimer.stop()
        const doc = win.doc
        if (!doc || findField.text === "") {
            counter.cancel()
            matches = 0
            return
        }
        counter.document = doc
        counter.start("count", {find: findField.text, matchCase: caseSwitch.checked, maxPages: 0})
    }

    function submit() {
        const doc = win.doc
        if (!doc || findField.text === "" || matches === 0 || replacing)
            return
        countTimer.stop()
        counter.cancel()
        target = doc
        replacer.document = doc
        replacer.start("replace", {find: findField.text, replacement: replaceField.text,
                                   matchCase: caseSwitch.checked})
    }

    function replaced(result) {
        const doc = target
        target = null
        close()
        if (!doc)
            return
        const n = result.count
        const err = result.error
        if (n > 0) {
            const message = qsTr("%n개를 바꿨습니다", "", n) + (err !== "" ? " · " + err : "")
            win.toast(message, qsTr("되돌리기"), undoReplacement(doc, result.steps))
        } else {
            win.toast(err !== "" ? err : qsTr("바꿀 글자를 찾지 못했습니다"))
        }
    }

    // The replacement's steps are undone only while the document's history
    // is where the replacement left it: an edit made since would otherwise
    // be undone in place of one of its lines.
    function undoReplacement(doc, steps) {
        const position = doc.undoPosition()
        return function() {
            if (App.indexOfDocument(doc) < 0) {
                win.toast(qsTr("문서가 닫혀 되돌리지 않았습니다"))
                return
            }
            if (doc.undoPosition() !== position) {
                win.toast(qsTr("그 뒤에 다른 편집이 있어 바꾸기를 되돌릴 수 없습니다. 편집 메뉴의 되돌리기를 쓰세요."))
                return
            }
            for (let i = 0; i < steps && doc.canUndo; ++i)
                doc.undo()
        }
    }

    // Closing (the cancel button, Escape) while a replacement runs stops it
    // before its next page; the lines already rewritten stay, together one
    // step in the edit menu. A count still going is dropped.
    onAboutToHide: {
        countTimer.stop()
        counter.cancel()
        if (replacing) {
            replacer.cancel()
            target = null
            win.toast(qsTr("바꾸기를 멈췄습니다. 이미 바꾼 줄은 편집 메뉴의 되돌리기로 되돌릴 수 있습니다."))
        }
    }

    TextToolJob {
        id: counter

        onFinished: (kind, result) => dialog.matches = result
    }

    TextToolJob {
        id: replacer

        onFinished: (kind, result) => dialog.replaced(result)
    }

    // The count runs once typing pauses.
    Timer {
        id: countTimer

        objectName: "countTimer"
        interval: 250
        onTriggered: dialog.recount()
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        enabled: !dialog.replacing

        Text {
            text: qsTr("찾을 글자")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
        }

        AppTextField {
            id: findField

            objectName: "findField"
            Layout.fillWidth: true
            placeholderText: qsTr("예: 2025년")
            Accessible.name: qsTr("찾을 글자")
            onTextChanged: countTimer.restart()
            onAccepted: replaceField.forceActiveFocus()
        }

        Text {
            Layout.topMargin: 6
            text: qsTr("바꿀 글자")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
        }

        AppTextField {
            id: replaceField

            objectName: "replaceField"
            Layout.fillWidth: true
            placeholderText: qsTr("비워 두면 찾은 글자를 지웁니다")
            Accessible.name: qsTr("바꿀 글자")
            onAccepted: dialog.submit()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4

            AppSwitch {
                id: caseSwitch

                objectName: "caseSwitch"
                text: qsTr("대소문자 구분")
                Accessible.name: qsTr("대소문자 구분")
                onToggled: dialog.recount()
            }

            Item { Layout.fillWidth: true }

            Text {
                objectName: "countLabel"
                text: findField.text === "" ? ""
                      : dialog.matches > 0 ? qsTr("%n개 찾음", "", dialog.matches) : qsTr("찾은 항목 없음")
                textFormat: Text.PlainText
                color: dialog.matches > 0 ? Theme.accent : Theme.textTertiary
                font.pixelSize: Theme.fontSm
                font.weight: Font.DemiBold
                font.family: Theme.fontFamily
            }
        }

        Text {
            Layout.fillWidth: true
            text: qsTr("글자가 들어 있는 줄을 원래 글꼴·크기·색으로 다시 씁니다. 한 줄 안에 있는 글자만 바꿀 수 있습니다.")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.textTertiary
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
        }
    }

    // While the lines are rewritten: how far; the footer's cancel stops it.
    ColumnLayout {
        objectName: "replaceProgress"
        Layout.fillWidth: true
        visible: dialog.replacing
        spacing: 6

        Text {
            text: qsTr("바꾸는 중입니다… %1%").arg(Math.round(replacer.progress * 100))
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 6
            radius: 3
            color: Theme.border
            Accessible.role: Accessible.ProgressBar
            Accessible.name: qsTr("바꾸는 중입니다…")

            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, replacer.progress))
                height: parent.height
                radius: parent.radius
                color: Theme.accent
            }
        }
    }

    footer: [
        SecondaryButton {
            objectName: "replaceCancel"
            text: qsTr("취소")
            Accessible.name: text
            onClicked: dialog.close()
        },
        PrimaryButton {
            objectName: "replaceAll"
            text: qsTr("모두 바꾸기")
            iconName: "replace"
            Accessible.name: text
            enabled: dialog.matches > 0 && !dialog.replacing
            onClicked: dialog.submit()
        }
    ]
}

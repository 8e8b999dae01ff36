import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// Personal data found in the current document's text, listed masked, then
// marked for redaction or marked and taken on to the window's redaction
// confirmation. The search runs on a worker, so a long document keeps the
// window responsive; the dialog only shows its progress and its findings.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`, `redactConfirm`)
    // by name, as the window's other parts do.
    // qmllint disable unqualified

    readonly property var kinds: [
        {key: "rrn", name: qsTr("주민등록번호")},
        {key: "phone", name: qsTr("전화번호")},
        {key: "email", name: qsTr("이메일")},
        {key: "account", name: qsTr("계좌번호")},
        {key: "card", name: qsTr("카드번호")},
        {key: "address", name: qsTr("주소")},
        {key: "passport", name: qsTr("여권번호")},
        {key: "driver", name: qsTr("운전면허번호")}
    ]
    property var enabledKinds: kinds.map(kind => kind.key)
    property var found: []
    property var counts: ({})
    // 0-based pages the last scan could not read: they hold no text.
    property var pagesWithoutText: []
    readonly property bool searching: scanner.running
    // A mark waits for its search: the document it goes to, as it was when
    // the button was pressed (null once that document is closed), and
    // whether it goes on to applying.
    property bool marking: false
    property EditorDocument markDoc: null
    property bool markApply: false

    title: qsTr("개인정보 자동 가리기")
    subtitle: qsTr("문서에서 개인정보를 찾아 가릴 곳으로 표시합니다. 적용하면 글자가 문서에서 완전히 지워집니다.")
    iconName: "eye-off"
    iconTint: Theme.danger
    dialogWidth: 540

    function scan() {
        if (!win.doc)
            return
        marking = false
        markDoc = null
        scanner.document = win.doc
        scanner.start(enabledKinds)
    }

    function toggle(key, on) {
        const list = enabledKinds.filter(k => k !== key)
        if (on)
            list.push(key)
        enabledKinds = list
        scan()
    }

    // The display form only: short texts hide every character, longer ones
    // keep three in front and two at the end, with at most ten bullets
    // between so a long text does not show its length.
    function masked(text) {
        const s = String(text)
        if (s.length <= 4)
            return "•".repeat(s.length)
        return s.slice(0, 3) + "•".repeat(Math.min(s.length - 5, 10)) + s.slice(-2)
    }

    // The same search again on the worker: the marks cover what the pages
    // hold when the button is pressed, not what an earlier scan saw.
    function mark(apply) {
        if (!win.doc)
            return
        scanner.document = win.doc
        marking = true
        markDoc = win.doc
        markApply = apply
        scanner.start(enabledKinds)
    }

    function scanned(hits, unread) {
        if (marking) {
            const target = markDoc
            marking = false
            markDoc = null
            if (target)
                finishMark(target, hits)
            else
                close()
            return
        }
        const tally = {}
        for (const hit of hits)
            tally[hit.kind] = (tally[hit.kind] || 0) + 1
        found = hits
        counts = tally
        pagesWithoutText = unread
    }

    function finishMark(target, hits) {
        const marked = target.redaction.markFound(hits)
        close()
        if (marked < 0) {
            win.toast(target.lastError())
            return
        }
        if (marked === 0) {
            win.toast(qsTr("가릴 개인정보를 찾지 못했습니다"))
            return
        }
        if (markApply) {
            // The window's confirmation; a window without one leaves the
            // marks as the one undoable step just made.
            const confirm = typeof redactConfirm !== "undefined" ? redactConfirm : null
            if (confirm) {
                confirm.count = target.redaction.redactionCount()
                confirm.open()
            }
            return
        }
        win.mode = "protect"
        // The window's undo acts on the current document: offered only while
        // that is the one marked.
        const message = qsTr("%n곳을 가리기 표시했습니다. 확인 후 '가리기 적용'을 누르세요", "", marked)
        if (target === win.doc)
            win.toast(message, qsTr("되돌리기"), win.undoAction())
        else
            win.toast(message)
    }

    // The 1-based numbers of the unread pages, the first ten of them.
    function unreadPages() {
        const shown = pagesWithoutText.slice(0, 10).map(page => page + 1).join(", ")
        return pagesWithoutText.length > 10 ? shown + "…" : shown
    }

    onOpened: scan()
    // However the dialog closes, a search still running is dropped, and with
    // it a mark waiting for it.
    onAboutToHide: {
        marking = false
        markDoc = null
        scanner.cancel()
    }

    SensitiveScan {
        id: scanner

        onFinished: (hits, unread) => dialog.scanned(hits, unread)
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 18
        rowSpacing: 4

        Repeater {
            model: dialog.kinds

            delegate: RowLayout {
                id: cell

                required property var modelData
                readonly property int hits: dialog.counts[modelData.key] || 0

                objectName: "kind_" + modelData.key
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 6

                AppSwitch {
                    id: kindSwitch

                    objectName: "kindSwitch"
                    Layout.fillWidth: true
                    // A mark waiting for its search keeps the kinds it was asked with.
                    enabled: !dialog.marking
                    text: cell.modelData.name
                    checked: dialog.enabledKinds.indexOf(cell.modelData.key) >= 0
                    Accessible.name: cell.modelData.name
                    onToggled: {
                        dialog.toggle(cell.modelData.key, checked)
                        // The click took the place of the binding; it follows the list again.
                        checked = Qt.binding(() => dialog.enabledKinds.indexOf(cell.modelData.key) >= 0)
                    }
                }

                Text {
                    objectName: "kindCount"
                    text: cell.hits > 0 ? qsTr("%n곳", "", cell.hits) : "–"
                    textFormat: Text.PlainText
                    color: cell.hits > 0 ? Theme.danger : Theme.textTertiary
                    font.pixelSize: Theme.fontSm
                    font.weight: Font.DemiBold
                    font.family: Theme.fontFamily
                }
            }
        }
    }

    Rectangle {
        objectName: "resultsBox"
        Layout.fillWidth: true
        Layout.preferredHeight: 150
        radius: 10
        color: Theme.surfaceAlt
        border.color: Theme.border

        Text {
            objectName: "emptyText"
            anchors.centerIn: parent
            visible: dialog.found.length === 0 && !dialog.searching
            text: qsTr("찾은 개인정보가 없습니다")
            textFormat: Text.PlainText
            color: Theme.textTertiary
            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
        }

        ListView {
            id: hitList

            objectName: "hitList"
            anchors.fill: parent
            anchors.margins: 6
            visible: dialog.found.length > 0
            // The findings of the last scan stay, dimmed, until the new ones come.
            opacity: dialog.searching ? 0.35 : 1
            clip: true
            model: dialog.found.length
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: RowLayout {
                id: row

                required property int index
                readonly property var hit: dialog.found[index] || ({})

                objectName: "hitRow" + index
                width: hitList.width
                height: 26
                spacing: 10

                Text {
                    objectName: "hitPage"
                    // Wider where the page's number needs it ("Page 12").
                    Layout.preferredWidth: 44
                    Layout.minimumWidth: implicitWidth
                    horizontalAlignment: Text.AlignRight
                    text: qsTr("%1쪽").arg(row.hit.page + 1)
                    textFormat: Text.PlainText
                    color: Theme.textTertiary
                    font.pixelSize: Theme.fontSm
                    font.family: Theme.fontFamily
                }

                Rectangle {
                    Layout.preferredWidth: pillText.implicitWidth + 12
                    Layout.preferredHeight: 18
                    radius: 9
                    color: Theme.alpha(Theme.danger, 0.1)

                    Text {
                        id: pillText

                        objectName: "hitLabel"
                        anchors.centerIn: parent
                        text: row.hit.label !== undefined ? String(row.hit.label) : ""
                        textFormat: Text.PlainText
                        color: Theme.danger
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        font.family: Theme.fontFamily
                    }
                }

                PlainLabel {
                    objectName: "hitText"
                    Layout.fillWidth: true
                    text: row.hit.text !== undefined ? dialog.masked(row.hit.text) : ""
                    color: Theme.text
                    font.pixelSize: Theme.fontMd
                }
            }
        }

        ColumnLayout {
            objectName: "searchingIndicator"
            anchors.centerIn: parent
            width: 220
            visible: dialog.searching
            spacing: 8

            Text {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("개인정보를 찾는 중입니다…")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontMd
                font.family: Theme.fontFamily
            }

            Rectangle {
                objectName: "searchProgress"
                Layout.fillWidth: true
                implicitHeight: 6
                radius: 3
                color: Theme.border
                Accessible.role: Accessible.ProgressBar
                Accessible.name: qsTr("개인정보를 찾는 중입니다…")

                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, scanner.progress))
                    height: parent.height
                    radius: parent.radius
                    color: Theme.accent
                }
            }
        }
    }

    Text {
        objectName: "unreadPages"
        Layout.fillWidth: true
        visible: dialog.pagesWithoutText.length > 0
        text: qsTr("글자가 없는 쪽은 찾지 못했습니다: %1 · 먼저 글자 인식(OCR)을 하세요").arg(dialog.unreadPages())
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
    }

    Text {
        objectName: "totalText"
        Layout.fillWidth: true
        text: qsTr("모두 %n곳 · 적용하기 전에 문서에서 빨간 표시를 확인하고 필요 없는 표시는 지울 수 있습니다.", "",
                   dialog.found.length)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.textTertiary
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
    }

    footer: [
        SecondaryButton {
            objectName: "privacyCancel"
            text: qsTr("취소")
            onClicked: dialog.close()
        },
        SecondaryButton {
            objectName: "privacyMarkOnly"
            text: qsTr("표시만 하기")
            enabled: dialog.found.length > 0 && !dialog.searching
            onClicked: dialog.mark(false)
        },
        PrimaryButton {
            objectName: "privacyRedactAll"
            text: qsTr("모두 가리기")
            iconName: "eye-off"
            danger: true
            enabled: dialog.found.length > 0 && !dialog.searching
            onClicked: dialog.mark(true)
        }
    ]
}

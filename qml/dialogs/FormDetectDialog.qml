import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Layouts
import Kestrel

// Form fields proposed for one page from its text (blanks after labels,
// empty cells, boxes), outlined on the page while the dialog is open; the
// user keeps the ones to make, fixes their names and makes them in one
// step. It stays beside the work, on the document and page it was opened
// for.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    // The document taken at the opening; a tab switch or its closing closes
    // the dialog, so no field is made in another document.
    property EditorDocument doc: null
    property int pageNo: 0
    property var items: []
    readonly property int chosen: items.filter(item => item.selected === true).length
    // The record this dialog put in win.formOverlay: another dialog taking
    // the outlines over closes this one.
    property var overlayRecord: null
    // From the opening until the closing begins; a name field that loses
    // the keyboard as the dialog closes then puts no outlines back.
    property bool showing: false
    readonly property int pageTotal: doc ? doc.pageCount : 0

    title: qsTr("양식 칸 자동 인식")
    subtitle: qsTr("%1쪽에서 찾은 입력 칸입니다. 만들 칸만 체크하고 이름을 고친 뒤 '만들기'를 누르세요.").arg(pageNo + 1)
    iconName: "wand-sparkles"
    dialogWidth: 460
    modal: false
    movable: true

    function openFor(page) {
        if (!win.doc)
            return
        doc = win.doc
        showing = true
        pageNo = Math.max(0, page)
        detect()
        x = parent ? parent.width - width - 40 : 100
        y = 90
        open()
    }

    // The rows are made anew, so no name typed on the page before stays in
    // a row.
    function detect() {
        items = []
        items = doc ? doc.forms.detectFormFields(pageNo) : []
        showOverlay()
    }

    function showOverlay() {
        if (!showing)
            return
        overlayRecord = {page: pageNo, numbers: false, items: items}
        win.formOverlay = overlayRecord
    }

    function setItem(i, key, value) {
        if (i < 0 || i >= items.length)
            return
        const copy = Object.assign({}, items[i])
        copy[key] = value
        const list = items.slice()
        list[i] = copy
        items = list
        showOverlay()
    }

    function selectAll(on) {
        items = items.map(item => Object.assign({}, item, {selected: on}))
        showOverlay()
    }

    function toggleAll() {
        selectAll(chosen !== items.length)
    }

    // A typed name made fit for a field the way the document makes them,
    // and shown so, as it will be made.
    function rename(i, typed) {
        if (!doc || i < 0 || i >= items.length)
            return
        const name = doc.forms.cleanFieldName(typed)
        if (name !== items[i].name)
            setItem(i, "name", name)
    }

    function goTo(page) {
        pageNo = page
        detect()
        if (win.view)
            win.view.goToPage(page)
    }

    function create() {
        if (!doc)
            return
        const made = doc.forms.createDetectedFields(pageNo, items)
        if (made < 0) {
            win.toast(doc.lastError())
            return
        }
        win.toast(qsTr("입력 칸 %n개를 만들었습니다", "", made), qsTr("되돌리기"), win.undoAction())
        detect()
        if (items.length === 0)
            close()
    }

    onAboutToHide: {
        showing = false
        const mine = overlayRecord
        overlayRecord = null
        if (win.formOverlay === mine)
            win.formOverlay = null
    }

    Connections {
        target: App

        function onCurrentChanged() {
            if (dialog.visible)
                dialog.close()
        }

        function onDocumentsChanged() {
            if (dialog.visible && (!dialog.doc || App.indexOfDocument(dialog.doc) < 0))
                dialog.close()
        }
    }

    Connections {
        target: win

        function onFormOverlayChanged() {
            if (dialog.showing && win.formOverlay !== dialog.overlayRecord)
                dialog.close()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        IconButton {
            objectName: "detectPrevious"
            iconName: "chevron-left"
            tip: qsTr("이전 쪽")
            enabled: dialog.pageNo > 0
            onClicked: dialog.goTo(dialog.pageNo - 1)
        }

        PlainLabel {
            objectName: "detectPage"
            text: qsTr("%1쪽 / %2").arg(dialog.pageNo + 1).arg(dialog.pageTotal)
        }

        IconButton {
            objectName: "detectNext"
            iconName: "chevron-right"
            tip: qsTr("다음 쪽")
            enabled: dialog.doc !== null && dialog.pageNo < dialog.pageTotal - 1
            onClicked: dialog.goTo(dialog.pageNo + 1)
        }

        Item {
            Layout.fillWidth: true
        }

        SecondaryButton {
            objectName: "detectSelectAll"
            implicitHeight: 30
            visible: dialog.items.length > 0
            text: dialog.chosen === dialog.items.length ? qsTr("모두 해제") : qsTr("모두 선택")
            onClicked: dialog.toggleAll()
        }
    }

    Text {
        objectName: "detectEmpty"
        Layout.fillWidth: true
        visible: dialog.items.length === 0
        text: qsTr("이 쪽에서 입력 칸을 찾지 못했습니다. 글자 옆의 밑줄, 빈 표 칸, 네모 칸(□)을 찾습니다. 스캔한 문서는 먼저 글자 인식(OCR)을 해 보세요.")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.fontMd
        font.family: Theme.fontFamily
        color: Theme.textSecondary
    }

    // The rows follow the list by position: a tick or a name changes what a
    // row shows, not the rows, so the list keeps its scroll place and the
    // name being typed keeps the keyboard.
    ListView {
        id: itemList

        objectName: "detectList"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, 320)
        visible: dialog.items.length > 0
        clip: true
        spacing: 2
        model: dialog.items.length
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: row

            required property int index
            readonly property var entry: dialog.items[index] || ({})
            readonly property string shownName: entry.name !== undefined ? String(entry.name) : ""

            objectName: "detectRow" + index
            width: itemList.width
            height: 36

            RowLayout {
                anchors.fill: parent
                anchors.rightMargin: 4
                spacing: 8

                CheckBox {
                    id: tick

                    objectName: "detectCheck"
                    checked: row.entry.selected === true
                    padding: 0
                    Accessible.name: nameField.text
                    onToggled: dialog.setItem(row.index, "selected", checked)

                    indicator: Rectangle {
                        implicitWidth: 18
                        implicitHeight: 18
                        x: tick.leftPadding
                        y: (tick.height - height) / 2
                        radius: 5
                        color: tick.checked ? Theme.accentFill : Theme.surface
                        border.width: tick.checked ? 0 : 1.5
                        border.color: Theme.borderStrong

                        IconImage {
                            anchors.centerIn: parent
                            visible: tick.checked
                            source: visible ? Theme.icon("check") : ""
                            sourceSize.width: 14
                            sourceSize.height: 14
                            color: Theme.textOnAccent
                        }
                    }
                }

                IconImage {
                    Layout.preferredWidth: 15
                    Layout.preferredHeight: 15
                    sourceSize.width: 15
                    sourceSize.height: 15
                    source: Theme.icon(row.entry.kind === "checkbox" ? "check" : "text-cursor-input")
                    color: Theme.textSecondary
                }

                AppTextField {
                    id: nameField

                    objectName: "detectName"
                    Layout.fillWidth: true
                    implicitHeight: 30
                    text: row.shownName
                    Accessible.name: row.entry.label ? String(row.entry.label) : qsTr("이름")
                    // Shows the name as stored, cleaned, and follows the row again.
                    onEditingFinished: {
                        if (text === row.shownName)
                            return
                        dialog.rename(row.index, text)
                        text = Qt.binding(() => row.shownName)
                    }
                }

                PlainLabel {
                    objectName: "detectLabel"
                    Layout.maximumWidth: 120
                    visible: text !== ""
                    text: row.entry.label !== undefined ? String(row.entry.label) : ""
                    font.pixelSize: Theme.fontSm
                    color: Theme.textTertiary
                    elide: Text.ElideRight
                }
            }
        }
    }

    footer: [
        SecondaryButton {
            objectName: "detectClose"
            text: qsTr("닫기")
            onClicked: dialog.close()
        },
        PrimaryButton {
            objectName: "detectCreate"
            text: qsTr("%n개 만들기", "", dialog.chosen)
            enabled: dialog.chosen > 0
            onClicked: dialog.create()
        }
    ]
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The order the Tab key follows through one page's form fields, changed
// with the rows' arrows or put in reading order, and outlined with its
// numbers on the page while the dialog is open. It stays beside the work,
// on the document and page it was opened for.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    // The document taken at the opening; a tab switch or its closing closes
    // the dialog, so no order is written into another document.
    property EditorDocument doc: null
    property int pageNo: 0
    property var fields: []
    property bool dirty: false
    // The record this dialog put in win.formOverlay: another dialog taking
    // the outlines over closes this one.
    property var overlayRecord: null
    // From the opening until the closing begins.
    property bool showing: false
    readonly property int pageTotal: doc ? doc.pageCount : 0

    title: qsTr("탭 순서")
    subtitle: qsTr("%1쪽 · Tab 키를 누르면 이 순서로 칸을 옮겨 다닙니다").arg(pageNo + 1)
    iconName: "list-ordered"
    dialogWidth: 400
    modal: false
    movable: true

    function openFor(page) {
        if (!win.doc)
            return
        doc = win.doc
        showing = true
        pageNo = Math.max(0, page)
        reload()
        x = parent ? parent.width - width - 40 : 100
        y = 90
        open()
    }

    function reload() {
        fields = doc ? doc.forms.pageFields(pageNo) : []
        dirty = false
        fieldList.currentIndex = fields.length > 0 ? 0 : -1
        showOverlay()
    }

    function showOverlay() {
        if (!showing)
            return
        overlayRecord = {page: pageNo, numbers: true, items: fields}
        win.formOverlay = overlayRecord
    }

    function move(i, d) {
        const j = i + d
        if (i < 0 || i >= fields.length || j < 0 || j >= fields.length)
            return
        const list = fields.slice()
        const moved = list[i]
        list[i] = list[j]
        list[j] = moved
        fields = list
        dirty = true
        showOverlay()
        fieldList.currentIndex = j
    }

    function goTo(page) {
        pageNo = page
        reload()
        if (win.view)
            win.view.goToPage(page)
    }

    function applyOrder() {
        if (!doc)
            return
        if (doc.forms.setTabOrder(pageNo, fields.map(field => field.id))) {
            reload()
            win.toast(qsTr("탭 순서를 바꿨습니다"), qsTr("되돌리기"), win.undoAction())
        } else {
            win.toast(doc.lastError())
        }
    }

    function sortByPosition() {
        if (!doc)
            return
        if (doc.forms.sortTabOrderByPosition(pageNo)) {
            reload()
            win.toast(qsTr("위에서 아래, 왼쪽에서 오른쪽 순서로 정렬했습니다"), qsTr("되돌리기"), win.undoAction())
        } else {
            win.toast(doc.lastError())
        }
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
            objectName: "tabOrderPrevious"
            iconName: "chevron-left"
            tip: qsTr("이전 쪽")
            enabled: dialog.pageNo > 0
            onClicked: dialog.goTo(dialog.pageNo - 1)
        }

        PlainLabel {
            objectName: "tabOrderPage"
            text: qsTr("%1쪽 / %2").arg(dialog.pageNo + 1).arg(dialog.pageTotal)
        }

        IconButton {
            objectName: "tabOrderNext"
            iconName: "chevron-right"
            tip: qsTr("다음 쪽")
            enabled: dialog.doc !== null && dialog.pageNo < dialog.pageTotal - 1
            onClicked: dialog.goTo(dialog.pageNo + 1)
        }

        Item {
            Layout.fillWidth: true
        }

        SecondaryButton {
            objectName: "tabOrderByPosition"
            implicitHeight: 30
            text: qsTr("위치 순서로")
            enabled: dialog.fields.length > 1
            onClicked: dialog.sortByPosition()
        }
    }

    Text {
        objectName: "tabOrderEmpty"
        Layout.fillWidth: true
        visible: dialog.fields.length === 0
        text: qsTr("이 쪽에는 양식 칸이 없습니다.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontMd
        font.family: Theme.fontFamily
        color: Theme.textSecondary
    }

    // The rows follow the list by position: a move changes what two rows
    // show, not the rows, so the list keeps its scroll place.
    ListView {
        id: fieldList

        objectName: "tabOrderList"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, 300)
        visible: dialog.fields.length > 0
        clip: true
        spacing: 2
        model: dialog.fields.length
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            id: row

            required property int index
            readonly property var entry: dialog.fields[index] || ({})

            objectName: "tabOrderRow" + index
            width: fieldList.width
            height: 32
            radius: 7
            color: row.ListView.isCurrentItem ? Theme.accentSoft : rowHover.hovered ? Theme.hover : "transparent"

            HoverHandler {
                id: rowHover
            }

            TapHandler {
                onTapped: fieldList.currentIndex = row.index
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 4
                spacing: 8

                Rectangle {
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                    radius: 11
                    color: Theme.accent

                    Text {
                        anchors.centerIn: parent
                        text: String(row.index + 1)
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 11
                        font.bold: true
                        font.family: Theme.fontFamily
                    }
                }

                PlainLabel {
                    objectName: "tabOrderName"
                    Layout.fillWidth: true
                    text: row.entry.name !== undefined ? String(row.entry.name) : ""
                    elide: Text.ElideMiddle
                }

                IconButton {
                    objectName: "tabOrderUp"
                    size: 24
                    iconSize: 14
                    iconName: "chevron-up"
                    tip: qsTr("앞으로")
                    enabled: row.index > 0
                    onClicked: dialog.move(row.index, -1)
                }

                IconButton {
                    objectName: "tabOrderDown"
                    size: 24
                    iconSize: 14
                    iconName: "chevron-down"
                    tip: qsTr("뒤로")
                    enabled: row.index < dialog.fields.length - 1
                    onClicked: dialog.move(row.index, 1)
                }
            }
        }
    }

    footer: [
        SecondaryButton {
            objectName: "tabOrderClose"
            text: qsTr("닫기")
            onClicked: dialog.close()
        },
        PrimaryButton {
            objectName: "tabOrderApply"
            text: qsTr("순서 적용")
            enabled: dialog.dirty
            onClicked: dialog.applyOrder()
        }
    ]
}

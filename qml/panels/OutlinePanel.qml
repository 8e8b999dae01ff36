import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Layouts
import Kestrel

// The current document's bookmarks as an indented tree from its outline
// model: the row of the page being read is marked, a click opens a
// bookmark's destination, and branches open and close one at a time or all
// at once. The tree, what is expanded and the order of the rows live in the
// model; the panel binds to it and calls it.
// The window's state is reached by its id, as every panel reaches it.
// qmllint disable unqualified
Item {
    id: panel

    readonly property OutlineModel model: win.doc !== null ? win.doc.outline : null
    readonly property bool shown: model !== null && !model.empty
    readonly property bool editable: win.doc !== null && win.doc.isPdf
    readonly property var styleColors: ["transparent", "#DC2626", "#EA580C", "#CA8A04", "#16A34A", "#2563EB",
                                        "#7C3AED"]
    // The drag and drop state the rows show; bookmark editing sets it.
    property int dragNode: -1
    property int dropRow: -1
    property int dropPos: -1
    // The model's rebuild count when the drag began, and the pointer's last
    // place in the list's frame, from which each edge-scroll step finds the
    // drop row again.
    property int dragGeneration: -1
    property point dragPoint
    // Set when a drag is called off before its release: the rest of that
    // press moves and opens nothing.
    property bool dragCancelled: false

    // The title colour of a row: the accent on the active row for an
    // uncoloured bookmark; in the dark theme a dark colour gives way to the
    // text colour so that it stays readable.
    function shownColor(itemColor: color, active: bool): color {
        if (itemColor.a === 0)
            return active ? Theme.accent : Theme.text
        if (Theme.dark && 0.3 * itemColor.r + 0.59 * itemColor.g + 0.11 * itemColor.b < 0.35)
            return Theme.text
        return itemColor
    }

    function titleWeight(depth: int, itemColor: color, bold: bool, italic: bool): int {
        return bold || (depth === 0 && itemColor.a === 0 && !italic) ? Font.DemiBold : Font.Normal
    }

    // A node names a bookmark only until the next rebuild (an undo, a
    // reload): an edit runs while the model is the one seen at the start,
    // else nothing changes and the user is asked to try again.
    function sameOutline(generation: int): bool {
        if (model !== null && model.generation === generation)
            return true
        win.toast(qsTr("책갈피 목록이 바뀌었습니다. 다시 시도하세요."))
        return false
    }

    function openRowMenu(row, x: real, y: real) {
        rowMenu.node = row.node
        rowMenu.itemTitle = row.title
        rowMenu.itemColor = row.itemColor
        rowMenu.bold = row.bold
        rowMenu.italic = row.italic
        rowMenu.generation = model.generation
        // Opened on the panel: the row's delegate goes at the next rebuild.
        const at = row.mapToItem(panel, x, y)
        rowMenu.popup(panel, at.x, at.y)
    }

    // The page is the one at the click: the view may scroll on while the
    // dialog is open.
    function addBookmark() {
        const doc = win.doc
        const page = win.view.currentPage
        win.askInput(qsTr("책갈피 추가"), qsTr("%1쪽에 책갈피를 만듭니다").arg(page + 1), qsTr("%1쪽").arg(page + 1),
                     text => doc.bookmarks.addBookmark(text, page), "bookmark", qsTr("추가"))
    }

    function renameBookmark() {
        const node = rowMenu.node
        const generation = rowMenu.generation
        if (!sameOutline(generation))
            return
        win.askInput(qsTr("책갈피 이름 바꾸기"), "", rowMenu.itemTitle, text => {
            if (panel.sameOutline(generation))
                win.doc.bookmarks.renameBookmark(node, text)
        }, "bookmark")
    }

    function setStyle(color: color, bold: bool, italic: bool) {
        if (sameOutline(rowMenu.generation))
            win.doc.bookmarks.setBookmarkStyle(rowMenu.node, color, bold, italic)
    }

    function deleteBookmark() {
        if (sameOutline(rowMenu.generation))
            win.doc.bookmarks.deleteBookmark(rowMenu.node)
    }

    // The pointer of a drag at (x, y) in item: the edge band it is in and
    // the drop row and position under it.
    function trackDrop(item: Item, x: real, y: real) {
        dragPoint = item.mapToItem(list, x, y)
        list.edgeDir = dragPoint.y < 24 ? -1 : dragPoint.y > list.height - 24 ? 1 : 0
        findDrop()
    }

    // Before the bookmark in the top 30 % of its row, after it in the
    // bottom 30 %, inside it between. Outside the list (over the page, the
    // header, a row scrolled out of sight) there is no row to drop on.
    function findDrop() {
        if (dragPoint.x < 0 || dragPoint.x > list.width || dragPoint.y < 0 || dragPoint.y > list.height) {
            dropRow = -1
            return
        }
        const y = dragPoint.y + list.contentY
        const row = list.indexAt(10, y)
        const item = row >= 0 ? list.itemAtIndex(row) : null
        if (item === null) {
            dropRow = -1
            return
        }
        const f = (y - item.y) / item.height
        dropRow = row
        dropPos = f < 0.3 ? 0 : f > 0.7 ? 1 : 2
    }

    // The drag ends before the move: the move's rebuild is no rebuild under
    // a drag.
    function finishDrop() {
        const node = dragNode
        const row = dropRow
        const pos = dropPos
        dragNode = -1
        dropRow = -1
        dropPos = -1
        if (node >= 0 && row >= 0 && pos >= 0 && sameOutline(dragGeneration)) {
            const item = list.itemAtIndex(row)
            const target = item !== null ? item.node : -1
            if (target >= 0 && target !== node)
                win.doc.bookmarks.moveBookmark(node, target, pos)
        }
    }

    // Calls a drag off (Escape, the pointer taken away, a rebuild): nothing
    // moves.
    function cancelDrag() {
        list.edgeDir = 0
        dragNode = -1
        dropRow = -1
        dragCancelled = true
    }

    objectName: "outlinePanel"

    RowLayout {
        id: header

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 4

        SecondaryButton {
            objectName: "addBookmarkButton"
            implicitHeight: 28
            iconName: "plus"
            text: qsTr("책갈피")
            enabled: panel.editable
            onClicked: panel.addBookmark()
        }

        IconButton {
            objectName: "addBookmarkHereButton"
            size: 28
            iconSize: 15
            iconName: "bookmark-plus"
            tip: qsTr("현재 위치로 책갈피 추가 (보이는 위치와 배율)")
            enabled: panel.editable
            onClicked: win.addBookmarkHere()
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 28
        }

        IconButton {
            size: 28
            iconSize: 15
            iconName: "chevrons-up-down"
            tip: qsTr("모두 펼치기")
            visible: panel.shown
            onClicked: panel.model.expandAll(true)
        }

        IconButton {
            size: 28
            iconSize: 15
            iconName: "chevrons-down-up"
            tip: qsTr("모두 접기")
            visible: panel.shown
            onClicked: panel.model.expandAll(false)
        }
    }

    // The page column is as wide as four digits, so that titles end at one
    // line whatever the page numbers.
    TextMetrics {
        id: fourDigits

        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSm
        text: "0000"
    }

    ListView {
        id: list

        // Reading count and generation asks again after every reset, which
        // renumbers the rows.
        readonly property int activeRow: panel.model !== null && win.view !== null && panel.model.count >= 0
                                         && panel.model.generation >= 0
                                         ? panel.model.rowForPage(win.view.currentPage) : -1
        property int edgeDir: 0

        objectName: "outlineList"
        anchors.top: header.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        width: parent.width
        visible: panel.shown
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: panel.model
        Accessible.role: Accessible.Tree
        Accessible.name: qsTr("목차 목록")

        ScrollBar.vertical: ScrollBar {}

        // Scrolls while a drag holds the pointer in an edge band; the drop
        // row moves with the content.
        Timer {
            interval: 40
            repeat: true
            running: panel.dragNode >= 0 && list.edgeDir !== 0
            onTriggered: {
                list.contentY = Math.max(0, Math.min(list.contentY + list.edgeDir * 12,
                                                     list.contentHeight - list.height))
                panel.findDrop()
            }
        }

        delegate: Item {
            id: row

            required property int index
            required property string title
            required property int page
            required property int depth
            required property bool hasChildren
            required property bool expanded
            required property int node
            required property real pointY
            required property real zoom
            required property color itemColor
            required property bool bold
            required property bool italic
            readonly property bool active: index === list.activeRow
            readonly property bool dropHere: panel.dragNode >= 0 && panel.dropRow === index
            readonly property color shownColor: panel.shownColor(itemColor, active)
            readonly property string pageText: {
                if (page < 0 || win.doc === null)
                    return ""
                return win.doc.labels.hasPageLabels && win.doc.revision >= 0 ? win.doc.labels.pageLabel(page)
                                                                             : String(page + 1)
            }

            width: ListView.view.width
            height: 32
            Accessible.role: Accessible.TreeItem
            Accessible.name: pageText !== "" ? title + ", " + pageText : title
            Accessible.selected: active

            Rectangle {
                objectName: "rowBackground"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                radius: 7
                color: row.dropHere && panel.dropPos === 2 ? Theme.accentSoft
                       : panel.dragNode >= 0 && panel.dragNode === row.node ? Theme.pressed
                       : row.active ? Theme.accentSofter
                       : pointer.containsMouse ? Theme.hover : "transparent"
                border.width: row.dropHere && panel.dropPos === 2 ? 1.5 : 0
                border.color: Theme.accent
            }

            MouseArea {
                id: pointer

                property point pressPos

                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                // A press on a row never starts a flick of the list.
                preventStealing: true
                onPressed: mouse => {
                    pressPos = Qt.point(mouse.x, mouse.y)
                    panel.dragCancelled = false
                }
                onPositionChanged: mouse => {
                    if (!(mouse.buttons & Qt.LeftButton) || !panel.editable || panel.dragCancelled)
                        return
                    if (panel.dragNode < 0 && Math.abs(mouse.x - pressPos.x) + Math.abs(mouse.y - pressPos.y) > 8) {
                        panel.dragGeneration = panel.model.generation
                        panel.dragNode = row.node
                    }
                    if (panel.dragNode >= 0)
                        panel.trackDrop(pointer, mouse.x, mouse.y)
                }
                onReleased: {
                    list.edgeDir = 0
                    if (panel.dragNode >= 0)
                        panel.finishDrop()
                }
                onCanceled: panel.cancelDrag()
                onClicked: mouse => {
                    if (panel.dragCancelled)
                        return
                    if (mouse.button === Qt.RightButton)
                        panel.openRowMenu(row, mouse.x, mouse.y)
                    else if (row.page >= 0)
                        win.view.jumpTo(row.page, row.pointY, row.zoom)
                }
            }

            RowLayout {
                anchors.fill: parent
                anchors.rightMargin: 16
                spacing: 2

                Item {
                    Layout.preferredWidth: 10 + row.depth * 14
                    Layout.fillHeight: true
                }

                Rectangle {
                    id: chevron

                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    visible: row.hasChildren
                    radius: 5
                    color: chevronPointer.containsMouse ? Theme.hover : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: row.expanded ? qsTr("접기") : qsTr("펼치기")

                    IconImage {
                        anchors.centerIn: parent
                        width: 14
                        height: 14
                        sourceSize.width: 14
                        sourceSize.height: 14
                        source: Theme.icon("chevron-right")
                        color: Theme.textSecondary
                        rotation: row.expanded ? 90 : 0

                        Behavior on rotation {
                            NumberAnimation { duration: Theme.fast }
                        }
                    }

                    // Left clicks only: a right click reaches the row.
                    MouseArea {
                        id: chevronPointer

                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.LeftButton
                        onClicked: panel.model.toggle(row.index)
                    }
                }

                Item {
                    Layout.preferredWidth: 20
                    visible: !row.hasChildren
                }

                PlainLabel {
                    Layout.fillWidth: true
                    text: row.title
                    font.pixelSize: Theme.fontMd
                    font.weight: panel.titleWeight(row.depth, row.itemColor, row.bold, row.italic)
                    font.italic: row.italic
                    color: row.shownColor
                }

                PlainLabel {
                    Layout.preferredWidth: Math.max(fourDigits.advanceWidth, implicitWidth)
                    visible: row.page >= 0
                    text: row.pageText
                    horizontalAlignment: Text.AlignRight
                    font.pixelSize: Theme.fontSm
                    color: Theme.textTertiary
                }
            }

            // Where a drop before or after this bookmark goes.
            Rectangle {
                objectName: "dropLine"
                x: 18 + row.depth * 14
                y: panel.dropPos === 0 ? 0 : row.height - height
                width: row.width - x - 12
                height: 2
                radius: 1
                color: Theme.accent
                visible: row.dropHere && (panel.dropPos === 0 || panel.dropPos === 1)
            }

            AppToolTip {
                text: row.title
                delay: 700
                visible: pointer.containsMouse && panel.dragNode < 0 && row.title.length > 26
            }
        }
    }

    AppMenu {
        id: rowMenu

        // The bookmark right-clicked, as it was then.
        property int node: -1
        property string itemTitle
        property color itemColor: "transparent"
        property bool bold: false
        property bool italic: false
        property int generation: -1

        objectName: "outlineRowMenu"

        AppMenuItem {
            text: qsTr("이름 바꾸기")
            iconName: "pencil"
            enabled: panel.editable
            onTriggered: panel.renameBookmark()
        }

        AppMenuItem {
            text: qsTr("굵게")
            iconName: "bold"
            checkable: true
            checked: rowMenu.bold
            enabled: panel.editable
            onTriggered: panel.setStyle(rowMenu.itemColor, !rowMenu.bold, rowMenu.italic)
        }

        AppMenuItem {
            text: qsTr("기울임")
            iconName: "italic"
            checkable: true
            checked: rowMenu.italic
            enabled: panel.editable
            onTriggered: panel.setStyle(rowMenu.itemColor, rowMenu.bold, !rowMenu.italic)
        }

        AppMenuSeparator {}

        MenuItem {
            implicitHeight: 40
            enabled: panel.editable
            background: null
            Accessible.name: qsTr("색")
            contentItem: ColorSwatchRow {
                objectName: "bookmarkColors"
                colors: panel.styleColors.slice(1)
                allowNone: true
                swatch: 18
                current: rowMenu.itemColor
                enabled: panel.editable
                onPicked: c => {
                    rowMenu.close()
                    panel.setStyle(c.a === 0 ? "transparent" : c, rowMenu.bold, rowMenu.italic)
                }
            }
        }

        AppMenuSeparator {}

        AppMenuItem {
            text: qsTr("삭제")
            iconName: "trash"
            danger: true
            enabled: panel.editable
            onTriggered: panel.deleteBookmark()
        }
    }

    Connections {
        target: panel.model

        // A rebuild takes the dragged row's delegate, and with it the
        // release: the drag ends here, as one on a stale menu does.
        function onGenerationChanged() {
            if (panel.dragNode >= 0) {
                panel.cancelDrag()
                panel.sameOutline(panel.dragGeneration)
            }
        }

        function onRevealed(row: int) {
            if (row >= 0)
                win.later(() => list.positionViewAtIndex(row, ListView.Contain))
        }
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 10
        visible: !panel.shown

        IconImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 28
            height: 28
            sourceSize.width: 28
            sourceSize.height: 28
            source: Theme.icon("list-tree")
            color: Theme.textTertiary
        }

        Text {
            width: parent.width
            text: qsTr("이 문서에는 목차가 없습니다")
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontMd
            color: Theme.textSecondary
        }
    }
}

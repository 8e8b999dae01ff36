import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Kestrel

// The page grid of "pages" mode: one thumbnail cell per page, where pages
// are selected, turned, deleted and dragged into a new order. The selection
// is the window's `pageSelection`; the organiser only replaces it. Every
// change to the document is one step of its history.
// The window's state is reached by its id, as the page's other parts do.
// qmllint disable unqualified
Rectangle {
    id: org

    objectName: "pageOrganizer"

    property EditorDocument pdf
    property PdfView view
    // The cell the drag under way began on, and where it would put the
    // pages (0 to the page count: before the page now there); -1 for none.
    property int dragFrom: -1
    property int dropAt: -1
    readonly property int pageCount: pdf ? pdf.pageCount : 0
    readonly property int columns: Math.max(1, Math.floor(grid.width / grid.cellWidth))

    // The click rule: Shift adds the range from the selection's last entry,
    // Ctrl adds or removes the page, a plain click (or Shift with nothing
    // selected) makes it the only one.
    function toggle(index, modifiers) {
        let next = Array.from(win.pageSelection)
        if ((modifiers & Qt.ShiftModifier) && next.length > 0) {
            const last = next[next.length - 1]
            for (let i = Math.min(last, index); i <= Math.max(last, index); ++i) {
                if (next.indexOf(i) < 0)
                    next.push(i)
            }
        } else if (modifiers & Qt.ControlModifier) {
            const at = next.indexOf(index)
            if (at >= 0)
                next.splice(at, 1)
            else
                next.push(index)
        } else {
            next = [index]
        }
        win.pageSelection = next
    }

    function selectAll() {
        const all = []
        for (let i = 0; i < pageCount; ++i)
            all.push(i)
        win.pageSelection = all
    }

    // The insertion position at a point of the grid's content. The point is
    // held inside the rows: left of a row means before its first page, the
    // empty strip right of a row after its last one, below the last row a
    // place in that row. Exactly half a cell counts as its left half.
    function dropPosition(x, y) {
        const rows = Math.ceil(pageCount / columns)
        const row = Math.max(0, Math.min(rows - 1, Math.floor(y / grid.cellHeight)))
        const inRow = Math.max(0, Math.min(columns * grid.cellWidth, x))
        const column = Math.floor(inRow / grid.cellWidth)
        const after = inRow - column * grid.cellWidth > grid.cellWidth / 2 ? 1 : 0
        return Math.min(row * columns + column + after, pageCount)
    }

    // A cell not selected drags alone; a selected one drags the selection.
    function beginDrag(index) {
        dragFrom = index
        if (win.pageSelection.indexOf(index) < 0)
            win.pageSelection = [index]
    }

    // The selected pages, gathered in their order, go to the drop position
    // and stay selected there. A refused move changes nothing.
    function endDrag(move) {
        if (move && dragFrom >= 0 && dropAt >= 0 && pdf) {
            const moving = Array.from(win.pageSelection).sort((a, b) => a - b)
            const target = dropAt
            if (pdf.pages.movePages(moving, target)) {
                const start = target - moving.filter(p => p < target).length
                win.pageSelection = moving.map((p, i) => start + i)
            }
        }
        dragFrom = -1
        dropAt = -1
    }

    function turn(index, degrees) {
        if (pdf)
            pdf.pages.rotatePages([index], degrees)
    }

    // The indexes of a selection would name other pages once one is gone.
    function trash(index) {
        if (!pdf)
            return
        if (pdf.pages.deletePages([index])) {
            win.pageSelection = []
            win.toast(qsTr("페이지를 삭제했습니다"), qsTr("되돌리기"), win.undoAction())
        } else {
            win.toast(pdf.lastError())
        }
    }

    // Leaving "pages" mode destroys the organiser, so what it needs is read
    // first.
    function open(index) {
        const target = view
        win.setMode("view")
        if (target)
            target.goToPage(index, -1, false)
    }

    color: Theme.canvas
    Component.onCompleted: forceActiveFocus()

    // A held Delete repeats: only its first press deletes.
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Delete) {
            if (!event.isAutoRepeat)
                win.deleteSelected()
            event.accepted = true
        } else if (event.key === Qt.Key_A && (event.modifiers & Qt.ControlModifier)) {
            org.selectAll()
            event.accepted = true
        }
    }

    GridView {
        id: grid

        objectName: "pageGrid"
        // The view's page is centred once the grid has its size.
        property bool centred: false

        function centre() {
            centred = true
            positionViewAtIndex(currentIndex, GridView.Center)
        }

        anchors.fill: parent
        anchors.margins: 24
        clip: true
        cellWidth: 190
        cellHeight: 250
        cacheBuffer: 600
        model: org.pageCount
        currentIndex: org.view ? org.view.currentPage : 0
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: qsTr("페이지 구성")

        ScrollBar.vertical: ScrollBar {}

        onHeightChanged: if (!centred && height > 0) centre()
        Component.onCompleted: if (height > 0) centre()

        delegate: Item {
            id: cell

            objectName: "pageCell"

            required property int index
            readonly property bool selected: win.pageSelection.indexOf(index) >= 0
            readonly property bool atEnd: index === org.pageCount - 1 && org.dropAt === org.pageCount

            width: grid.cellWidth
            height: grid.cellHeight
            Accessible.role: Accessible.ListItem
            Accessible.name: label.text
            Accessible.selectable: true
            Accessible.selected: selected

            // Before this page; on the last cell also after it, for the end.
            Rectangle {
                objectName: "dropBar"
                x: cell.atEnd ? cell.width - 1 : -3
                y: 12
                width: 4
                height: cell.height - 44
                radius: 2
                color: Theme.accent
                visible: org.dragFrom >= 0 && (org.dropAt === cell.index || cell.atEnd)
            }

            Rectangle {
                id: frame

                x: (cell.width - width) / 2
                y: 8
                width: 160
                height: 200
                radius: 10
                color: cell.selected ? Theme.accentSoft : mouse.containsMouse ? Theme.hover : "transparent"
                border.width: cell.selected ? 2 : 0
                border.color: Theme.accent

                // The picture and its shadow, drawn once into a layer of
                // their own: a moving grid then copies one unscaled image per
                // cell instead of scaling the thumbnail and stretching nine
                // shadow pieces at every frame. It covers the shadow's reach.
                // The software scene graph leaves such a layer as it first
                // drew it, empty until the picture had come, so there the
                // cell is drawn directly.
                Item {
                    width: frame.width
                    height: frame.height + 2
                    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software

                    Image {
                        id: img

                        objectName: "pageThumb"
                        x: 10
                        y: 10
                        width: 140
                        height: 180
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        sourceSize.width: 280
                        sourceSize.height: 360
                        source: org.pdf ? "image://thumb/" + org.pdf.docId + "/" + cell.index + "/" + org.pdf.revision
                                          + (win.darkPages ? "/dark" : "") : ""

                        SoftShadow {
                            z: -1
                            x: (img.width - img.paintedWidth) / 2
                            y: (img.height - img.paintedHeight) / 2
                            width: img.paintedWidth
                            height: img.paintedHeight
                            blur: 10
                            offset: Qt.vector2d(0, 2)
                            whole: true
                            active: img.status === Image.Ready
                            visible: active
                        }
                    }
                }

                // Made for a selected cell only: most cells never show it.
                Loader {
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 6
                    active: cell.selected

                    sourceComponent: Rectangle {
                        objectName: "checkBadge"
                        width: 22
                        height: 22
                        radius: 11
                        color: Theme.accent

                        IconImage {
                            anchors.centerIn: parent
                            sourceSize.width: 14
                            sourceSize.height: 14
                            source: Theme.icon("check")
                            color: "white"
                        }
                    }
                }
            }

            Text {
                id: label

                anchors.horizontalCenter: parent.horizontalCenter
                y: frame.y + frame.height + 8
                // The label has no change signal of its own: the page count
                // and the revision stand for it.
                text: org.pdf && org.pdf.pageCount >= 0 && org.pdf.revision >= 0
                      ? org.pdf.labels.pageLabel(cell.index) : ""
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSm
                font.weight: cell.selected ? Font.Bold : Font.Normal
                color: cell.selected ? Theme.accent : Theme.textSecondary
            }

            // Keeps the pointer from press to release, so a drag on a page
            // never flicks the grid. The hover buttons are its children: the
            // pointer over them is still over the frame.
            MouseArea {
                id: mouse

                // Where the last press fell, in the frame's coordinates.
                property point pressPos
                // The press became a drag: its release is no click.
                property bool dragged: false

                x: frame.x
                y: frame.y
                width: frame.width
                height: frame.height
                acceptedButtons: Qt.LeftButton
                hoverEnabled: true
                preventStealing: true

                onPressed: (event) => {
                    pressPos = Qt.point(event.x, event.y)
                    dragged = false
                    org.forceActiveFocus()
                }
                onPositionChanged: (event) => {
                    if (!pressed)
                        return
                    if (org.dragFrom < 0) {
                        if (Math.abs(event.x - pressPos.x) + Math.abs(event.y - pressPos.y) <= 8)
                            return
                        dragged = true
                        org.beginDrag(cell.index)
                    }
                    const p = mapToItem(grid.contentItem, event.x, event.y)
                    org.dropAt = org.dropPosition(p.x, p.y)
                }
                onReleased: org.endDrag(true)
                onCanceled: org.endDrag(false)
                onClicked: (event) => {
                    if (!dragged)
                        org.toggle(cell.index, event.modifiers)
                }
                onDoubleClicked: org.open(cell.index)

                // Made while the pointer is over the cell: most cells of a
                // moving grid never need the buttons, and they were the most
                // of a cell's making.
                Loader {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 8
                    active: mouse.containsMouse && org.dragFrom < 0

                    sourceComponent: Row {
                        spacing: 4

                        Repeater {
                            model: [
                                {name: "turnLeft", icon: "rotate-ccw", degrees: -90, text: qsTr("왼쪽으로 회전")},
                                {name: "turnRight", icon: "rotate-cw", degrees: 90, text: qsTr("오른쪽으로 회전")},
                                {name: "trashPage", icon: "trash", degrees: 0, text: qsTr("페이지 삭제")}
                            ]

                            delegate: AbstractButton {
                                id: button

                                required property var modelData
                                readonly property bool isTrash: modelData.name === "trashPage"

                                objectName: modelData.name
                                width: 28
                                height: 28
                                padding: 0
                                hoverEnabled: true
                                Accessible.role: Accessible.Button
                                Accessible.name: modelData.text

                                background: Rectangle {
                                    radius: 7
                                    color: button.hovered ? Theme.surface : Theme.surfaceRaised
                                    border.color: Theme.border
                                }
                                contentItem: Item {
                                    IconImage {
                                        anchors.centerIn: parent
                                        sourceSize.width: 15
                                        sourceSize.height: 15
                                        source: Theme.icon(button.modelData.icon)
                                        color: button.isTrash && button.hovered ? Theme.danger : Theme.text
                                    }
                                }

                                onClicked: {
                                    if (isTrash)
                                        org.trash(cell.index)
                                    else
                                        org.turn(cell.index, modelData.degrees)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

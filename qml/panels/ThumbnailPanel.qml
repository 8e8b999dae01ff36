import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// One cell per page of the current document: its thumbnail and its label.
// The cell of the view's page is highlighted and kept in sight; clicks move
// the view and, with Shift or Ctrl, build the window's page selection; a
// context menu runs the page commands. Only cells near the visible part
// exist, and each asks the "thumb" provider for its picture off the GUI
// thread, so long documents cost no more than short ones.
// The window's state is reached by its id, as every panel reaches it.
// qmllint disable unqualified
ListView {
    id: list

    readonly property int thumbWidth: Math.trunc(Math.min(width - 72, 180))
    // Where a Shift+click range starts; -1 for none.
    property int anchorPage: -1
    readonly property bool editable: win.doc !== null && win.doc.isPdf
    readonly property alias contextMenu: menu
    // The current page was centred once the list had its height.
    property bool centred: false

    function centreCurrent() {
        centred = true
        positionViewAtIndex(currentIndex, ListView.Center)
    }

    // A left click on the cell of page index: Shift makes a range from the
    // anchor, Ctrl toggles the page, a plain click opens it. The selection
    // is always replaced whole so every cell sees the change.
    function clickPage(index, modifiers) {
        const shift = (modifiers & Qt.ShiftModifier) !== 0
        const control = (modifiers & Qt.ControlModifier) !== 0
        const old = win.pageSelection
        if (shift) {
            const start = anchorPage >= 0 ? anchorPage : win.view ? win.view.currentPage : index
            const range = []
            for (let page = Math.min(start, index); page <= Math.max(start, index); ++page)
                range.push(page)
            win.pageSelection = control ? old.concat(range.filter(page => old.indexOf(page) < 0)) : range
            return
        }
        if (control) {
            const next = Array.from(old)
            // The page a plain click opened counts as chosen.
            if (next.length === 0 && anchorPage >= 0 && anchorPage !== index && win.view
                    && win.view.currentPage === anchorPage)
                next.push(anchorPage)
            const at = next.indexOf(index)
            if (at >= 0)
                next.splice(at, 1)
            else
                next.push(index)
            win.pageSelection = next
            anchorPage = index
            return
        }
        win.pageSelection = []
        anchorPage = index
        if (win.view)
            win.view.jumpTo(index)
    }

    // The pages a menu action for page acts on: the selection when it holds
    // the page, else the page alone.
    function menuPages(page) {
        const selection = Array.from(win.pageSelection)
        return selection.indexOf(page) >= 0 ? selection : [page]
    }

    function toggleFavorite(page) {
        const index = App.favoriteIndex(win.doc.filePath, page)
        if (index >= 0) {
            App.removeFavorite(index)
            win.toast(qsTr("%1쪽을 즐겨찾기에서 뺐습니다").arg(page + 1))
        } else {
            App.addFavorite(win.doc.filePath, page, "")
            win.toast(qsTr("%1쪽을 즐겨찾기에 추가했습니다").arg(page + 1))
        }
    }

    model: win.doc !== null ? win.doc.pageCount : 0
    currentIndex: win.view !== null ? win.view.currentPage : 0
    spacing: 4
    cacheBuffer: 800
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    highlightFollowsCurrentItem: false
    keyNavigationEnabled: false
    Accessible.role: Accessible.List
    Accessible.name: qsTr("페이지 목록")

    ScrollBar.vertical: ScrollBar {}

    onModelChanged: anchorPage = -1
    // The user's drag or flick is not pulled back to the view's page.
    onCurrentIndexChanged: if (!moving && height > 0) positionViewAtIndex(currentIndex, ListView.Contain)
    // The current page is centred once the list has its height: the window
    // may lay the panel out only after creating it.
    onHeightChanged: if (!centred && height > 0) centreCurrent()
    Component.onCompleted: if (height > 0) centreCurrent()

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Delete) {
            if (list.editable)
                win.deleteSelected()
            event.accepted = true
        } else if (event.key === Qt.Key_A && (event.modifiers & Qt.ControlModifier)) {
            if (win.doc === null)
                return
            const all = []
            for (let page = 0; page < win.doc.pageCount; ++page)
                all.push(page)
            win.pageSelection = all
            event.accepted = true
        }
    }

    delegate: Item {
        id: cell

        required property int index
        readonly property bool current: win.view !== null && win.view.currentPage === index
        readonly property bool selected: win.pageSelection.indexOf(index) >= 0

        width: list.width
        height: list.thumbWidth * 1.3 + 34
        Accessible.role: Accessible.ListItem
        Accessible.name: label.text
        Accessible.selected: selected

        Rectangle {
            x: 10
            width: cell.width - 20
            height: cell.height
            radius: 10
            color: cell.current ? Theme.accentSofter : pointer.containsMouse ? Theme.hover : "transparent"
        }

        Item {
            id: box

            x: (cell.width - width) / 2
            y: 8
            width: list.thumbWidth
            height: list.thumbWidth * 1.3

            Image {
                id: image

                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: win.doc !== null ? "image://thumb/" + win.doc.docId + "/" + cell.index + "/"
                                           + win.doc.revision + (win.darkPages ? "/dark" : "") : ""
                sourceSize.width: list.thumbWidth * 2
                sourceSize.height: list.thumbWidth * 2.6
                opacity: status === Image.Ready ? 1 : 0

                Behavior on opacity {
                    NumberAnimation { duration: Theme.normal }
                }
            }

            Rectangle {
                anchors.centerIn: parent
                width: box.width * 0.78
                height: box.height
                radius: 3
                visible: image.status !== Image.Ready
                color: Theme.surfaceAlt
                border.width: 1
                border.color: Theme.border
            }

            Rectangle {
                x: (box.width - image.paintedWidth) / 2 - 3
                y: (box.height - image.paintedHeight) / 2 - 3
                width: image.paintedWidth + 6
                height: image.paintedHeight + 6
                radius: 5
                visible: image.status === Image.Ready
                color: "transparent"
                border.width: cell.current || cell.selected ? 2.5 : 1
                border.color: cell.current || cell.selected ? Theme.accent : Theme.border
            }
        }

        Text {
            id: label

            anchors.horizontalCenter: parent.horizontalCenter
            y: box.y + box.height + 6
            // The label has no change signal of its own: the page count and
            // the revision stand for it.
            text: win.doc !== null && win.doc.pageCount >= 0 && win.doc.revision >= 0
                  ? win.doc.labels.pageLabel(cell.index) : ""
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSm
            font.weight: cell.current ? Font.Bold : Font.Normal
            color: cell.current ? Theme.accent : Theme.textSecondary
        }

        MouseArea {
            id: pointer

            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: (mouse) => {
                if (mouse.button === Qt.RightButton) {
                    menu.page = cell.index
                    menu.popup()
                    return
                }
                list.forceActiveFocus()
                list.clickPage(cell.index, mouse.modifiers)
            }
        }
    }

    AppMenu {
        id: menu

        // The right-clicked page, and the pages the actions take.
        property int page: 0
        property var pages: [0]
        readonly property bool many: pages.length > 1

        onAboutToShow: pages = list.menuPages(page)

        AppMenuItem {
            text: qsTr("오른쪽으로 회전")
            iconName: "rotate-cw"
            enabled: list.editable
            onTriggered: win.doc.pages.rotatePages(menu.pages, 90)
        }

        AppMenuItem {
            text: qsTr("왼쪽으로 회전")
            iconName: "rotate-ccw"
            enabled: list.editable
            onTriggered: win.doc.pages.rotatePages(menu.pages, -90)
        }

        AppMenuItem {
            // Reading the favourites (a list, true also when empty) makes
            // the text follow their changes.
            text: App.favorites && win.doc !== null && App.favoriteIndex(win.doc.filePath, menu.page) >= 0
                  ? qsTr("즐겨찾기에서 빼기") : qsTr("이 쪽 즐겨찾기에 추가")
            iconName: "star"
            enabled: win.doc !== null && win.doc.filePath !== ""
            onTriggered: list.toggleFavorite(menu.page)
        }

        AppMenuItem {
            text: qsTr("뒤에 빈 페이지 삽입")
            iconName: "file-plus"
            enabled: list.editable
            onTriggered: win.doc.pages.insertBlankPage(Math.max(...menu.pages) + 1)
        }

        AppMenuItem {
            text: menu.many ? qsTr("선택한 %n개 페이지 추출…", "", menu.pages.length) : qsTr("이 페이지 추출…")
            iconName: "file-output"
            enabled: list.editable
            onTriggered: {
                win.pageSelection = menu.pages
                win.extractDialog.open()
            }
        }

        AppMenuItem {
            text: qsTr("좌우 반으로 나누기")
            iconName: "columns-2"
            enabled: list.editable
            onTriggered: {
                win.pageSelection = menu.pages
                win.splitSelectedInHalf(true, false)
            }
        }

        AppMenuSeparator {}

        AppMenuItem {
            text: menu.many ? qsTr("선택한 %n개 페이지 삭제", "", menu.pages.length) : qsTr("페이지 삭제")
            iconName: "trash"
            danger: true
            enabled: list.editable
            onTriggered: {
                win.pageSelection = menu.pages
                win.deleteSelected()
            }
        }
    }
}

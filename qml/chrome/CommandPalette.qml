import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Kestrel

// The command palette: a modal search over the window's commands and pages.
// A query of digits or one starting with ":" jumps to a page by number or
// label; any other ranks the commands (CommandSearch) and, from two
// characters on with a document open, ends with a search of the document.
// Its content is made on the first opening, so the window's start lays out
// none of it.
Popup {
    id: cmdPalette

    // The window's command table, and the current document and page view.
    property var commands: []
    property EditorDocument doc: null
    property PdfView view: null
    // The window that shows the search panel for the find entry.
    property var host: null

    property bool built: false
    property var items: []
    // What the list shows of items.
    readonly property PaletteRowsModel rows: PaletteRowsModel {}
    property bool hoverArmed: false
    property point last: Qt.point(-1, -1)
    // (The linter of Qt 6.4 types the loader's item as QObject.)
    readonly property AppTextField field: contentLoader.item ? contentLoader.item.field : null // qmllint disable type
    readonly property ListView list: contentLoader.item ? contentLoader.item.list : null // qmllint disable type

    // Names and needs of the table, read again only when the table changes.
    readonly property var commandNames: commands.map(c => c.name)
    readonly property var commandNeeds: commands.map(c => (c.needsDoc ? CommandSearch.NeedsDocument : 0)
                                                         | (c.needsPdf ? CommandSearch.NeedsPdf : 0))

    function openPalette(prefix) {
        built = true
        if (field.text !== prefix)
            field.text = prefix
        // Where the pointer was at an earlier opening is no step.
        last = Qt.point(-1, -1)
        open()
        field.forceActiveFocus()
        refresh()
    }

    function jumpTo(index) {
        if (view)
            view.jumpTo(index)
    }

    function pageItems(text) {
        let raw = text.trim()
        if (raw.startsWith(":"))
            raw = raw.substring(1).trim()
        if (!doc)
            return []
        // The number raw begins with ("12abc" gives 12), NaN when none.
        const n = parseInt(raw)
        const p = raw !== "" && !/^[0-9]+$/.test(raw) ? doc.labels.pageForLabel(raw) : -1
        const count = doc.pageCount
        if (p >= 0)
            // The number goes in first, so a "%2" in what was typed stays as typed.
            return [{name: qsTr("'%1' 쪽으로 이동 (%2쪽)").replace("%2", () => String(p + 1)).replace("%1", () => raw),
                     icon: "hash", key: "Enter",
                     run: () => cmdPalette.jumpTo(p)}]
        if (n > 0) {
            const page = Math.min(n, count)
            return [{name: qsTr("%1쪽으로 이동").arg(page), icon: "hash", key: "Enter",
                     run: () => cmdPalette.jumpTo(page - 1)}]
        }
        return [{name: qsTr("이동할 쪽 번호를 입력하세요 (1–%1)").arg(count), icon: "hash", run: () => {}}]
    }

    function commandItems(text) {
        const order = CommandSearch.rank(commandNames, commandNeeds, text, doc !== null, doc !== null && doc.isPdf)
        const found = order.map(i => commands[i]) // qmllint disable type
        const query = text.trim()
        if (query.length > 1 && doc) {
            // The document and text of the moment it runs, as the tab may
            // have changed since the list was built.
            found.push({name: qsTr("문서에서 '%1' 찾기").arg(query), icon: "text-search", run: () => {
                if (cmdPalette.host) {
                    cmdPalette.host.leftPanelOpen = true
                    cmdPalette.host.leftPanel = "search"
                }
                if (cmdPalette.doc)
                    cmdPalette.doc.search.start(cmdPalette.field.text.trim())
            }})
        }
        return found
    }

    function refresh() {
        if (!field)
            return
        const text = field.text
        const q = text.trim().toLowerCase()
        items = q.startsWith(":") || /^[0-9]+$/.test(q) ? pageItems(text) : commandItems(text)
        rows.setRows(items)
        list.currentIndex = 0
        list.positionViewAtBeginning()
        hoverArmed = false
    }

    function runCurrent() {
        const entry = list && list.currentIndex >= 0 && list.currentIndex < items.length ? items[list.currentIndex] : null
        close()
        if (entry)
            Qt.callLater(entry.run)
    }

    function trackPointer(p) {
        if (last.x >= 0 && Math.abs(p.x - last.x) + Math.abs(p.y - last.y) > 2)
            hoverArmed = true
        last = p
    }

    parent: T.Overlay.overlay
    x: (parent.width - width) / 2
    y: Math.round(parent.height * 0.14)
    width: Math.min(620, parent.width - 80)
    height: Math.min(460, 64 + items.length * 40 + 12)
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: built = true
    onOpened: {
        field.forceActiveFocus()
        field.cursorPosition = field.text.length
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.fast }
        NumberAnimation { property: "scale"; from: 0.98; to: 1; duration: Theme.fast; easing.type: Easing.OutCubic }
    }

    T.Overlay.modal: Rectangle {
        color: Theme.alpha(Theme.overlay, 0.6)
    }

    background: Item {
        SoftShadow {
            anchors.fill: parent
            radius: 16
            blur: 48
            offset: Qt.vector2d(0, 16)
            active: cmdPalette.built
        }

        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Theme.surfaceRaised
            border.color: Theme.border
        }
    }

    // qmllint disable deferred-property-id
    contentItem: Loader {
        id: contentLoader

        active: cmdPalette.built

        sourceComponent: Item {
            readonly property alias field: queryField
            readonly property alias list: resultList

            Item {
                id: header

                width: parent.width
                height: 56

                IconImage {
                    id: searchIcon

                    x: 18
                    anchors.verticalCenter: parent.verticalCenter
                    source: Theme.icon("search")
                    sourceSize.width: 20
                    sourceSize.height: 20
                    color: Theme.textTertiary
                }

                AppTextField {
                    id: queryField

                    objectName: "paletteField"
                    anchors.left: searchIcon.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 0
                    rightPadding: 0
                    font.pixelSize: Theme.fontLg + 1
                    placeholderText: qsTr("무엇을 할까요? 기능 이름이나 쪽 번호를 입력하세요")
                    Accessible.name: placeholderText
                    background: null
                    onTextChanged: cmdPalette.refresh() // qmllint disable unqualified
                    onAccepted: cmdPalette.runCurrent() // qmllint disable unqualified
                    Keys.onDownPressed: resultList.incrementCurrentIndex()
                    Keys.onUpPressed: resultList.decrementCurrentIndex()
                }
            }

            Rectangle {
                id: line

                anchors.top: header.bottom
                width: parent.width
                height: 1
                color: Theme.border
            }

            ListView {
                id: resultList

                objectName: "paletteList"
                anchors.top: line.bottom
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 6
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                highlightMoveDuration: 0
                highlightFollowsCurrentItem: false
                // Rows beyond the visible ones would each be laid out again on
                // every key; the list is short and scrolls a row at a time.
                cacheBuffer: 0
                keyNavigationWraps: false
                model: cmdPalette.rows // qmllint disable unqualified
                onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)

                // In scene coordinates: the palette scaling in or the list
                // scrolling under a resting pointer is no pointer movement.
                HoverHandler {
                    onPointChanged: cmdPalette.trackPointer(point.scenePosition) // qmllint disable unqualified
                }

                delegate: ItemDelegate {
                    id: row

                    required property string title
                    required property string iconName
                    required property string keyLabel
                    required property int index
                    readonly property bool selected: ListView.isCurrentItem

                    width: ListView.view.width
                    height: 40
                    padding: 0
                    hoverEnabled: true
                    focusPolicy: Qt.NoFocus
                    Accessible.name: title
                    onHoveredChanged: if (hovered && cmdPalette.hoverArmed) resultList.currentIndex = index // qmllint disable unqualified
                    onClicked: {
                        resultList.currentIndex = index // qmllint disable unqualified
                        cmdPalette.runCurrent()
                    }

                    background: Rectangle {
                        radius: 9
                        color: row.selected ? Theme.accentSoft : "transparent"
                    }

                    // qmllint disable deferred-property-id
                    contentItem: Item {
                        Rectangle {
                            id: tile

                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: 28
                            height: 28
                            radius: 8
                            color: row.selected ? Theme.alpha(Theme.accent, 0.15) : Theme.surfaceAlt

                            IconImage {
                                anchors.centerIn: parent
                                source: Theme.icon(row.iconName !== "" ? row.iconName : "command")
                                sourceSize.width: 16
                                sourceSize.height: 16
                                color: row.selected ? Theme.accent : Theme.textSecondary
                            }
                        }

                        PlainLabel {
                            anchors.left: tile.right
                            anchors.leftMargin: 12
                            anchors.right: keyText.visible ? keyText.left : parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            font.pixelSize: Theme.fontMd + 1
                            font.weight: row.selected ? Font.DemiBold : Font.Normal
                            text: row.title
                        }

                        Text {
                            id: keyText

                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            visible: text !== ""
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSm
                            color: Theme.textTertiary
                            textFormat: Text.PlainText
                            text: row.keyLabel
                        }
                    }
                }
            }
        }
    }
}

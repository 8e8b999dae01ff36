import QtQuick
import QtQuick.Controls.impl
import Kestrel

// The favourite pages of every file, kept by App in the settings: the
// current document's first by page, then the others as stored, under a
// button that marks or unmarks the page in view. A row opens its page,
// and can be renamed or removed.
// The window's state is reached by its id, as every panel reaches it.
// qmllint disable unqualified
Item {
    id: panel

    readonly property string path: win.doc !== null ? win.doc.filePath : ""
    readonly property int currentPage: win.view !== null ? win.view.currentPage : 0
    // Reading the favourites (a list, true also when empty) makes these
    // follow every change of them.
    readonly property bool currentIsFavorite: App.favorites && path !== ""
                                              && App.favoriteIndex(path, currentPage) >= 0
    readonly property var rows: {
        const found = App.favorites ? App.favoriteRows(path) : []
        const here = found.filter(row => row.here)
        const others = found.filter(row => !row.here)
        return (here.length > 0 ? [{header: qsTr("이 문서")}].concat(here) : [])
            .concat(others.length > 0 ? [{header: qsTr("다른 문서")}].concat(others) : [])
    }
    readonly property int count: App.favorites ? App.favorites.length : 0

    objectName: "favoritesPanel"

    Column {
        id: column

        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10

        SecondaryButton {
            width: parent.width
            text: panel.currentIsFavorite ? qsTr("이 쪽 즐겨찾기 해제") : qsTr("이 쪽을 즐겨찾기에 추가")
            iconName: panel.currentIsFavorite ? "star-filled" : "star"
            enabled: panel.path !== ""
            onClicked: win.toggleFavorite()
        }

        // The space above it is part of its height, so a hidden text takes
        // no room.
        Item {
            width: parent.width
            height: visible ? emptyText.implicitHeight + 20 : 0
            visible: panel.count === 0

            Text {
                id: emptyText

                y: 20
                width: parent.width
                text: qsTr("즐겨찾기가 없습니다.\n자주 보는 쪽에서 Ctrl+D를 누르면 여기에 모아 두고, 나중에 바로 그 쪽을 열 수 있습니다.")
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontMd
                color: Theme.textSecondary
            }
        }

        ListView {
            id: list

            width: parent.width
            height: parent.height - y
            clip: true
            spacing: 6
            model: panel.rows
            Accessible.role: Accessible.List
            Accessible.name: qsTr("즐겨찾기 목록")

            delegate: Item {
                id: rowItem

                required property var modelData
                readonly property bool isHeader: modelData.header !== undefined
                readonly property bool current: !isHeader && modelData.here && modelData.page === panel.currentPage
                // The row's buttons lie inside its pointer area, which
                // stays hovered over them.
                readonly property bool hovered: !isHeader && pointer.containsMouse

                width: ListView.view.width
                height: isHeader ? 24 : 52
                Accessible.role: isHeader ? Accessible.Heading : Accessible.ListItem
                Accessible.name: isHeader ? modelData.header : nameText.text + ", " + pageText.text

                Text {
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 2
                    visible: rowItem.isHeader
                    text: rowItem.isHeader ? rowItem.modelData.header : ""
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSm
                    font.weight: Font.DemiBold
                    color: Theme.textTertiary
                }

                Rectangle {
                    anchors.fill: parent
                    visible: !rowItem.isHeader
                    radius: 10
                    color: rowItem.current ? Theme.accentSofter : rowItem.hovered ? Theme.hover : Theme.surfaceAlt
                    border.width: 1
                    border.color: rowItem.current ? Theme.alpha(Theme.accent, 0.4) : Theme.border

                    MouseArea {
                        id: pointer

                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: App.openFavorite(rowItem.modelData.index)

                        Row {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 6
                            spacing: 10

                            IconImage {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 16
                                height: 16
                                source: Theme.icon("star-filled")
                                sourceSize.width: 16
                                sourceSize.height: 16
                                color: "#F59E0B"
                            }

                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 16 - parent.spacing
                                       - (rowItem.hovered ? 2 * (26 + parent.spacing) : 0)
                                spacing: 1

                                PlainLabel {
                                    id: nameText

                                    width: parent.width
                                    text: rowItem.modelData.name !== undefined ? rowItem.modelData.name : ""
                                    font.weight: Font.Medium
                                }

                                PlainLabel {
                                    id: pageText

                                    width: parent.width
                                    text: rowItem.isHeader ? ""
                                          : qsTr("%1쪽").arg(rowItem.modelData.page + 1)
                                            + (rowItem.modelData.here ? "" : " · " + rowItem.modelData.fileName)
                                    font.pixelSize: Theme.fontSm
                                    color: Theme.textSecondary
                                    elide: Text.ElideMiddle
                                }
                            }

                            IconButton {
                                id: renameButton

                                anchors.verticalCenter: parent.verticalCenter
                                size: 26
                                iconName: "pencil"
                                tip: qsTr("이름 바꾸기")
                                visible: rowItem.hovered
                                onClicked: {
                                    const index = rowItem.modelData.index
                                    win.askInput(qsTr("즐겨찾기 이름"), qsTr("목록에 보일 이름을 정하세요."),
                                                 rowItem.modelData.name, (name) => App.renameFavorite(index, name),
                                                 "star", qsTr("바꾸기"))
                                }
                            }

                            IconButton {
                                id: removeButton

                                anchors.verticalCenter: parent.verticalCenter
                                size: 26
                                iconName: "x"
                                tip: qsTr("즐겨찾기에서 빼기")
                                visible: rowItem.hovered
                                onClicked: App.removeFavorite(rowItem.modelData.index)
                            }
                        }
                    }
                }
            }
        }
    }
}

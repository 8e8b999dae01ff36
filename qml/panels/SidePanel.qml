import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Kestrel

// The left column: a rail of panel buttons and, while the window's
// leftPanelOpen is on, a resizable area showing the panel that the window's
// leftPanel names. The panel is built from its row of the table below, lives
// while a document is open, and follows win.doc itself: switching documents,
// closing the area and presentations keep it with its state.
// The window's state is reached by its id, as every panel reaches it.
// qmllint disable unqualified
Rectangle {
    id: side

    // The area's width with its divider line; only the handle changes it.
    property int panelWidth: Theme.panelWidth
    // Every panel in rail order. A row without a file has no panel yet: it
    // gets no rail button, and a leftPanel naming it shows the thumbnails.
    readonly property var panels: [
        {key: "thumbs", icon: "layout-grid", label: qsTr("페이지"), file: "ThumbnailPanel.qml"},
        {key: "outline", icon: "list-tree", label: qsTr("목차"), file: "OutlinePanel.qml"},
        {key: "favorites", icon: "star", label: qsTr("즐겨찾기"), file: "FavoritesPanel.qml"},
        {key: "search", icon: "search", label: qsTr("찾기"), file: "SearchPanel.qml"},
        {key: "comments", icon: "message-square", label: qsTr("주석"), file: "AnnotationPanel.qml"},
        {key: "attachments", icon: "paperclip", label: qsTr("첨부"), file: "AttachmentPanel.qml"},
        {key: "signatures", icon: "shield-check", label: qsTr("서명"), file: "SignaturePanel.qml"},
        {key: "compare", icon: "git-compare", label: qsTr("비교"), file: "ComparePanel.qml"},
        {key: "layers", icon: "layers", label: qsTr("레이어"), file: "LayersPanel.qml"}
    ]
    // Read when the panel is made and when another document becomes
    // current, never on a layer switch: the rail keeps still while the
    // user works in the layers panel.
    readonly property bool hasLayers: win.doc !== null && win.doc.layers.layers().length > 0
    // The layers button (the last row) only for a document with layers.
    readonly property var railPanels: panels.filter(row => row.file !== "" && (row.key !== "layers" || hasLayers))
    // The row whose panel shows: the thumbnails' for a key outside the
    // table or without a panel, so the header names what is shown.
    readonly property var shownRow: {
        const row = panels.find(candidate => candidate.key === win.leftPanel)
        return row !== undefined && row.file !== "" ? row : panels[0]
    }
    // The panel the host holds, null while no document is open.
    readonly property QtObject panel: host.item

    // Puts the keys into the search panel's field once the panel that a
    // change of key creates exists.
    function focusSearch() {
        Qt.callLater(() => { // qmllint disable type
            const shown = host.item
            if (shown && typeof shown.focusField === "function")
                shown.focusField()
        })
    }

    // A switch of panel finishes at once, a start's half-built one too.
    onShownRowChanged: host.startingUp = false

    implicitWidth: Theme.railWidth + (win.leftPanelOpen ? panelWidth : 0)
    color: Theme.surface
    clip: true

    Behavior on implicitWidth {
        NumberAnimation { duration: Theme.normal; easing.type: Easing.OutCubic }
    }

    component RailButton: AbstractButton {
        id: button

        required property var modelData
        readonly property string key: modelData.key
        readonly property bool active: win.leftPanelOpen && win.leftPanel === key

        width: 42
        height: 46
        padding: 0
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: modelData.label

        background: Rectangle {
            radius: 9
            color: button.active ? Theme.accentSoft : button.hovered ? Theme.hover : "transparent"
        }

        contentItem: Item {
            IconImage {
                x: (parent.width - width) / 2
                y: 6
                width: 18
                height: 18
                source: Theme.icon(button.modelData.icon)
                sourceSize.width: 18
                sourceSize.height: 18
                color: button.active ? Theme.accent : Theme.textSecondary
            }

            Text {
                x: (parent.width - width) / 2
                y: 6 + 18 + 3
                width: Theme.railWidth - 6
                text: button.modelData.label
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.fontFamily
                font.pixelSize: 10
                font.weight: button.active ? Font.Bold : Font.Medium
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                elide: Text.ElideRight
                color: button.active ? Theme.accent : Theme.textTertiary
            }
        }

        onClicked: {
            if (active) {
                win.leftPanelOpen = false
                return
            }
            win.leftPanel = key
            win.leftPanelOpen = true
            if (key === "search")
                side.focusSearch()
        }
    }

    Column {
        y: 10
        width: Theme.railWidth
        spacing: 4

        Repeater {
            model: side.railPanels

            delegate: RailButton {
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }

    Rectangle {
        x: Theme.railWidth
        width: 1
        height: parent.height
        visible: win.leftPanelOpen
        color: Theme.border
    }

    Item {
        id: area

        x: Theme.railWidth + 1
        width: side.panelWidth - 1
        height: parent.height
        visible: win.leftPanelOpen

        Text {
            id: header

            x: 16
            y: 14
            text: side.shownRow.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLg
            font.weight: Font.Bold
            color: Theme.text
        }

        IconButton {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: header.verticalCenter
            size: 28
            iconName: "panel-left-close"
            tip: qsTr("패널 닫기")
            shortcutText: "Ctrl+B"
            onClicked: win.leftPanelOpen = false
        }

        Loader {
            id: host

            // The panel a start with a file shows is built over the frames
            // after the first, so that the page shows first; every later
            // panel, and one chosen meanwhile, is built at once.
            property bool startingUp: true

            anchors.top: header.bottom
            anchors.topMargin: 10
            anchors.bottom: parent.bottom
            width: parent.width
            asynchronous: startingUp && !win.lazyReady
            source: win.doc !== null ? Qt.resolvedUrl(side.shownRow.file) : ""
            onLoaded: startingUp = false
        }
    }

    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 1
        color: Theme.border
    }

    // Invisible; it follows the width it sets, so the drag is measured in
    // screen coordinates.
    MouseArea {
        id: handle

        property real pressX: 0
        property int pressWidth: 0

        // The pointer at screen position globalX while held.
        function dragTo(globalX) {
            side.panelWidth = Math.trunc(Math.max(Math.min(pressWidth + globalX - pressX, 520), 200))
        }

        x: Theme.railWidth + side.panelWidth - width
        width: 6
        height: parent.height
        visible: win.leftPanelOpen
        cursorShape: Qt.SizeHorCursor
        onPressed: (mouse) => {
            pressX = mapToGlobal(mouse.x, mouse.y).x
            pressWidth = side.panelWidth
        }
        onPositionChanged: (mouse) => dragTo(mapToGlobal(mouse.x, mouse.y).x)
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Layouts
import Kestrel

// The frameless window's caption: logo, document tabs, open button, command
// search and theme button, with the window buttons pinned to the right edge.
// Every point no control claims is caption, so the window drags from there.
Rectangle {
    id: bar

    signal openRequested()
    signal paletteRequested()
    signal settingsRequested()

    implicitHeight: Theme.titleBarHeight
    color: Theme.bg

    // The button every window has in its caption's corner: never focused, its
    // look alone driven by the pointer or, for the maximize button, the frame.
    component WindowButton: AbstractButton {
        id: wb

        property string iconName
        property int iconSize: 16
        property bool closeButton: false
        property bool forceHover: false
        property bool forcePressed: false
        readonly property bool hot: hovered || forceHover
        // Held from the press to the release, also while the pointer is off
        // the button, as the system's caption buttons look.
        property bool held: false

        implicitWidth: 46
        implicitHeight: parent ? parent.height : 0
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        padding: 0
        down: held
        Accessible.role: Accessible.Button
        onPressed: held = true
        onReleased: held = false
        onCanceled: held = false

        background: Rectangle {
            color: wb.closeButton && wb.hot ? (wb.down ? "#C42B1C" : "#E81123")
                 : wb.down || wb.forcePressed ? Theme.pressed
                 : wb.hot ? Theme.hover
                 : "transparent"
        }

        contentItem: Item {
            IconImage {
                anchors.centerIn: parent
                source: wb.iconName !== "" ? Theme.icon(wb.iconName) : ""
                sourceSize.width: wb.iconSize
                sourceSize.height: wb.iconSize
                color: wb.closeButton && wb.hot ? "white" : Theme.text
            }
        }
    }

    Rectangle {
        property bool chromeCaption: true

        anchors.fill: parent
        color: "transparent"
    }

    RowLayout {
        id: row

        // The settings button with its right margin.
        readonly property int settingsSlot: 32 + 8
        readonly property int dragGap: 64
        // From the conditions, not the items' visible: a hidden bar keeps
        // its budget.
        readonly property bool hasBrand: App.count === 0
        readonly property bool hasSearchBox: bar.width >= 1000
        // More tabs than fit even at their least width (TabWidths' rule):
        // the strip then shows some, and a button lists them all.
        readonly property bool tabsOverflow: App.count * (tabWidths.minimum + tabs.spacing) - tabs.spacing > roomForTabs
        readonly property real tabsAvail: Math.max(0, roomForTabs - (tabsOverflow ? allTabsBtn.implicitWidth + 4 : 0))
        readonly property real roomForTabs: Math.max(0, width - 34
            - (hasBrand ? brand.implicitWidth + 16 : 0)
            - (addBtn.implicitWidth + 4)
            - (hasSearchBox ? 258 : 0)
            - (hasSearchBox ? 0 : searchBtn.implicitWidth)
            - themeBtn.implicitWidth
            - settingsSlot - 8 - dragGap)

        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: winButtons.left
        spacing: 0

        Item {
            property bool chromeCaption: true

            objectName: "logo"
            Layout.preferredWidth: 34
            Layout.fillHeight: true

            Image {
                anchors.centerIn: parent
                width: 26
                height: 26
                source: "qrc:/qt/qml/Kestrel/resources/logo.png"
                sourceSize.width: 52
                sourceSize.height: 52
                mipmap: true
                smooth: true
            }
        }

        Text {
            id: brand

            objectName: "brand"
            Layout.leftMargin: 4
            Layout.rightMargin: 12
            visible: row.hasBrand
            text: "Kestrel"
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
            font.bold: true
            color: Theme.text
        }

        ListView {
            id: tabs

            objectName: "tabStrip"

            // All tabs in view from the start while they fit; else whole
            // tabs only, the current one among them.
            function keepCurrentInView() {
                if (tabWidths.step === 0)
                    contentX = originX
                else if (currentIndex >= 0)
                    positionViewAtIndex(currentIndex, ListView.Contain)
            }

            Layout.topMargin: 6
            Layout.fillHeight: true
            Layout.preferredWidth: tabWidths.viewWidth
            Layout.maximumWidth: row.tabsAvail
            orientation: ListView.Horizontal
            spacing: 2
            interactive: false
            clip: true
            model: App.tabs
            currentIndex: App.currentIndex
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: 4000
            onCurrentIndexChanged: Qt.callLater(keepCurrentInView) // qmllint disable type
            onWidthChanged: Qt.callLater(keepCurrentInView) // qmllint disable type
            onContentWidthChanged: Qt.callLater(keepCurrentInView) // qmllint disable type

            SidewaysWheel {
                flickable: tabs
                step: tabWidths.step
            }

            TabWidths {
                id: tabWidths

                objectName: "tabWidths"
                model: App.tabs
                room: row.tabsAvail
                spacing: tabs.spacing
                // The tab's margins (10, 6), its icon (15), the spaces beside
                // its title (8, 8) and the close button's place (22).
                chrome: 69
                minimum: 110
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontMd
                font.weight: Font.DemiBold
            }

            delegate: Item {
                id: tab

                objectName: "tab"
                required property int index
                required property string name
                required property bool modified
                required property string path
                required property QtObject document
                readonly property bool active: index === App.currentIndex
                readonly property bool hovered: hover.hovered
                property real dragX: 0

                width: tabWidths.widths[index] ?? tabWidths.minimum // qmllint disable unqualified
                height: ListView.view ? ListView.view.height : 0
                z: drag.active ? 10 : 0
                opacity: drag.active ? 0.92 : 1
                transform: Translate { x: tab.dragX }
                Accessible.role: Accessible.PageTab
                Accessible.name: name
                Accessible.selected: active

                // Started by the drop itself: a behaviour keyed to the drag's
                // state would still see it active when the drop resets the
                // offset, and the tab would jump home.
                NumberAnimation {
                    id: glideHome

                    target: tab
                    property: "dragX"
                    to: 0
                    duration: Theme.normal
                    easing.type: Easing.OutCubic
                }

                Rectangle {
                    anchors.fill: parent
                    anchors.bottomMargin: -6
                    radius: 9
                    color: tab.active ? Theme.surface : tab.hovered ? Theme.hover : "transparent"

                    Behavior on color {
                        ColorAnimation { duration: Theme.fast }
                    }
                }

                Rectangle {
                    x: tab.width + 1 - width
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1
                    height: 16
                    color: Theme.border
                    visible: !tab.active && !tab.hovered && tab.index + 1 !== App.currentIndex
                             && tab.index < tabs.count - 1 // qmllint disable unqualified
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 6
                    spacing: 8

                    IconImage {
                        objectName: "tabIcon"
                        Layout.preferredWidth: 15
                        Layout.preferredHeight: 15
                        source: Theme.icon("file-text")
                        sourceSize.width: 15
                        sourceSize.height: 15
                        color: tab.active ? Theme.accent : Theme.textSecondary
                    }

                    PlainLabel {
                        objectName: "tabTitle"
                        Layout.fillWidth: true
                        text: tab.name
                        elide: Text.ElideMiddle
                        font.weight: tab.active ? Font.DemiBold : Font.Normal
                        color: tab.active ? Theme.text : Theme.textSecondary
                    }

                    Item {
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22

                        Rectangle {
                            objectName: "tabDot"
                            anchors.centerIn: parent
                            width: 8
                            height: 8
                            radius: 4
                            color: Theme.accent
                            visible: tab.modified && !closeBtn.visible
                        }

                        IconButton {
                            id: closeBtn

                            objectName: "tabClose"
                            anchors.fill: parent
                            size: 22
                            iconName: "x"
                            iconSize: 14
                            tip: qsTr("닫기")
                            shortcutText: "Ctrl+W"
                            visible: tab.hovered || (tab.active && !tab.modified)
                            onClicked: App.closeDocument(tab.index)
                        }
                    }
                }

                HoverHandler {
                    id: hover
                }

                TapHandler {
                    acceptedButtons: Qt.LeftButton
                    onPressedChanged: if (pressed) App.currentIndex = tab.index
                    onTapped: App.currentIndex = tab.index
                }

                TapHandler {
                    acceptedButtons: Qt.MiddleButton
                    onTapped: App.closeDocument(tab.index)
                }

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: (eventPoint) => {
                        App.currentIndex = tab.index
                        tabMenu.tabIndex = tab.index
                        tabMenu.tabPath = tab.path
                        tabMenu.tabDocument = tab.document
                        tabMenu.popup(tab, eventPoint.position.x, eventPoint.position.y)
                    }
                }

                DragHandler {
                    id: drag

                    target: null
                    acceptedButtons: Qt.LeftButton
                    yAxis.enabled: false
                    dragThreshold: 6
                    onTranslationChanged: if (active) tab.dragX = translation.x
                    onActiveChanged: {
                        if (active) {
                            glideHome.stop()
                            return
                        }
                        const from = tab.index
                        const to = tabWidths.dropIndex(from, tab.dragX) // qmllint disable unqualified
                        glideHome.start()
                        if (to !== from)
                            App.moveTab(from, to)
                    }
                }

                Loader {
                    active: hover.hovered
                    sourceComponent: AppToolTip {
                        parent: tab // qmllint disable unqualified
                        text: tab.path // qmllint disable unqualified
                        delay: 900
                        // A tab taken out of the strip has no window to show it in.
                        visible: tab.hovered && !closeBtn.hovered && tab.path !== "" && tab.Window.window !== null // qmllint disable unqualified
                    }
                }
            }
        }

        IconButton {
            id: allTabsBtn

            objectName: "allTabsButton"
            Layout.leftMargin: 4
            visible: row.tabsOverflow
            iconName: "chevron-down"
            tip: qsTr("모든 탭")
            onClicked: allTabsMenu.popup(allTabsBtn, 0, allTabsBtn.height + 4)

            AppMenu {
                id: allTabsMenu

                objectName: "allTabsMenu"

                Instantiator {
                    model: App.tabs

                    delegate: AppMenuItem {
                        required property int index
                        required property string name

                        text: name
                        checked: index === App.currentIndex
                        onTriggered: App.currentIndex = index
                    }

                    onObjectAdded: (index, object) => allTabsMenu.insertItem(index, object as AppMenuItem)
                    onObjectRemoved: (index, object) => allTabsMenu.removeItem(object as AppMenuItem)
                }
            }
        }

        IconButton {
            id: addBtn

            objectName: "openButton"
            Layout.leftMargin: 4
            iconName: "plus"
            tip: qsTr("파일 열기")
            shortcutText: "Ctrl+O"
            onClicked: bar.openRequested()
        }

        Item {
            property bool chromeCaption: true

            objectName: "captionGap"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: row.dragGap
        }

        Button {
            id: search

            objectName: "searchBox"
            Layout.preferredWidth: 250
            Layout.preferredHeight: 30
            Layout.rightMargin: 8
            visible: row.hasSearchBox
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            padding: 0
            Accessible.name: qsTr("기능 검색, 페이지 이동…")
            onClicked: bar.paletteRequested()

            background: Rectangle {
                radius: 8
                border.width: 1
                border.color: search.hovered ? Theme.borderStrong : Theme.border
                color: search.hovered ? Theme.surface : Theme.alpha(Theme.surface, Theme.dark ? 0.6 : 0.75)
            }

            // qmllint disable deferred-property-id
            contentItem: RowLayout {
                spacing: 8

                IconImage {
                    Layout.leftMargin: 10
                    Layout.preferredWidth: 15
                    Layout.preferredHeight: 15
                    source: Theme.icon("search")
                    sourceSize.width: 15
                    sourceSize.height: 15
                    color: Theme.textTertiary
                }

                Text {
                    Layout.fillWidth: true
                    text: qsTr("기능 검색, 페이지 이동…")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontSm
                    font.family: Theme.fontFamily
                    color: Theme.textTertiary
                }

                Rectangle {
                    Layout.rightMargin: 6
                    Layout.preferredWidth: keyCap.implicitWidth + 10
                    Layout.preferredHeight: 18
                    radius: 5
                    color: Theme.surfaceAlt
                    border.width: 1
                    border.color: Theme.border

                    Text {
                        id: keyCap

                        anchors.centerIn: parent
                        text: "Ctrl K"
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        font.family: Theme.fontFamily
                        font.weight: Font.DemiBold
                        color: Theme.textTertiary
                    }
                }
            }
        }

        IconButton {
            id: searchBtn

            objectName: "searchButton"
            visible: !row.hasSearchBox
            iconName: "search"
            tip: qsTr("기능 검색, 페이지 이동…")
            shortcutText: "Ctrl+K"
            onClicked: bar.paletteRequested()
        }

        IconButton {
            id: themeBtn

            objectName: "themeButton"
            // Names the theme a click switches to; a click never picks
            // "system", so the look stops following the desktop.
            iconName: Theme.dark ? "sun" : "moon"
            tip: Theme.dark ? qsTr("라이트 테마") : qsTr("다크 테마")
            onClicked: App.themeMode = Theme.dark ? "light" : "dark"
        }

        IconButton {
            objectName: "settingsButton"
            Layout.rightMargin: row.settingsSlot - 32
            iconName: "settings"
            tip: qsTr("설정")
            shortcutText: "Ctrl+,"
            onClicked: bar.settingsRequested()
        }
    }

    Row {
        id: winButtons

        objectName: "windowButtons"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        WindowButton {
            objectName: "minimizeButton"
            iconName: "minus"
            Accessible.name: qsTr("최소화")
            onClicked: Chrome.minimize()
        }

        WindowButton {
            property bool chromeMaxButton: true

            objectName: "maxButton"
            iconName: Chrome.maximized ? "copy" : "square"
            iconSize: Chrome.maximized ? 14 : 13
            forceHover: Chrome.maxButtonHovered
            forcePressed: Chrome.maxButtonPressed
            Accessible.name: Chrome.maximized ? qsTr("이전 크기로 복원") : qsTr("최대화")
            onClicked: Qt.callLater(Chrome.toggleMaximize) // qmllint disable type
        }

        WindowButton {
            objectName: "closeButton"
            closeButton: true
            iconName: "x"
            Accessible.name: qsTr("창 닫기")
            onClicked: Chrome.close()
        }
    }

    AppMenu {
        id: tabMenu

        objectName: "tabMenu"
        property int tabIndex: -1
        property string tabPath: ""
        // The row the menu acts on follows its document while the menu is
        // open: a tab opened or closed meanwhile must not redirect "닫기" to a
        // neighbour.
        property QtObject tabDocument: null

        function follow() {
            if (tabDocument)
                tabIndex = App.indexOfDocument(tabDocument)
        }

        Connections {
            target: App

            function onDocumentsChanged() {
                tabMenu.follow()
            }
        }

        // (qmllint 6.4 does not see the document's ids inside a component;
        // the engine does.)
        // qmllint disable unqualified
        entries: Component {
            MenuEntries {
                AppMenuItem {
                    text: qsTr("닫기")
                    iconName: "x"
                    shortcutText: "Ctrl+W"
                    onTriggered: { tabMenu.follow(); App.closeDocument(tabMenu.tabIndex) }
                }
                AppMenuItem {
                    text: qsTr("다른 탭 모두 닫기")
                    enabled: App.count > 1
                    onTriggered: { tabMenu.follow(); App.closeOthers(tabMenu.tabIndex) }
                }
                AppMenuItem {
                    text: qsTr("오른쪽 탭 모두 닫기")
                    enabled: tabMenu.tabIndex >= 0 && tabMenu.tabIndex < App.count - 1
                    onTriggered: { tabMenu.follow(); App.closeToRight(tabMenu.tabIndex) }
                }
                AppMenuItem {
                    text: qsTr("모든 탭 닫기")
                    onTriggered: App.closeAll()
                }

                AppMenuSeparator {}

                AppMenuItem {
                    text: qsTr("맨 앞으로 이동")
                    enabled: tabMenu.tabIndex > 0
                    onTriggered: { tabMenu.follow(); App.moveTab(tabMenu.tabIndex, 0) }
                }
                AppMenuItem {
                    text: qsTr("맨 뒤로 이동")
                    enabled: tabMenu.tabIndex >= 0 && tabMenu.tabIndex < App.count - 1
                    onTriggered: { tabMenu.follow(); App.moveTab(tabMenu.tabIndex, App.count - 1) }
                }

                AppMenuSeparator {}

                AppMenuItem {
                    text: qsTr("파일 경로 복사")
                    iconName: "copy"
                    enabled: tabMenu.tabPath !== ""
                    onTriggered: App.copyText(tabMenu.tabPath)
                }
                AppMenuItem {
                    text: qsTr("폴더에서 보기")
                    iconName: "external-link"
                    enabled: tabMenu.tabPath !== ""
                    onTriggered: App.showInFolder(tabMenu.tabPath)
                }
            }
        }
        // qmllint enable unqualified
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Layouts
import QtQuick.Shapes
import Kestrel

// The home screen while no document is open: greeting, the one-time palette
// tip and default-program prompt, the drop zone, the quick actions, the
// favourite pages and the recent files with previews of their first pages.
// Every name that comes from a file, a folder or a user is shown as plain
// text; only the fixed tip is styled.
Rectangle {
    id: home

    // The main window (mode, dialogs, the action armed for the next opened
    // document) and its command palette.
    property var host: null
    property var commandPalette: null
    // The action that runs on the next document to open. The window holds it:
    // this page is being unloaded when that document arrives.
    readonly property string pendingAction: host ? host.pendingAction : ""

    // The recent-files model (typed QObject in the controller's interface).
    readonly property var recent: App.recent
    // Maker line: the maker's web site; empty means no link.
    readonly property string makerUrl: ""

    signal openRequested()
    // The merge card: the window's chooser of files to merge.
    signal mergeRequested()

    // Arms the action, replacing any armed before, and asks for a file.
    function runAfterOpen(action) {
        host.pendingAction = action
        openRequested()
    }

    color: Theme.bg

    // One menu serves every recent-file card; the card fills in its file.
    AppMenu {
        id: recentMenu

        objectName: "recentMenu"

        property string path
        property bool pinned

        AppMenuItem {
            text: qsTr("열기")
            iconName: "folder-open"
            onTriggered: App.openPath(recentMenu.path)
        }
        AppMenuItem {
            text: recentMenu.pinned ? qsTr("고정 해제") : qsTr("맨 앞에 고정")
            iconName: recentMenu.pinned ? "pin-off" : "pin"
            onTriggered: home.recent.togglePin(recentMenu.path)
        }
        AppMenuItem {
            text: qsTr("폴더에서 보기")
            iconName: "external-link"
            onTriggered: App.showInFolder(recentMenu.path)
        }
        AppMenuItem {
            text: qsTr("목록에서 제거")
            iconName: "x"
            onTriggered: home.recent.remove(recentMenu.path)
        }
    }

    // A soft disc of the accent colour behind the top of the page, its
    // edge faded by the gradient instead of a blur pass.
    Shape {
        objectName: "glow"
        x: home.width / 2 - 450
        y: -620
        width: 900
        height: 900
        opacity: Theme.dark ? 0.10 : 0.07

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: 450
                centerY: 450
                centerRadius: 450
                focalX: 450
                focalY: 450
                GradientStop { position: 0; color: Theme.accent }
                GradientStop { position: 0.82; color: Theme.accent }
                GradientStop { position: 1; color: Theme.alpha(Theme.accent, 0) }
            }

            PathAngleArc {
                centerX: 450
                centerY: 450
                radiusX: 450
                radiusY: 450
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Flickable {
        id: scroller

        objectName: "startScroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height + 80
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: column

            objectName: "startColumn"
            width: Math.min(home.width - 64, 1080)
            x: (home.width - width) / 2
            y: 44
            spacing: 0

            PlainLabel {
                objectName: "greeting"
                Layout.fillWidth: true
                text: qsTr("안녕하세요, %1님").arg(App.userName)
                font.pixelSize: Theme.fontLg
                color: Theme.textSecondary
            }

            Text {
                Layout.topMargin: 4
                Layout.fillWidth: true
                text: qsTr("오늘은 어떤 문서를 다룰까요?")
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontXxl + 2
                font.bold: true
                font.letterSpacing: -0.5
                color: Theme.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }

            // ---- The palette tip, until closed for good
            Rectangle {
                id: tipCard

                objectName: "tipCard"
                property bool dismissed: App.setting("tipPaletteSeen", false)

                visible: !dismissed
                Layout.fillWidth: true
                Layout.topMargin: 18
                implicitHeight: 48
                radius: 12
                color: Theme.accentSofter
                border.width: 1
                border.color: Theme.alpha(Theme.accent, 0.25)

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 8
                    spacing: 10

                    IconImage {
                        source: Theme.icon("zap")
                        sourceSize.width: 16
                        sourceSize.height: 16
                        color: Theme.accent
                    }

                    // A fixed text of ours: styled, so the key shows in bold.
                    Text {
                        objectName: "tipText"
                        Layout.fillWidth: true
                        text: qsTr("팁: <b>Ctrl+K</b>를 누르고 하고 싶은 일을 쓰세요. \"회전\", \"다크\", \"ㅎㅈ\"처럼 초성만 써도 찾습니다.")
                        textFormat: Text.StyledText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontMd
                        color: Theme.text
                        elide: Text.ElideRight
                    }

                    SecondaryButton {
                        objectName: "tipTry"
                        implicitHeight: 30
                        text: qsTr("해 보기")
                        onClicked: home.commandPalette.openPalette("")
                    }

                    IconButton {
                        objectName: "tipClose"
                        iconName: "x"
                        size: 28
                        tip: qsTr("다시 보지 않기")
                        onClicked: {
                            tipCard.dismissed = true
                            App.setSetting("tipPaletteSeen", true)
                        }
                    }
                }
            }

            // ---- Open PDF files here by default? Until closed for good.
            Rectangle {
                id: defaultCard

                objectName: "defaultCard"
                property bool dismissed: App.setting("defaultAppPromptDismissed", false)

                visible: !dismissed && !App.defaultPdfApp
                Layout.fillWidth: true
                Layout.topMargin: 10
                implicitHeight: 48
                radius: 12
                color: Theme.surface
                border.width: 1
                border.color: Theme.border

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 8
                    spacing: 10

                    IconImage {
                        source: Theme.icon("badge-check")
                        sourceSize.width: 16
                        sourceSize.height: 16
                        color: Theme.accent
                    }

                    PlainLabel {
                        Layout.fillWidth: true
                        text: qsTr("PDF 파일을 두 번 클릭하면 Kestrel로 열리게 할까요?")
                    }

                    SecondaryButton {
                        objectName: "makeDefault"
                        implicitHeight: 30
                        text: qsTr("기본 프로그램으로 설정")
                        onClicked: App.makeDefaultPdfApp()
                    }

                    IconButton {
                        objectName: "defaultClose"
                        iconName: "x"
                        size: 28
                        tip: qsTr("다시 묻지 않기 (설정에서 언제든 바꿀 수 있습니다)")
                        onClicked: {
                            defaultCard.dismissed = true
                            App.setSetting("defaultAppPromptDismissed", true)
                        }
                    }
                }
            }

            // ---- Drop zone: a click opens; the window takes the drops
            AbstractButton {
                id: drop

                objectName: "dropZone"
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.preferredHeight: 128
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("PDF를 여기로 끌어다 놓거나 클릭해서 여세요")
                onClicked: home.openRequested()

                // The outline is named by its own parts only.
                // qmllint disable deferred-property-id
                background: Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: 18
                        color: drop.hovered ? Theme.accentSofter : Theme.surface

                        Behavior on color {
                            ColorAnimation { duration: Theme.normal }
                        }
                    }

                    Shape {
                        anchors.fill: parent

                        ShapePath {
                            id: outline

                            readonly property real w: drop.width - 1.5
                            readonly property real h: drop.height - 1.5

                            objectName: "dropOutline"
                            strokeWidth: 1.5
                            strokeColor: drop.hovered ? Theme.alpha(Theme.accent, 0.7) : Theme.borderStrong
                            strokeStyle: ShapePath.DashLine
                            dashPattern: [5, 4]
                            fillColor: "transparent"

                            // A rounded rectangle inset by half the stroke.
                            PathSvg {
                                path: {
                                    const r = 18, x = 0.75, y = 0.75, w = outline.w, h = outline.h
                                    return `M ${x + r} ${y} H ${x + w - r} A ${r} ${r} 0 0 1 ${x + w} ${y + r}`
                                         + ` V ${y + h - r} A ${r} ${r} 0 0 1 ${x + w - r} ${y + h}`
                                         + ` H ${x + r} A ${r} ${r} 0 0 1 ${x} ${y + h - r}`
                                         + ` V ${y + r} A ${r} ${r} 0 0 1 ${x + r} ${y} Z`
                                }
                            }
                        }
                    }
                }

                // qmllint enable deferred-property-id

                contentItem: RowLayout {
                    spacing: 22

                    Item { Layout.fillWidth: true }

                    Rectangle {
                        objectName: "folderTile"
                        implicitWidth: 64
                        implicitHeight: 64
                        radius: 20
                        scale: drop.hovered ? 1.05 : 1
                        gradient: Gradient {
                            GradientStop { position: 0; color: "#5B74FF" }
                            GradientStop { position: 1; color: "#3346E8" }
                        }

                        Behavior on scale {
                            NumberAnimation { duration: Theme.normal; easing.type: Easing.OutBack }
                        }

                        IconImage {
                            anchors.centerIn: parent
                            source: Theme.icon("folder-open")
                            sourceSize.width: 28
                            sourceSize.height: 28
                            color: "white"
                        }
                    }

                    ColumnLayout {
                        spacing: 6

                        PlainLabel {
                            text: qsTr("PDF를 여기로 끌어다 놓거나 클릭해서 여세요")
                            font.pixelSize: Theme.fontLg + 2
                            font.bold: true
                            elide: Text.ElideNone
                        }

                        PlainLabel {
                            text: qsTr("PDF · 1GB가 넘는 파일도 바로 열립니다")
                            color: Theme.textSecondary
                            elide: Text.ElideNone
                        }
                    }

                    PrimaryButton {
                        objectName: "openFile"
                        text: qsTr("파일 열기")
                        iconName: "folder-open"
                        onClicked: home.openRequested()
                    }

                    SecondaryButton {
                        objectName: "newDocument"
                        text: qsTr("새 문서")
                        iconName: "file-plus"
                        onClicked: home.host.newDocDialog.open()
                    }

                    Item { Layout.fillWidth: true }
                }
            }

            // ---- Quick actions
            SectionLabel {
                Layout.topMargin: 32
                text: qsTr("빠른 작업")
            }

            GridLayout {
                id: actionGrid

                objectName: "actionGrid"
                // The width of one card as a full row of them would have it.
                readonly property real cellWidth: (column.width - (columns - 1) * columnSpacing) / columns

                Layout.fillWidth: true
                Layout.topMargin: 12
                columnSpacing: 14
                rowSpacing: 14
                columns: column.width > 940 ? 5 : column.width > 620 ? 4 : 2

                QuickActionCard {
                    objectName: "actionEdit"
                    Layout.fillWidth: true
                    Layout.maximumWidth: actionGrid.cellWidth
                    text: qsTr("PDF 편집")
                    description: qsTr("글자를 클릭해 바로 고치기")
                    iconName: "file-pen-line"
                    tint: "#3D5AFE"
                    onClicked: home.runAfterOpen("edit")
                }

                // The cards that make new documents open their own choosers
                // and arm nothing.
                QuickActionCard {
                    objectName: "actionMerge"
                    Layout.fillWidth: true
                    Layout.maximumWidth: actionGrid.cellWidth
                    text: qsTr("파일 합치기")
                    description: qsTr("여러 PDF와 이미지를 하나로")
                    iconName: "files"
                    tint: "#7C3AED"
                    onClicked: home.mergeRequested()
                }

                QuickActionCard {
                    objectName: "actionSign"
                    Layout.fillWidth: true
                    Layout.maximumWidth: actionGrid.cellWidth
                    text: qsTr("서명하기")
                    description: qsTr("서명과 도장을 끌어다 넣기")
                    iconName: "signature"
                    tint: "#0EA5E9"
                    onClicked: home.runAfterOpen("sign")
                }

                QuickActionCard {
                    objectName: "actionCompress"
                    Layout.fillWidth: true
                    Layout.maximumWidth: actionGrid.cellWidth
                    text: qsTr("용량 줄이기")
                    description: qsTr("이미지를 다시 압축해 가볍게")
                    iconName: "archive"
                    tint: "#16A34A"
                    onClicked: home.runAfterOpen("compress")
                }

                QuickActionCard {
                    objectName: "actionPages"
                    Layout.fillWidth: true
                    Layout.maximumWidth: actionGrid.cellWidth
                    text: qsTr("페이지 정리")
                    description: qsTr("순서 바꾸기, 회전, 삭제")
                    iconName: "layout-grid"
                    tint: "#DB2777"
                    onClicked: home.runAfterOpen("pages")
                }

                QuickActionCard {
                    objectName: "actionProtect"
                    Layout.fillWidth: true
                    Layout.maximumWidth: actionGrid.cellWidth
                    text: qsTr("암호 설정")
                    description: qsTr("AES-256으로 안전하게")
                    iconName: "lock"
                    tint: "#475569"
                    onClicked: home.runAfterOpen("protect")
                }

                QuickActionCard {
                    objectName: "actionImages"
                    Layout.fillWidth: true
                    Layout.maximumWidth: actionGrid.cellWidth
                    text: qsTr("이미지 → PDF")
                    description: qsTr("사진·스캔을 A4 PDF로")
                    iconName: "image"
                    tint: "#0D9488"
                    onClicked: home.host.imagesToPdfDialog.open()
                }

                QuickActionCard {
                    objectName: "actionOffice"
                    Layout.fillWidth: true
                    Layout.maximumWidth: actionGrid.cellWidth
                    text: qsTr("Office·한글 → PDF")
                    description: qsTr("Word, Excel, HWP 변환")
                    iconName: "file-plus"
                    tint: "#C2410C"
                    onClicked: home.host.officeDialog.open()
                }
            }

            // ---- Favourite pages: the 12 added last
            SectionLabel {
                objectName: "favoritesLabel"
                visible: chips.model.length > 0
                Layout.topMargin: 36
                text: qsTr("즐겨찾기")
            }

            Flow {
                objectName: "favoriteChips"
                visible: chips.model.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 10
                spacing: 8

                Repeater {
                    id: chips

                    model: App.favorites ? App.favorites.slice(0, 12) : []

                    delegate: AbstractButton {
                        id: chip

                        required property var modelData
                        required property int index
                        property bool tipWanted: false

                        implicitHeight: 34
                        implicitWidth: Math.min(320, chipRow.implicitWidth + 24)
                        hoverEnabled: true
                        Accessible.role: Accessible.Button
                        Accessible.name: chip.modelData.name
                        onHoveredChanged: if (hovered) tipWanted = true
                        onClicked: App.openFavorite(chip.index)

                        background: Rectangle {
                            radius: 17
                            color: chip.hovered ? Theme.hover : Theme.surface
                            border.width: 1
                            border.color: Theme.border
                        }

                        // qmllint disable deferred-property-id
                        contentItem: Item {
                            RowLayout {
                                id: chipRow

                                anchors.centerIn: parent
                                spacing: 6

                                IconImage {
                                    source: Theme.icon("star-filled")
                                    sourceSize.width: 14
                                    sourceSize.height: 14
                                    color: "#F59E0B"
                                }

                                PlainLabel {
                                    objectName: "chipName"
                                    Layout.maximumWidth: 260
                                    text: chip.modelData.name
                                }
                            }
                        }

                        // qmllint enable deferred-property-id

                        ButtonToolTip {
                            objectName: "chipTip"
                            button: chip
                            active: chip.tipWanted
                            shown: chip.hovered
                            text: chip.modelData.path + "  ·  " + qsTr("%1쪽").arg(chip.modelData.page + 1)
                        }
                    }
                }
            }

            // ---- Recent files
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 36

                SectionLabel {
                    text: qsTr("최근 파일")
                }

                Item { Layout.fillWidth: true }

                SecondaryButton {
                    objectName: "clearRecent"
                    visible: home.recent.count > 0
                    flat: true
                    implicitHeight: 28
                    text: qsTr("목록 지우기")
                    onClicked: home.recent.clear()
                }
            }

            Rectangle {
                objectName: "recentEmpty"
                visible: home.recent.count === 0
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.preferredHeight: 120
                radius: Theme.radiusLg
                color: Theme.surface
                border.width: 1
                border.color: Theme.border

                Column {
                    anchors.centerIn: parent
                    spacing: 8

                    IconImage {
                        anchors.horizontalCenter: parent.horizontalCenter
                        source: Theme.icon("clock")
                        sourceSize.width: 24
                        sourceSize.height: 24
                        color: Theme.textTertiary
                    }

                    PlainLabel {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("최근에 연 파일이 여기에 표시됩니다")
                        color: Theme.textSecondary
                    }
                }
            }

            GridView {
                id: recentGrid

                objectName: "recentGrid"
                readonly property int cols: Math.max(2, Math.floor(width / 190))

                visible: home.recent.count > 0
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.preferredHeight: contentHeight
                interactive: false
                model: home.recent
                cellWidth: Math.floor(width / cols)
                cellHeight: cellWidth * 0.82 + 70

                delegate: AbstractButton {
                    id: card

                    required property string path
                    required property string name
                    required property string folder
                    required property string thumb
                    required property int lastPage
                    required property int pages
                    required property string opened
                    required property bool pinned
                    required property string fileSize
                    // Why the file cannot be opened (gone, unreadable), or empty.
                    required property string problem
                    property bool tipWanted: false

                    // The linter of Qt 6.4 does not see ids from a delegate.
                    // qmllint disable unqualified
                    width: recentGrid.cellWidth - 14
                    height: recentGrid.cellHeight - 14
                    // qmllint enable unqualified
                    hoverEnabled: true
                    padding: 0
                    Accessible.role: Accessible.Button
                    Accessible.name: name
                    Accessible.description: details.text
                    onHoveredChanged: if (hovered) tipWanted = true
                    onClicked: App.openPath(path)

                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: (point) => {
                            recentMenu.path = card.path
                            recentMenu.pinned = card.pinned
                            recentMenu.popup(card, point.position.x, point.position.y)
                        }
                    }

                    background: Rectangle {
                        radius: Theme.radiusLg
                        color: card.hovered ? Theme.surface : "transparent"
                        border.width: card.hovered ? 1 : 0
                        border.color: Theme.border

                        Behavior on color {
                            ColorAnimation { duration: Theme.fast }
                        }
                    }

                    // qmllint disable deferred-property-id
                    contentItem: ColumnLayout {
                        spacing: 0

                        Item {
                            Layout.fillWidth: true
                            Layout.leftMargin: 8
                            Layout.rightMargin: 8
                            Layout.topMargin: 8
                            Layout.preferredHeight: card.width * 0.82 - 16

                            SoftShadow {
                                anchors.fill: parent
                                radius: 6
                                blur: card.hovered ? 18 : 8
                                offset: Qt.vector2d(0, card.hovered ? 6 : 2)
                                color: Theme.shadow
                            }

                            Rectangle {
                                id: paper

                                objectName: "paper"
                                anchors.fill: parent
                                radius: 6
                                color: card.thumb !== "" ? "white" : Theme.surfaceAlt
                                border.width: 1
                                border.color: card.thumb !== "" ? "transparent" : Theme.border
                                clip: true

                                // Hidden icons load nothing: each one tints its
                                // own copy of the picture.
                                IconImage {
                                    objectName: "paperIcon"
                                    anchors.centerIn: parent
                                    visible: card.thumb === ""
                                    source: visible ? Theme.icon(card.problem !== "" ? "file-x" : "file-text") : ""
                                    sourceSize.width: 36
                                    sourceSize.height: 36
                                    color: card.problem !== "" ? Theme.danger : Theme.textTertiary
                                }

                                Image {
                                    objectName: "preview"
                                    anchors.fill: parent
                                    source: card.thumb
                                    fillMode: Image.PreserveAspectCrop
                                    horizontalAlignment: Image.AlignLeft
                                    verticalAlignment: Image.AlignTop
                                    asynchronous: true
                                    cache: false
                                }

                                Rectangle {
                                    objectName: "progressStrip"
                                    visible: card.pages > 1
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.bottom: parent.bottom
                                    height: 3
                                    color: Theme.alpha(Theme.accent, 0.15)

                                    Rectangle {
                                        objectName: "progress"
                                        height: parent.height
                                        width: parent.width * Math.min(1, (card.lastPage + 1) / Math.max(1, card.pages))
                                        color: Theme.accent
                                    }
                                }
                            }

                            Rectangle {
                                objectName: "pinBadge"
                                visible: card.pinned
                                anchors.top: parent.top
                                anchors.right: parent.right
                                anchors.margins: 8
                                width: 24
                                height: 24
                                radius: 12
                                color: Theme.accent

                                IconImage {
                                    anchors.centerIn: parent
                                    source: card.pinned ? Theme.icon("pin") : ""
                                    sourceSize.width: 12
                                    sourceSize.height: 12
                                    color: "white"
                                }
                            }
                        }

                        PlainLabel {
                            objectName: "cardName"
                            Layout.fillWidth: true
                            Layout.leftMargin: 10
                            Layout.rightMargin: 10
                            Layout.topMargin: 10
                            text: card.name
                            elide: Text.ElideMiddle
                            font.weight: Font.DemiBold
                        }

                        PlainLabel {
                            id: details

                            objectName: "cardDetails"
                            Layout.fillWidth: true
                            Layout.leftMargin: 10
                            Layout.rightMargin: 10
                            Layout.topMargin: 3
                            text: card.problem !== "" ? card.problem
                                  : card.opened + (card.pages > 0 ? " · " + qsTr("%n개 페이지", "", card.pages) : "")
                                    + " · " + card.fileSize
                            font.pixelSize: Theme.fontSm
                            color: card.problem !== "" ? Theme.danger : Theme.textTertiary
                        }

                        Item { Layout.fillHeight: true }
                    }

                    // qmllint enable deferred-property-id

                    // The folder tip, made on the first hover only.
                    Loader {
                        objectName: "folderTip"
                        active: card.tipWanted

                        // qmllint disable unqualified
                        sourceComponent: AppToolTip {
                            parent: card
                            visible: card.hovered
                            delay: 900
                            text: card.folder
                        }
                        // qmllint enable unqualified
                    }
                }
            }

            // ---- Maker line
            RowLayout {
                Layout.topMargin: 36
                Layout.alignment: Qt.AlignHCenter
                // In a narrow window the statement gives way; the column
                // never grows past the window for it.
                Layout.maximumWidth: column.width
                spacing: 0

                PlainLabel {
                    objectName: "statement"
                    Layout.fillWidth: true
                    text: qsTr("Kestrel %1 · 무료 · 광고와 추적 없음").arg(App.version) + " · " + qsTr("만든 사람") + " "
                    font.pixelSize: Theme.fontSm
                    color: Theme.textTertiary
                    elide: Text.ElideRight
                }

                PlainLabel {
                    id: makerLink

                    objectName: "makerLink"
                    readonly property bool live: home.makerUrl !== ""

                    text: qsTr("Kestrel 팀")
                    font.pixelSize: Theme.fontSm
                    font.underline: live && makerHover.hovered
                    color: live && makerHover.hovered ? Theme.accent : Theme.textSecondary
                    elide: Text.ElideNone

                    HoverHandler {
                        id: makerHover

                        enabled: makerLink.live
                        cursorShape: Qt.PointingHandCursor
                    }

                    TapHandler {
                        enabled: makerLink.live
                        onTapped: Qt.openUrlExternally(home.makerUrl)
                    }

                    AppToolTip {
                        visible: makerLink.live && makerHover.hovered
                        text: home.makerUrl.replace(/^[a-z]+:\/\//i, "").split("/")[0]
                    }
                }
            }
        }
    }
}

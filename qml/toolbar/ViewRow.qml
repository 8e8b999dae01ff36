import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// The View mode's row: pointer tools, zoom, page layout and the ways of
// looking at the document that leave the file alone.
ToolRow {
    id: row

    // qmllint disable unqualified
    // Reads App.favorites so that the check follows every change of the list.
    readonly property bool favorite: win.doc !== null && win.view !== null && App.favorites !== undefined
                                     && App.favoriteIndex(win.doc.filePath, win.view.currentPage) >= 0

    Tool {
        toolKey: "select"
        iconName: "mouse-pointer-2"
        text: qsTr("선택")
        shortcutText: "V"
    }

    Tool {
        toolKey: "hand"
        iconName: "hand"
        text: qsTr("이동")
        shortcutText: "H"
    }

    Sep {}

    IconButton {
        objectName: "zoomOutButton"
        iconName: "zoom-out"
        tip: qsTr("축소")
        shortcutText: "Ctrl+-"
        onClicked: if (win.view) win.view.zoomOut()
    }

    AbstractButton {
        id: zoomButton

        objectName: "zoomButton"
        // Wide enough for any percentage, so the row does not move while
        // zooming (the interface font has no tabular digits to ask for).
        implicitWidth: Math.max(64, Math.ceil(widest.advanceWidth) + 16)
        implicitHeight: 30
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        text: win.view ? Math.round(win.view.zoom * 100) + "%" : "\u2013"
        Accessible.role: Accessible.Button
        Accessible.name: text
        onClicked: zoomMenu.popup(zoomButton, 0, zoomButton.height + 4)

        TextMetrics {
            id: widest

            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
            font.weight: Font.DemiBold
            text: "0000%"
        }

        background: Rectangle {
            radius: 7
            color: zoomButton.hovered ? Theme.hover : Theme.surfaceAlt
            border.width: 1
            border.color: Theme.border
        }

        contentItem: Text {
            objectName: "zoomText"
            text: zoomButton.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
            font.weight: Font.DemiBold
            color: Theme.text
        }

        AppMenu {
            id: zoomMenu

            objectName: "zoomMenu"
            implicitWidth: 180

            Repeater {
                model: [0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0]

                AppMenuItem {
                    required property real modelData

                    objectName: "zoom" + Math.round(modelData * 100)
                    text: Math.round(modelData * 100) + "%"
                    onTriggered: if (win.view) win.view.zoomTo(modelData, true)
                }
            }

            AppMenuSeparator {}

            AppMenuItem {
                text: qsTr("너비에 맞추기")
                shortcutText: "Ctrl+0"
                onTriggered: if (win.view) win.view.zoomMode = 1
            }

            AppMenuItem {
                text: qsTr("페이지에 맞추기")
                shortcutText: "Ctrl+9"
                onTriggered: if (win.view) win.view.zoomMode = 2
            }
        }
    }

    IconButton {
        objectName: "zoomInButton"
        iconName: "zoom-in"
        tip: qsTr("확대")
        shortcutText: "Ctrl++"
        onClicked: if (win.view) win.view.zoomIn()
    }

    ToolButton2 {
        objectName: "fitWidthButton"
        iconName: "move-horizontal"
        text: qsTr("너비 맞춤")
        checked: win.view !== null && win.view.zoomMode === 1
        onClicked: if (win.view) win.view.zoomMode = 1
    }

    ToolButton2 {
        objectName: "fitPageButton"
        iconName: "expand"
        text: qsTr("쪽 맞춤")
        checked: win.view !== null && win.view.zoomMode === 2
        onClicked: if (win.view) win.view.zoomMode = 2
    }

    Sep {}

    ToolButton2 {
        objectName: "layout0Button"
        compact: true
        iconName: "scroll-text"
        tip: qsTr("연속 스크롤")
        checked: win.view !== null && win.view.layoutMode === 0
        onClicked: if (win.view) win.view.layoutMode = 0
    }

    ToolButton2 {
        objectName: "layout1Button"
        compact: true
        iconName: "file-text"
        tip: qsTr("한 쪽씩")
        checked: win.view !== null && win.view.layoutMode === 1
        onClicked: if (win.view) win.view.layoutMode = 1
    }

    ToolButton2 {
        objectName: "layout2Button"
        compact: true
        iconName: "columns-2"
        tip: qsTr("두 쪽 보기")
        checked: win.view !== null && win.view.layoutMode === 2
        onClicked: if (win.view) win.view.layoutMode = 2
    }

    ToolButton2 {
        objectName: "layout3Button"
        compact: true
        iconName: "book-open"
        tip: qsTr("책 보기 (표지 따로)")
        checked: win.view !== null && win.view.layoutMode === 3
        onClicked: if (win.view) win.view.layoutMode = 3
    }

    Sep {}

    ToolButton2 {
        objectName: "favoriteButton"
        compact: true
        iconName: row.favorite ? "star-filled" : "star"
        tip: row.favorite ? qsTr("이 쪽 즐겨찾기 해제") : qsTr("이 쪽을 즐겨찾기에 추가 (나중에 바로 열기)")
        shortcutText: "Ctrl+D"
        checked: row.favorite
        enabled: win.doc !== null && win.doc.filePath !== ""
        onClicked: win.toggleFavorite()
    }

    ToolButton2 {
        objectName: "nightButton"
        iconName: "moon"
        text: qsTr("야간 모드")
        shortcutText: "Ctrl+Shift+D"
        checked: win.darkPages
        onClicked: win.darkPages = !win.darkPages
    }

    ToolButton2 {
        objectName: "overprintButton"
        iconName: "printer-check"
        text: qsTr("인쇄 미리보기")
        tip: qsTr("인쇄 미리보기 (오버프린트): 인쇄소에서 찍힐 때처럼 겹쳐 찍기 설정을 반영해 봅니다. 보기만 바뀌고 파일은 그대로입니다.")
        enabled: win.doc !== null && win.doc.isPdf
        checked: win.doc !== null && win.doc.overprintPreview
        onClicked: if (win.doc) win.doc.overprintPreview = !win.doc.overprintPreview
    }

    ToolButton2 {
        objectName: "autoScrollButton"
        compact: true
        iconName: "chevrons-down"
        tip: qsTr("자동 스크롤")
        shortcutText: "Ctrl+Shift+A"
        checked: win.autoScrollSpeed > 0
        onClicked: win.toggleAutoScroll()
    }

    ToolButton2 {
        objectName: "presentButton"
        iconName: "maximize-2"
        text: qsTr("발표")
        shortcutText: "F5"
        onClicked: presentationMode.start()
    }

    Tool {
        objectName: "ocrAreaTool"
        toolKey: "ocrarea"
        compact: true
        iconName: "scan-text"
        tip: qsTr("영역 글자 인식: 이미지 속 글자를 드래그해 텍스트로 꺼냅니다")
    }

    ToolButton2 {
        objectName: "sideBySideButton"
        iconName: "columns-2"
        text: qsTr("나란히")
        tip: qsTr("다른 탭의 문서를 오른쪽에 나란히 봅니다")
        checked: win.sideDoc !== null
        onClicked: {
            if (win.sideDoc)
                win.sideDoc = null
            else
                win.openSideBySide()
        }
    }

    ToolButton2 {
        objectName: "readAloudButton"
        iconName: "languages"
        text: App.reader.active ? qsTr("읽기 멈춤") : qsTr("소리 내어 읽기")
        tip: qsTr("문장을 하나씩 읽고 읽는 곳을 표시합니다 (F9)")
        checked: App.reader.active
        onClicked: win.toggleReading()
    }
}

import QtQuick
import Kestrel

// The row of "pages" mode: turning, deleting, adding, copying, extracting,
// resizing, cropping and halving pages, and how they are numbered. Every command acts on the pages selected in
// the page grid, else on the page the view shows (the window's rule).
ToolRow {
    id: row

    // qmllint disable unqualified
    readonly property int selectedCount: win.pageSelection.length

    ToolButton2 {
        objectName: "rotateLeftButton"
        compact: true
        iconName: "rotate-ccw"
        tip: qsTr("왼쪽으로 회전")
        shortcutText: "Ctrl+Shift+R"
        onClicked: win.rotateSelected(-90)
    }

    ToolButton2 {
        objectName: "rotateRightButton"
        compact: true
        iconName: "rotate-cw"
        tip: qsTr("오른쪽으로 회전")
        shortcutText: "Ctrl+R"
        onClicked: win.rotateSelected(90)
    }

    ToolButton2 {
        objectName: "deletePagesButton"
        iconName: "trash"
        text: qsTr("삭제")
        onClicked: win.deleteSelected()
    }

    Sep {}

    ToolButton2 {
        objectName: "blankPageButton"
        iconName: "file-plus"
        text: qsTr("빈 페이지")
        onClicked: win.insertBlankAfterSelection()
    }

    ToolButton2 {
        objectName: "insertFileButton"
        iconName: "file-stack"
        text: qsTr("파일 삽입")
        onClicked: win.insertDialog.open()
    }

    ToolButton2 {
        objectName: "duplicatePagesButton"
        iconName: "copy-plus"
        text: qsTr("복제")
        tip: qsTr("선택한 페이지를 바로 뒤에 복사합니다")
        onClicked: win.duplicateSelected()
    }

    ToolButton2 {
        objectName: "reversePagesButton"
        compact: true
        iconName: "arrow-down-up"
        tip: qsTr("페이지 역순 정렬")
        onClicked: win.reverseAll()
    }

    ToolButton2 {
        objectName: "removeBlankPagesButton"
        compact: true
        iconName: "file-x"
        tip: qsTr("빈 페이지 자동 삭제")
        onClicked: win.removeBlankPages()
    }

    Sep {}

    ToolButton2 {
        objectName: "extractPagesButton"
        iconName: "file-output"
        text: qsTr("추출")
        onClicked: win.extractDialog.open()
    }

    ToolButton2 {
        objectName: "resizePagesButton"
        compact: true
        iconName: "expand"
        tip: qsTr("페이지 크기 통일 (A4 등)")
        onClicked: win.need(cleanupLoader).openResize()
    }

    ToolButton2 {
        id: cropButton

        objectName: "cropButton"
        iconName: "crop"
        text: qsTr("여백 자르기")
        onClicked: cropMenu.popup(cropButton, 0, cropButton.height + 4)
    }

    ToolButton2 {
        objectName: "pageLabelsButton"
        iconName: "list-ordered"
        text: qsTr("쪽 번호 체계")
        tip: qsTr("i, ii, 1, 2, A-1처럼 구간별 쪽 번호 모양을 정합니다")
        enabled: win.doc !== null && win.doc.isPdf
        onClicked: win.need(pageLabelsDialogLoader).openFor()
    }

    // Once the hint has gone and no page is selected, nothing would stand
    // after this separator.
    Sep {
        objectName: "selectionSep"

        readonly property bool dropsWhenSqueezed: !deselectButton.visible

        visible: !(dropsWhenSqueezed && row.squeeze)
    }

    Hint {
        objectName: "selectionHint"
        text: row.selectedCount > 0 ? qsTr("%n개 페이지 선택됨", "", row.selectedCount)
                                    : qsTr("페이지를 클릭해 선택 · Ctrl/Shift로 여러 개 · 끌어서 순서 변경")
    }

    SecondaryButton {
        id: deselectButton

        objectName: "deselectPagesButton"
        flat: true
        implicitHeight: 28
        text: qsTr("선택 해제")
        visible: row.selectedCount > 0
        onClicked: win.pageSelection = []
    }

    AppMenu {
        id: cropMenu

        objectName: "cropMenu"
        // Wide enough for the halving entries in full.
        implicitWidth: 272

        // The margins in points: 72 to the inch of 25.4 millimetres, with
        // two decimals at most.
        AppMenuItem {
            text: qsTr("여백 5mm 자르기")
            onTriggered: win.cropSelected(14.17)
        }

        AppMenuItem {
            text: qsTr("여백 10mm 자르기")
            onTriggered: win.cropSelected(28.35)
        }

        AppMenuItem {
            text: qsTr("여백 20mm 자르기")
            onTriggered: win.cropSelected(56.7)
        }

        AppMenuSeparator {}

        AppMenuItem {
            text: qsTr("좌우 반으로 나누기 (왼쪽 먼저)")
            iconName: "columns-2"
            onTriggered: win.splitSelectedInHalf(true, false)
        }

        AppMenuItem {
            text: qsTr("좌우 반으로 나누기 (오른쪽 먼저)")
            iconName: "columns-2"
            onTriggered: win.splitSelectedInHalf(true, true)
        }

        AppMenuItem {
            text: qsTr("위아래 반으로 나누기")
            iconName: "rows-2"
            onTriggered: win.splitSelectedInHalf(false, false)
        }
    }
}

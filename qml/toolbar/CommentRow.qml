import QtQuick
import Kestrel

// The comment tools: markup, pen, notes and text boxes, shapes, measuring
// and its scale, file attachments and the stamps, each placed on the page by the view.
ToolRow {
    id: row

    // qmllint disable unqualified

    // Turns stamp texts into pictures to place.
    property StampMaker stamps

    // The stamps offered, in menu order. Each is drawn in the language shown,
    // so the label is translated only when it is chosen.
    readonly property var stampKinds: [
        {label: QT_TR_NOOP("승인"), color: "#16A34A"},
        {label: QT_TR_NOOP("검토 완료"), color: "#3D5AFE"},
        {label: QT_TR_NOOP("반려"), color: "#DC2626"},
        {label: QT_TR_NOOP("기밀"), color: "#DC2626"},
        {label: QT_TR_NOOP("초안"), color: "#6B7280"},
        {label: QT_TR_NOOP("사본"), color: "#6B7280"},
        {label: QT_TR_NOOP("긴급"), color: "#EA580C"},
        {label: QT_TR_NOOP("완료"), color: "#16A34A"},
    ]

    Tool {
        toolKey: "select"
        iconName: "mouse-pointer-2"
        compact: true
        tip: qsTr("선택")
        shortcutText: "V"
    }

    Sep {}

    Tool {
        toolKey: "highlight"
        iconName: "highlighter"
        text: qsTr("형광펜")
        shortcutText: "U"
    }

    Tool {
        toolKey: "underline"
        iconName: "underline"
        compact: true
        tip: qsTr("밑줄")
    }

    Tool {
        toolKey: "strikeout"
        iconName: "strikethrough"
        compact: true
        tip: qsTr("취소선")
    }

    Tool {
        toolKey: "squiggly"
        iconName: "spell-check"
        compact: true
        tip: qsTr("물결 밑줄")
    }

    Sep {}

    Tool {
        toolKey: "ink"
        iconName: "pen-line"
        text: qsTr("펜")
        shortcutText: "P"
    }

    Sep {}

    Tool {
        toolKey: "note"
        iconName: "sticky-note"
        text: qsTr("메모")
        shortcutText: "N"
    }

    Tool {
        toolKey: "freetext"
        iconName: "message-square"
        text: qsTr("텍스트 상자")
    }

    Sep {}

    Tool {
        toolKey: "square"
        iconName: "square"
        compact: true
        tip: qsTr("사각형")
        shortcutText: "R"
    }

    Tool {
        toolKey: "circle"
        iconName: "circle"
        compact: true
        tip: qsTr("원")
    }

    Tool {
        toolKey: "line"
        iconName: "slash"
        compact: true
        tip: qsTr("선")
    }

    Tool {
        toolKey: "arrow"
        iconName: "arrow-up-right"
        compact: true
        tip: qsTr("화살표")
    }

    Tool {
        toolKey: "cloud"
        iconName: "cloud"
        compact: true
        tip: qsTr("구름 테두리 사각형")
    }

    // Lengths, areas and perimeters at the stored scale, labelled on the page.
    Tool {
        toolKey: "measure"
        iconName: "pencil-ruler"
        compact: true
        tip: qsTr("길이 측정")
    }

    Tool {
        toolKey: "area"
        iconName: "pentagon"
        compact: true
        tip: qsTr("면적 측정: 꼭짓점을 차례로 클릭하고 두 번 클릭해 끝냅니다")
    }

    Tool {
        toolKey: "perimeter"
        iconName: "spline"
        compact: true
        tip: qsTr("둘레 측정: 점을 차례로 클릭하고 두 번 클릭해 끝냅니다")
    }

    // Shown on while a scale other than actual size is set.
    ToolButton2 {
        objectName: "measureScaleButton"
        compact: true
        iconName: "ruler"
        tip: win.measureRatio !== "" ? qsTr("축척: %1").arg(win.measureRatio) : qsTr("측정 축척 설정 (예: 1 cm = 1 m)")
        checked: win.measureRatio !== ""
        onClicked: win.need(measureScaleDialogLoader).open()
    }

    // The page then asks for the file to put at the clicked spot.
    Tool {
        toolKey: "attach"
        iconName: "paperclip"
        compact: true
        tip: qsTr("파일 첨부")
    }

    Sep {}

    ToolButton2 {
        id: stampButton

        objectName: "stampButton"
        iconName: "stamp"
        text: qsTr("스탬프")
        onClicked: stampMenu.popup(stampButton, 0, stampButton.height + 4)

        AppMenu {
            id: stampMenu

            objectName: "stampMenu"

            Instantiator {
                model: row.stampKinds

                delegate: AppMenuItem {
                    required property var modelData

                    iconName: "stamp"
                    text: qsTr(modelData.label)
                    onTriggered: row.stamps.make(text, modelData.color, true)
                }

                onObjectAdded: (index, object) => stampMenu.insertItem(index, object as AppMenuItem)
                onObjectRemoved: (index, object) => stampMenu.removeItem(object as AppMenuItem)
            }
        }
    }
}

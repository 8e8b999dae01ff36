import QtQuick
import QtQuick.Layouts
import Kestrel

// The small bar over the text selected in the page view: copy, the three
// text marks, a redaction mark, replace throughout the document, find in the
// document, translate on the web and ask the assistant. It holds no state:
// it shows, hides and moves with the view's selection, and its buttons act
// on the view, the document and the window. Placed as a direct child of the page, whose
// coordinates are the view's.
Item {
    id: selBar

    // The bar reads the window it is placed in (`win`) by name, as the
    // page's other parts do.
    // qmllint disable unqualified

    property PdfView view: null
    property EditorDocument pdf: null

    // Only the selection's box and presence are watched: its text, taken
    // from up to 41 pages, is read in the click handlers alone.
    readonly property rect r: view ? view.selectionBounds : Qt.rect(0, 0, 0, 0)
    readonly property bool marksAllowed: pdf !== null && pdf.isPdf
    readonly property real areaWidth: parent ? parent.width : 0
    readonly property real areaHeight: parent ? parent.height : 0

    // The first units of text, never ending on the first half of a pair: a
    // lone half has no UTF-8 form to percent-encode.
    function head(text: string, units: int): string {
        if (text.length <= units)
            return text
        const last = text.charCodeAt(units - 1)
        return text.slice(0, last >= 0xD800 && last <= 0xDBFF ? units - 1 : units)
    }

    function copy() {
        if (view.copySelection())
            win.toast(qsTr("복사했습니다"))
    }

    function replace() {
        const dialog = win.need(replaceDialogLoader)
        if (dialog)
            dialog.openWith(view.selectedText)
    }

    function find() {
        win.leftPanelOpen = true
        win.leftPanel = "search"
        if (pdf)
            pdf.search.start(head(view.selectedText.trim(), 80))
    }

    function translate() {
        // An address stored empty counts as none.
        const address = String(App.setting("webTranslator", "")) || "https://papago.naver.com/"
        Qt.openUrlExternally(address + "?sk=auto&tk=ko&st=" + encodeURIComponent(head(view.selectedText, 2000)))
    }

    objectName: "selectionBar"
    visible: view !== null && view.visible && view.hasSelection && win.tool === "select" && r.width > 0
             && r.y > -20 && r.y < areaHeight
    x: Math.max(8, Math.min(areaWidth - width - 16, r.x + r.width / 2 - width / 2))
    y: r.y > 56 ? r.y - height - 10 : r.y + r.height + 10
    width: selRow.implicitWidth + 12
    height: 40
    opacity: visible ? 1 : 0

    Behavior on opacity {
        NumberAnimation { duration: Theme.fast }
    }

    SoftShadow {
        anchors.fill: selBg
        radius: selBg.radius
        blur: 18
        offset: Qt.vector2d(0, 4)
        color: Theme.shadow
    }

    Rectangle {
        id: selBg

        anchors.fill: parent
        radius: 11
        color: Theme.surfaceRaised
        border.width: 1
        border.color: Theme.border
    }

    // A press between the buttons stays with the bar: on the view below it
    // would start a new selection.
    MouseArea {
        anchors.fill: parent
    }

    RowLayout {
        id: selRow

        objectName: "selRow"

        anchors.centerIn: parent
        spacing: 1

        IconButton {
            objectName: "selCopy"
            iconName: "copy"
            tip: qsTr("복사")
            shortcutText: "Ctrl+C"
            onClicked: selBar.copy()
        }

        Divider {
            vertical: true
            implicitHeight: 18
            Layout.leftMargin: 3
            Layout.rightMargin: 3
        }

        IconButton {
            objectName: "selHighlight"
            iconName: "highlighter"
            tip: qsTr("형광펜")
            enabled: selBar.marksAllowed
            onClicked: selBar.view.markSelection("highlight", win.colorFor("highlight"))

            Rectangle {
                objectName: "selSwatch"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 5
                width: 12
                height: 3
                radius: 1.5
                color: win.highlightColor
            }
        }

        IconButton {
            objectName: "selUnderline"
            iconName: "underline"
            tip: qsTr("밑줄")
            enabled: selBar.marksAllowed
            onClicked: selBar.view.markSelection("underline", win.colorFor("underline"))
        }

        IconButton {
            objectName: "selStrikeout"
            iconName: "strikethrough"
            tip: qsTr("취소선")
            enabled: selBar.marksAllowed
            onClicked: selBar.view.markSelection("strikeout", win.colorFor("strikeout"))
        }

        Divider {
            vertical: true
            implicitHeight: 18
            Layout.leftMargin: 3
            Layout.rightMargin: 3
        }

        // The view says what it marked; the page shows that as a toast.
        IconButton {
            objectName: "selRedact"
            iconName: "eye-off"
            tip: qsTr("가리기 표시")
            enabled: selBar.marksAllowed
            onClicked: selBar.view.redactSelection()
        }

        // The dialog keeps the selection's first line as the find text.
        IconButton {
            objectName: "selReplace"
            iconName: "replace"
            tip: qsTr("이 글자를 문서 전체에서 바꾸기")
            enabled: selBar.marksAllowed
            onClicked: selBar.replace()
        }

        IconButton {
            objectName: "selFind"
            iconName: "search"
            tip: qsTr("이 문서에서 찾기")
            onClicked: selBar.find()
        }

        IconButton {
            objectName: "selTranslate"
            iconName: "languages"
            tip: qsTr("웹에서 번역")
            onClicked: selBar.translate()
        }

        Divider {
            vertical: true
            implicitHeight: 18
            Layout.leftMargin: 3
            Layout.rightMargin: 3
        }

        // The assistant explains, translates or sums up the selected text.
        IconButton {
            id: selAi

            objectName: "selAi"
            iconName: "sparkles"
            tip: qsTr("AI에게 묻기 (설명·번역·요약)")
            onClicked: selAiMenu.popup(selAi, 0, selAi.height + 4)

            AppMenu {
                id: selAiMenu

                objectName: "selAiMenu"

                AppMenuItem {
                    text: qsTr("쉽게 설명해 줘")
                    iconName: "sparkles"
                    onTriggered: win.aiSelection("sel_explain")
                }

                AppMenuItem {
                    text: qsTr("한국어로 번역")
                    iconName: "languages"
                    onTriggered: win.aiSelection("sel_translate", "Korean")
                }

                AppMenuItem {
                    text: qsTr("영어로 번역")
                    iconName: "languages"
                    onTriggered: win.aiSelection("sel_translate", "English")
                }

                AppMenuItem {
                    text: qsTr("짧게 요약")
                    iconName: "list-checks"
                    onTriggered: win.aiSelection("sel_summary")
                }
            }
        }
    }
}

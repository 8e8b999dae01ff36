import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The small bar beside the view's selected annotation: its kind, two turn
// buttons for a picture that turns or colour swatches for anything else,
// the text box on the words of a note or text box, and delete. It holds no
// state: what it shows comes from the view's selection, what it changes
// goes through the view. Its parent is the page the view fills, so the
// view's coordinates are its parent's.
Item {
    id: bar

    property PdfView view: null
    // The page's text box: the bar hides while it is open, and opens it on
    // the annotation's contents.
    property InlineTextEditor editor: null

    readonly property var annot: view ? view.selectedAnnot : ({})
    readonly property rect r: view ? view.selectedAnnotBounds : Qt.rect(0, 0, 0, 0)
    readonly property bool turnable: annot.rotatable === true
    // Kept apart from the map, which the view replaces after every edit: the
    // swatches are made again only when the kind of palette changes.
    readonly property bool markup: annot.isMarkup === true
    // The width of the page that no panel covers.
    readonly property real pageWidth: (parent ? parent.width : 0) - (view ? view.coveredRight : 0)
    readonly property real pageHeight: parent ? parent.height : 0

    // Screen readers hear a name, not a colour value; a colour missing here
    // is read out as its value.
    readonly property var colorNames: ({
        "#FFD60A": qsTr("노랑"),
        "#7CF08A": qsTr("연두"),
        "#6FD3FF": qsTr("하늘색"),
        "#FF8FB1": qsTr("분홍"),
        "#16181D": qsTr("검정"),
        "#3D5AFE": qsTr("파랑"),
        "#DC2626": qsTr("빨강"),
        "#16A34A": qsTr("초록"),
        "#F59E0B": qsTr("주황")
    })

    objectName: "annotationBar"
    visible: view !== null && view.visible && annot.id !== undefined && r.width > 0
             && !(editor && editor.visible)
    width: annotRow.implicitWidth + 12
    height: 40
    // Centred on the annotation, then kept inside the page; the left limit
    // wins on a page too narrow for both.
    x: Math.max(8, Math.min(pageWidth - width - 16, r.x + r.width / 2 - width / 2))
    // A turnable picture has its turn handle above it: the bar goes below,
    // or well above the handle when it would not end inside the page.
    y: turnable ? (r.y + r.height + 14 + height < pageHeight ? r.y + r.height + 14 : r.y - height - 48)
                : (r.y > 56 ? r.y - height - 12 : r.y + r.height + 12)

    Accessible.role: Accessible.ToolBar
    Accessible.name: label.text

    SoftShadow {
        anchors.fill: annotBg
        radius: annotBg.radius
        blur: 18
        offset: Qt.vector2d(0, 4)
        color: Theme.shadow
    }

    Rectangle {
        id: annotBg

        anchors.fill: parent
        radius: 11
        color: Theme.surfaceRaised
        border.width: 1
        border.color: Theme.border
    }

    RowLayout {
        id: annotRow

        anchors.centerIn: parent
        spacing: 1

        // The type's name from the program, not words from the document;
        // shown plain all the same.
        PlainLabel {
            id: label

            objectName: "annotLabel"
            Layout.leftMargin: 8
            Layout.rightMargin: 4
            text: bar.annot.label !== undefined ? String(bar.annot.label) : ""
            font.pixelSize: Theme.fontSm
            font.weight: Font.DemiBold
            color: Theme.textSecondary
            elide: Text.ElideNone
        }

        IconButton {
            objectName: "annotTurnLeft"
            visible: bar.turnable
            iconName: "rotate-ccw"
            tip: qsTr("왼쪽으로 15° (Shift+[ · [는 1°)")
            onClicked: bar.view.rotateSelectedAnnot(-15)
        }

        IconButton {
            objectName: "annotTurnRight"
            visible: bar.turnable
            iconName: "rotate-cw"
            tip: qsTr("오른쪽으로 15° (Shift+] · ]는 1°)")
            onClicked: bar.view.rotateSelectedAnnot(15)
        }

        Repeater {
            model: bar.turnable ? [] : bar.markup ? Theme.highlightColors.slice(0, 4) : Theme.inkColors.slice(0, 5)

            // Never takes the focus, so the view keeps its keys.
            delegate: AbstractButton {
                id: swatch

                // qmllint disable unqualified
                // (qmllint 6.4 does not see the file's ids inside a delegate;
                // the engine does.)

                required property var modelData

                objectName: "annotSwatch"
                implicitWidth: 26
                implicitHeight: 26
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                background: null
                Accessible.role: Accessible.Button
                Accessible.name: bar.colorNames[String(modelData).toUpperCase()] ?? String(modelData)
                onClicked: bar.view.setSelectedAnnotProperty("color", modelData)

                contentItem: Item {
                    Rectangle {
                        anchors.centerIn: parent
                        width: swatch.hovered ? 18 : 16
                        height: width
                        radius: width / 2
                        color: swatch.modelData
                        border.width: 1
                        border.color: Theme.alpha(Theme.text, 0.15)
                    }
                }
                // qmllint enable unqualified
            }
        }

        Divider {
            objectName: "annotDivider"
            vertical: true
            implicitHeight: 18
            Layout.leftMargin: 3
            Layout.rightMargin: 3
        }

        IconButton {
            objectName: "annotEdit"
            visible: bar.annot.type === "note" || bar.annot.type === "freetext"
            iconName: "pencil"
            tip: qsTr("내용 편집")
            onClicked: {
                const a = bar.view.selectedAnnot
                bar.editor.begin("annotcontents-external", a.contents !== undefined ? String(a.contents) : "", 14,
                                 Theme.text, true, false)
            }
        }

        IconButton {
            objectName: "annotDelete"
            iconName: "trash"
            tip: qsTr("삭제")
            danger: true
            shortcutText: "Delete"
            onClicked: bar.view.deleteSelectedAnnot()
        }
    }
}

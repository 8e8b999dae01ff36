import QtQuick
import Kestrel

// The column over the document area's right edge that styles one of three
// things: the annotation selected in the page view (each change written at
// once as one undoable edit), the text being typed on the page (live, while
// its box stays open), or else the active tool's remembered style. It keeps no
// state of its own: everything is a binding over the page view and the
// window, so the mode follows every change of selection, input or tool.
Rectangle {
    id: panel

    // The panel reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    readonly property var inputKinds: ["addtext", "freetext", "edittext", "editblock"]
    readonly property var markupKeys: ["highlight", "underline", "strikeout", "squiggly"]
    readonly property var shapeKeys: ["square", "circle", "line", "arrow", "cloud"]
    readonly property var textKeys: ["freetext", "addtext", "edittext"]

    readonly property var annot: win.view ? win.view.selectedAnnot : ({})
    readonly property bool hasAnnot: annot.id !== undefined
    readonly property string editKind: win.view ? win.view.inputKind : ""
    readonly property bool styling: !hasAnnot && inputKinds.indexOf(editKind) >= 0
    readonly property bool toolMode: !hasAnnot && !styling
    readonly property bool shouldShow: hasAnnot || styling || win.toolHasStyle(win.tool) || win.tool === "edittext"
    readonly property string toolKey: hasAnnot ? String(annot.type || "")
                                    : styling ? (editKind === "editblock" ? "edittext" : editKind)
                                    : win.tool
    // The inline text editor keeps its box open while either holds (the
    // list of either font box, set by the body).
    property bool popupOpen: false
    readonly property bool pointerInside: hover.hovered
    readonly property var toolNames: ({
        "highlight": qsTr("형광펜"),
        "underline": qsTr("밑줄"),
        "strikeout": qsTr("취소선"),
        "squiggly": qsTr("물결 밑줄"),
        "ink": qsTr("펜"),
        "square": qsTr("사각형"),
        "circle": qsTr("원"),
        "line": qsTr("선"),
        "arrow": qsTr("화살표"),
        "freetext": qsTr("텍스트 상자"),
        "addtext": qsTr("텍스트 추가"),
        "edittext": qsTr("텍스트 편집"),
        "note": qsTr("메모"),
        "cloud": qsTr("구름 테두리"),
        "area": qsTr("면적 측정"),
        "perimeter": qsTr("둘레 측정")
    })
    readonly property bool isMarkup: markupKeys.indexOf(toolKey) >= 0
    readonly property bool isShape: shapeKeys.indexOf(toolKey) >= 0
    readonly property bool richText: hasAnnot && annot.type === "freetext"
    readonly property bool isText: textKeys.indexOf(toolKey) >= 0
    // The edit-text tool has nothing to style before a line is picked.
    readonly property bool hasStyle: hasAnnot || styling || toolKey !== "edittext"
    // New text, whose style is also kept for the next one.
    readonly property bool newText: styling && (editKind === "addtext" || editKind === "freetext")
    readonly property color curColor: hasAnnot ? (annot.color !== undefined ? annot.color : "black")
                                    : styling ? win.view.inputColor
                                    : win.colorFor(win.tool)
    readonly property real curSize: hasAnnot ? (annot.fontSize > 0 ? annot.fontSize : 12)
                                  : styling ? win.view.inputFontSize
                                  : win.textSize

    // In annotation mode, one named property of the selected annotation.
    function setText(name, value) {
        if (hasAnnot)
            edit(name, value)
    }

    function setColor(c) {
        if (hasAnnot) {
            edit("color", c)
            return
        }
        if (styling)
            win.view.inputColor = c
        // Text being rewritten takes the colour alone; new text also
        // becomes the remembered text colour.
        if (!styling || newText)
            win.setColorFor(styling ? editKind : win.tool, c)
    }

    // Half points, halves upward, 4 to 200.
    function setSize(v) {
        const size = Math.max(4, Math.min(200, Math.floor(v * 2 + 0.5) / 2))
        if (hasAnnot) {
            edit("fontSize", size)
            return
        }
        if (styling)
            win.view.inputFontSize = size
        if (!styling || newText)
            win.textSize = size
    }

    // One edit of the selected annotation; the view reads it back, so a
    // refused value shows the stored one again. A failure is told.
    function edit(name, value) {
        if (win.view && !win.view.setSelectedAnnotProperty(name, value))
            reportFailure()
    }

    function reportFailure() {
        const reason = win.doc ? win.doc.lastError() : ""
        if (reason !== "")
            win.toast(reason)
    }

    implicitWidth: Theme.propertiesWidth
    color: Theme.surface

    HoverHandler {
        id: hover
    }

    // The panel lies over the pages: presses, the wheel and hovering over
    // its empty parts stop here instead of reaching the page beneath.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }

    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: 1
        color: Theme.border
    }

    // The sections, hidden until a tool or a selection shows the panel,
    // cost the window's start some 20 ms of the GUI thread: they are built
    // in the background after the first frame, or at once should the panel
    // show before.
    Loader {
        objectName: "propertiesBody"
        anchors.fill: parent
        anchors.leftMargin: 1
        active: win.lazyReady || panel.visible
        asynchronous: !panel.visible
        sourceComponent: body
    }

    Component {
        id: body

        Flickable {
            id: flick

            // The panel under a name of its own: inside the sections "panel"
            // is their own property.
            readonly property var owner: panel

            objectName: "propertiesFlick"
            clip: true
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: column.height + 32

            Column {
                id: column

                x: 18
                y: 16
                width: flick.width - 36
                spacing: 14

                PanelHeader { panel: flick.owner; width: parent.width }

                // Document text: shown as written.
                Text {
                    objectName: "propertiesAuthor"
                    width: parent.width
                    visible: panel.hasAnnot && String(panel.annot.author || "") !== ""
                    text: qsTr("작성자: ") + String(panel.annot.author || "")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontSm
                    font.family: Theme.fontFamily
                    color: Theme.textTertiary
                }

                PanelRotationSection { panel: flick.owner; width: parent.width }
                PanelColorSection { panel: flick.owner; width: parent.width }
                PanelFillSection { panel: flick.owner; width: parent.width }
                PanelThicknessSection { panel: flick.owner; width: parent.width; previewOpacity: opacitySection.value }
                PanelOpacitySection { id: opacitySection; panel: flick.owner; width: parent.width }
                PanelTextSizeSection { id: textSize; panel: flick.owner; width: parent.width }
                PanelTextBoxSection { id: textBox; panel: flick.owner; width: parent.width }
                Binding { target: flick.owner; property: "popupOpen"; value: textSize.popupOpen || textBox.popupOpen }
                PanelCloudSwitch { panel: flick.owner; width: parent.width }
                PanelMeasureSection { panel: flick.owner; width: parent.width }
                PanelContentsSection { panel: flick.owner; width: parent.width }
                PanelActions { panel: flick.owner; width: parent.width }
                PanelHint { panel: flick.owner; width: parent.width }
            }
        }
    }
}

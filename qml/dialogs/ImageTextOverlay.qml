import QtQuick
import Kestrel

// The image-text edit drawn on the page while its dialog is open: the old
// words covered, the new ones where and as the document will write them,
// the frame that drags them, and the eyedropper that takes a colour from the
// page. Ordinary items over the page view: nothing is written and no page is
// rendered again while the user types, drags or restyles.
Item {
    id: layer

    // The dialog whose state is drawn (and whose dx, dy, ink, paper,
    // blendFill, picking and hoverColor the layer sets).
    property var dialog: null
    readonly property PdfView view: dialog && dialog.visible && dialog.view ? dialog.view : null
    // The old words' box in view pixels, followed through every scroll and
    // zoom step, and view pixels per point.
    readonly property rect vr: {
        if (!view || !dialog)
            return Qt.rect(0, 0, 0, 0)
        void [view.contentX, view.contentY, view.zoom, view.width, view.contentWidth]
        return view.pageRectToView(dialog.pageNo, dialog.box)
    }
    readonly property real k: dialog && dialog.box.width > 0 ? vr.width / dialog.box.width : 1
    // The words' size in view pixels, drawn at the whole pixel size next to
    // it (Qt's fonts come in whole pixels) and scaled by fit to the exact
    // size the page will have: otherwise a line grows by up to a pixel per em.
    readonly property real textPixels: Math.max(1, (dialog ? dialog.fontSize : 12) * k)
    readonly property int pixelSize: Math.max(1, Math.round(textPixels))
    readonly property real fit: textPixels / pixelSize
    readonly property bool blurred: dialog !== null && dialog.blur > 0.05
    readonly property string family: !dialog ? "" : dialog.lightFace ? ImageTextFonts.family("malgun-light")
                                                  : dialog.fontBox.families[dialog.fontBox.currentIndex] ?? ""
    // The weight's stroke in pixels, from the inputs: the stroke item has one
    // change signal for all its properties, so reading its width back here
    // would run this binding again.
    // Pixels per point of softened words as the document draws them: 4, less
    // where the area would pass about 12 million pixels.
    readonly property real outputScale: {
        if (!dialog)
            return 4
        const c = dialog.coverRect
        const s = dialog.fontSize
        const b = 3 * dialog.blur
        const area = (c.width + 0.6 * s + 2 * b) * (c.height + 0.3 * s + 2 * b)
        return Math.min(4, Math.sqrt(12000000 / Math.max(area, 1)))
    }
    readonly property real stroke: !dialog ? 0 : (dialog.erode > 0 ? 2 * dialog.erode : dialog.fakeBold) * k
    readonly property alias previewText: previewText
    readonly property alias moveFrame: moveFrame
    readonly property alias dragArea: dragArea
    readonly property alias dropper: dropper

    parent: view
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    z: 50
    clip: true

    Item {
        objectName: "previewGroup"
        anchors.fill: parent
        visible: layer.dialog !== null && layer.dialog.livePreview.checked && layer.dialog.picking === ""

        Rectangle {
            readonly property real pad: layer.dialog ? layer.dialog.fontSize * 0.12 * layer.k : 0

            objectName: "cover"
            x: layer.vr.x - pad
            y: layer.vr.y - pad
            width: layer.vr.width + 2 * pad
            height: layer.vr.height + 2 * pad
            color: layer.dialog ? layer.dialog.paper : "white"

            Image {
                objectName: "blendImage"
                anchors.fill: parent
                visible: layer.dialog !== null && layer.dialog.blendFill && layer.dialog.blendUrl !== ""
                source: layer.dialog && layer.dialog.blendFill ? layer.dialog.blendUrl : ""
                fillMode: Image.Stretch
                smooth: true
            }
        }

        Text {
            id: previewText

            // Unstretched, unfitted pixels from one baseline to the next.
            readonly property real lineStep: layer.dialog ? layer.dialog.lineHeightNow() * layer.k / layer.fit : 0
            // Horizontal and vertical factors that take the drawn text to the page.
            readonly property real scaleX: (layer.dialog ? layer.dialog.hScale : 1) * layer.fit

            objectName: "previewText"
            x: layer.vr.x + (layer.dialog ? layer.dialog.dx : 0) * layer.k
            // The first baseline 0.84 em below the box's top, as written.
            y: layer.vr.y + (layer.dialog ? 0.84 * layer.dialog.fontSize + layer.dialog.dy : 0) * layer.k
               - baselineOffset * layer.fit
            width: layer.dialog ? layer.vr.width / scaleX : 0
            visible: !layer.blurred
            text: layer.dialog ? layer.dialog.liveText : ""
            textFormat: Text.PlainText
            renderType: Text.QtRendering
            color: layer.dialog ? layer.dialog.ink : "black"
            opacity: layer.dialog ? layer.dialog.opacityValue : 1
            horizontalAlignment: !layer.dialog ? Text.AlignLeft : layer.dialog.align === 1 ? Text.AlignHCenter
                                 : layer.dialog.align === 2 ? Text.AlignRight : Text.AlignLeft
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.max(1, lineStep)
            font.family: layer.family
            font.pixelSize: layer.pixelSize
            // Unhinted and unkerned, as the document places the glyphs.
            font.hintingPreference: Font.PreferNoHinting
            font.kerning: false
            font.weight: !layer.dialog ? Font.Normal : layer.dialog.lightFace ? Font.Light
                         : layer.dialog.boldFace ? Font.Bold : Font.Normal
            font.italic: layer.dialog ? layer.dialog.italic : false
            font.underline: layer.dialog ? layer.dialog.underline : false
            font.letterSpacing: layer.dialog ? layer.dialog.letterSpacing * layer.k / scaleX : 0
            transform: Scale {
                xScale: previewText.scaleX
                yScale: layer.fit
            }
        }

        StrokedText {
            id: weightStrokes

            readonly property real pad: Math.ceil(layer.stroke / layer.fit) + 2

            objectName: "previewWeight"
            x: previewText.x - pad
            y: previewText.y - pad
            width: previewText.width + 2 * pad
            height: previewText.height + 2 * pad
            visible: layer.stroke > 0.05 && !layer.blurred
            inset: pad
            text: previewText.text
            font: previewText.font
            alignment: layer.dialog ? layer.dialog.align : 0
            firstBaseline: previewText.baselineOffset
            lineStep: previewText.lineStep
            color: layer.dialog && layer.dialog.erode > 0 ? layer.dialog.paper : previewText.color
            opacity: layer.dialog && layer.dialog.erode > 0 ? 1 : previewText.opacity
            // Drawn before the fitting scale, so that it ends as wide as the stroke.
            strokeWidth: layer.stroke / layer.fit
            transform: Scale {
                origin.x: weightStrokes.pad
                origin.y: weightStrokes.pad
                xScale: previewText.scaleX
                yScale: layer.fit
            }
        }

        // Softened words are drawn as the document writes them: a weight of
        // the font rather than strokes, stretched, then blurred.
        BlurredText {
            readonly property real pad: Math.ceil((layer.dialog ? 3 * layer.dialog.blur : 0) * layer.k) + 4

            objectName: "previewBlur"
            x: previewText.x - pad
            y: previewText.y - pad
            width: layer.vr.width + 2 * pad
            height: previewText.height * layer.fit + 2 * pad
            visible: layer.blurred
            inset: pad
            text: previewText.text
            font: Qt.font({
                family: layer.family,
                pixelSize: layer.pixelSize,
                weight: Math.max(100, Math.min(900, (layer.dialog ? layer.dialog.weight : 40) * 8 + 100)),
                italic: layer.dialog ? layer.dialog.italic : false,
                underline: layer.dialog ? layer.dialog.underline : false,
                letterSpacing: layer.dialog ? layer.dialog.letterSpacing * layer.k / layer.dialog.hScale : 0,
                hintingPreference: Font.PreferNoHinting
            })
            color: previewText.color
            opacity: previewText.opacity
            alignment: layer.dialog ? layer.dialog.align : 0
            layoutWidth: layer.dialog ? layer.vr.width / layer.dialog.hScale : 0
            hScale: layer.dialog ? layer.dialog.hScale : 1
            firstBaseline: previewText.baselineOffset * layer.fit
            lineStep: previewText.lineStep * layer.fit
            sigma: (layer.dialog ? layer.dialog.blur : 0) * layer.k
            renderScale: layer.outputScale / layer.k
            renderPixelSize: Math.max(1, Math.round((layer.dialog ? layer.dialog.fontSize : 12) * layer.outputScale))
        }

        Rectangle {
            id: moveFrame

            readonly property real share: !layer.dialog ? 0 : layer.dialog.align === 1 ? 0.5
                                          : layer.dialog.align === 2 ? 1 : 0
            readonly property real scaleX: previewText.scaleX
            readonly property real textLeft: previewText.x + (previewText.width - previewText.contentWidth) * share
                                             * scaleX
            readonly property real leftEdge: Math.min(layer.vr.x, textLeft) - 4
            readonly property real topEdge: Math.min(layer.vr.y, previewText.y) - 4
            readonly property real rightEdge: Math.max(layer.vr.x + layer.vr.width,
                                                       textLeft + previewText.contentWidth * scaleX) + 4
            readonly property real bottomEdge: Math.max(layer.vr.y + layer.vr.height,
                                                        previewText.y + previewText.contentHeight * layer.fit) + 4
            readonly property bool lit: dragArea.containsMouse || dragArea.pressed

            objectName: "moveFrame"
            x: leftEdge
            y: topEdge
            width: rightEdge - leftEdge
            height: bottomEdge - topEdge
            radius: 3
            color: lit ? Theme.alpha(Theme.accent, 0.06) : "transparent"
            border.width: 1.5
            border.color: lit ? Theme.accent : Theme.alpha(Theme.accent, 0.7)

            MouseArea {
                id: dragArea

                property point start
                property real startDx: 0
                property real startDy: 0

                objectName: "dragArea"
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: pressed ? Qt.ClosedHandCursor : Qt.SizeAllCursor
                Accessible.role: Accessible.Grip
                Accessible.name: moveTip.text
                onPressed: mouse => {
                    start = mapToItem(layer, mouse.x, mouse.y)
                    startDx = layer.dialog.dx
                    startDy = layer.dialog.dy
                }
                onPositionChanged: mouse => {
                    if (!pressed)
                        return
                    const at = mapToItem(layer, mouse.x, mouse.y)
                    let ddx = (at.x - start.x) / layer.k
                    let ddy = (at.y - start.y) / layer.k
                    if (mouse.modifiers & Qt.ShiftModifier) {
                        if (Math.abs(ddx) > Math.abs(ddy))
                            ddy = 0
                        else
                            ddx = 0
                    }
                    layer.dialog.dx = Math.round((startDx + ddx) * 10) / 10
                    layer.dialog.dy = Math.round((startDy + ddy) * 10) / 10
                }

                AppToolTip {
                    id: moveTip

                    visible: dragArea.containsMouse && !dragArea.pressed
                    text: qsTr("끌어서 옮기기 · Shift: 한 방향으로만 · Alt+방향키: 미세 이동")
                }
            }
        }
    }

    MouseArea {
        id: dropper

        property point at

        // The page colour at a point of the view: the document's own
        // rendering there, "transparent" off the pages.
        function sample(x: real, y: real): color {
            const view = layer.view
            if (!view || !layer.dialog || !layer.dialog.doc)
                return "transparent"
            const page = view.pageAtViewPoint(x, y)
            if (page < 0)
                return "transparent"
            return layer.dialog.doc.colorAt(page, view.pagePointAt(x, y))
        }

        objectName: "dropper"
        anchors.fill: parent
        visible: layer.dialog !== null && (layer.dialog.picking === "ink" || layer.dialog.picking === "paper")
        enabled: visible
        hoverEnabled: true
        cursorShape: Qt.CrossCursor
        Accessible.role: Accessible.Pane
        Accessible.name: hint.text
        // The edit's page is drawn at the sampling scale in the background,
        // so the first rest of the pointer finds its picture scaled.
        onVisibleChanged: if (visible && layer.dialog.doc) layer.dialog.doc.prepareColorAt(layer.dialog.pageNo)
        onPositionChanged: mouse => {
            at = Qt.point(mouse.x, mouse.y)
            rest.restart()
        }
        onClicked: mouse => {
            const picked = sample(mouse.x, mouse.y)
            if (picked.a > 0) {
                if (layer.dialog.picking === "ink") {
                    layer.dialog.ink = picked
                } else {
                    layer.dialog.paper = picked
                    layer.dialog.blendFill = false
                }
            }
            layer.dialog.picking = ""
        }

        Timer {
            id: rest

            interval: 30
            onTriggered: layer.dialog.hoverColor = dropper.sample(dropper.at.x, dropper.at.y)
        }

        Rectangle {
            objectName: "loupe"
            visible: dropper.containsMouse
            x: dropper.at.x + 16
            y: dropper.at.y + 16
            width: 44
            height: 44
            radius: 22
            color: layer.dialog ? layer.dialog.hoverColor : "transparent"
            border.width: 3
            border.color: "white"

            Rectangle {
                anchors.fill: parent
                anchors.margins: -1
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(0, 0, 0, 0.3)
            }
        }

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 14
            width: hint.implicitWidth + 28
            height: 34
            radius: 17
            color: Qt.rgba(0, 0, 0, 0.75)

            Text {
                id: hint

                anchors.centerIn: parent
                text: layer.dialog && layer.dialog.picking === "ink"
                      ? qsTr("글자색으로 쓸 곳을 클릭하세요 · Esc 취소")
                      : qsTr("배경색으로 쓸 곳을 클릭하세요 · Esc 취소")
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
            }
        }
    }
}

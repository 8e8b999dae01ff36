import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Kestrel

// The view of one open document: the grey canvas, the page view with the
// window's tool styles and the reading position it returns to, the banners
// over its top edge, the finishing of the area tools, the outlines of a form
// dialog's fields, the list of a clicked choice field, the slim scroll bars
// with the page bubble, the bars over selected text and beside a selected
// annotation, and the page grid of "pages" mode.
Item {
    id: page

    // The page reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    property EditorDocument pdf
    readonly property bool active: pdf !== null && pdf === App.current
    // The window the page shows in, untyped: the main window marks its first
    // frame (lazyReady), a plain one does not.
    readonly property var hostWindow: Window.window
    property alias view: pdfView
    readonly property string freeTextFont: win.freeTextFont

    // What finishes the box an area tool picked, one row per tool: `name` is
    // a tool's name, or a prefix ending in "-" for a family of tools; the
    // first row that matches wins, and a tool with no row does nothing.
    readonly property var areaTools: [
        {name: "link", finish: page.makeLink},
        {name: "field-combo", finish: page.makeListBox},
        {name: "field-props", finish: page.openFieldProperties},
        {name: "field-", finish: page.makeField},
        {name: "attach", finish: page.pickAttachment},
        {name: "erase", finish: page.eraseSpot},
        {name: "imgtext", finish: page.editPictureText},
        {name: "ocrarea", finish: page.recognizeBox},
        {name: "snapshot", finish: page.copySnapshot},
        {name: "signfield", finish: page.pickSignedFile},
    ]

    // The spot the erase tool cleared last, while the bar beside it still
    // offers something to put there: page, rect (page points), fontSize and
    // color of the text that stood there, and the steps done (textDone,
    // stampDone). Never changed in place, so every binding on it runs again.
    property var erased: null
    // What the picture banner's check last found of the current page: that
    // it is a photo or a scan (or has no text and is not blank), and that
    // it has text. The banner's close button hides it for the whole
    // document; the check goes on.
    property bool imagePage: false
    property bool pageHasText: true
    property bool imageHintClosed: false

    // Whether the bar offers a seal for the spot as well; without the
    // offer the text alone ends the follow-up.
    readonly property bool sealOffered: true

    // What each field tool makes; a field tool not named here makes nothing.
    readonly property var fieldTypes: ({"field-text": "text", "field-multiline": "multiline",
                                        "field-check": "checkbox", "field-sign": "signature"})

    function handleArea(tool, pageNo, rect) {
        const d = page.pdf
        if (!d)
            return
        const row = areaTools.find(r => r.name.endsWith("-") ? tool.startsWith(r.name) : tool === r.name)
        if (row)
            row.finish(d, pageNo, rect, tool)
    }

    // The dialogs' callbacks keep the document the box was drawn on, so a
    // tab switch while a dialog is open changes nothing of where they act.
    function makeLink(d, pageNo, rect) {
        win.askInput(qsTr("링크 만들기"),
                     qsTr("웹 주소(예: https://www.example.com)나 이동할 쪽 번호를 입력하세요"), "", v => {
            if (d.forms.createLink(pageNo, rect, v))
                win.toast(qsTr("링크를 만들었습니다"), qsTr("되돌리기"), () => d.undo())
            else
                win.toast(d.lastError())
        }, "link", qsTr("만들기"))
    }

    function makeListBox(d, pageNo, rect) {
        win.askInput(qsTr("목록 상자 만들기"), qsTr("항목을 쉼표로 구분해 입력하세요"), qsTr("예, 아니오"), v => {
            const entries = v.split(",").map(e => e.trim()).filter(e => e !== "")
            if (d.forms.createField(pageNo, "combo", rect, "", entries) >= 0)
                win.toast(qsTr("목록 상자를 만들었습니다"))
            else
                win.toast(d.lastError())
        }, "chevron-down", qsTr("만들기"))
    }

    // A click arrives as a box at the clicked point, so the centre is it.
    function openFieldProperties(d, pageNo, rect) {
        const id = d.forms.fieldAt(pageNo, rect.x + rect.width / 2, rect.y + rect.height / 2)
        if (id > 0) {
            const dialog = win.need(fieldPropertiesDialogLoader)
            if (dialog)
                dialog.openFor(pageNo, id)
        } else {
            win.toast(qsTr("양식 칸을 클릭하세요"))
        }
    }

    function makeField(d, pageNo, rect, tool) {
        const type = fieldTypes[tool]
        if (type === undefined)
            return
        if (d.forms.createField(pageNo, type, rect, "", []) >= 0)
            win.toast(qsTr("양식 칸을 만들었습니다"), qsTr("되돌리기"), () => d.undo())
        else
            win.toast(d.lastError())
    }

    // The view reports the icon's box with its top-left corner at the
    // click; the file is attached there once it is chosen.
    function pickAttachment(d, pageNo, rect) {
        attachDialog.pageNo = pageNo
        attachDialog.point = Qt.point(rect.x, rect.y)
        attachDialog.open()
    }

    // A picture is edited as a PDF in memory; its file stays as it is, and
    // saving asks where the PDF goes.
    function makeEditable(d) {
        if (d.makeEditable())
            win.toast(qsTr("그림을 PDF로 고칩니다. 저장할 때 새 PDF 파일의 이름을 묻습니다"))
    }

    // The tool stays on, so the next spot can be dragged at once.
    function eraseSpot(d, pageNo, rect) {
        if (rect.width < 3 || rect.height < 3) {
            win.toast(qsTr("지울 곳을 드래그해서 감싸 주세요"))
            return
        }
        if (!d.isPdf)
            makeEditable(d)
        const r = d.redaction.eraseArea(pageNo, rect, App.setting("eraseFill", "auto"))
        if (!r.ok) {
            win.toast(d.lastError())
            return
        }
        page.erased = {page: pageNo, rect: r.rect, fontSize: r.fontSize, color: r.color,
                       textDone: false, stampDone: false}
        win.toast(qsTr("지웠습니다"), qsTr("되돌리기"), () => {
            d.undo()
            page.erased = null
        })
    }

    // The image-text dialog is showing: one edit of picture words at a time.
    function imageTextBusy() {
        if (!win.imageTextDialog || !win.imageTextDialog.visible)
            return false
        win.toast(qsTr("먼저 지금 고치는 글자를 적용하거나 취소하세요"))
        return true
    }

    // The words in a dragged box of a picture: an earlier edit under it
    // opens again as it was, anything else is read in the background first.
    // The tool stays on, so the next words can be dragged at once.
    function editPictureText(d, pageNo, rect) {
        if (App.tools.recognizing || imageTextBusy()) // qmllint disable type
            return
        const earlier = d.isPdf ? d.imageText.imageEditAt(pageNo, rect) : ({})
        if (earlier.editId !== undefined) {
            win.editImageText(d, pageNo, earlier)
            return
        }
        if (rect.width < 4 || rect.height < 4) {
            win.toast(qsTr("고칠 글자를 드래그해서 감싸 주세요"))
            return
        }
        if (!d.isPdf)
            makeEditable(d)
        else
            win.toast(qsTr("글자를 읽는 중입니다…"))
        App.tools.analyzeImageArea(d, pageNo, rect) // qmllint disable type
    }

    // Marks a step of the erase follow-up done; when nothing is left to
    // offer, the follow-up ends.
    function eraseStep(key) {
        if (!erased)
            return
        const next = Object.assign({}, erased)
        next[key] = true
        erased = next.textDone && (next.stampDone || !sealOffered) ? null : next
    }

    // Opens the signature dialog on a tab so that what is made there goes
    // straight into the spot just erased.
    function stampErased(tab) {
        const spot = erased
        if (!spot)
            return
        const dialog = win.need(signatureDialogLoader)
        if (dialog)
            dialog.openFor(tab, {page: spot.page, rect: spot.rect, placed: () => page.eraseStep("stampDone")})
    }

    // The box of a digital signature: where the signed copy goes, asked
    // only while the certificate dialog has left what to sign with.
    function pickSignedFile(d, pageNo, rect) {
        const p = win.digitalSignDialog ? win.digitalSignDialog.pending : null
        if (p) {
            signSaveDialog.doc = d
            signSaveDialog.pageNo = pageNo
            signSaveDialog.rect = rect
            signSaveDialog.params = p
            signSaveDialog.selectedFile = App.suggestedName(d, qsTr("_서명"), "pdf")
            signSaveDialog.open()
        }
        win.tool = "select"
    }

    // The certificate's password lives no longer than one signing.
    function forgetSigningSecret() {
        signSaveDialog.params = null
        const dialog = win.digitalSignDialog
        if (dialog && typeof dialog.clearSecret === "function")
            dialog.clearSecret()
    }

    function signInto(url) {
        const d = signSaveDialog.doc
        const p = signSaveDialog.params
        if (!d || !p || !win.outputFree(url, d)) {
            forgetSigningSecret()
            return
        }
        signSaveDialog.signing = true
        const started = App.signDocument(d, signSaveDialog.pageNo, signSaveDialog.rect, p, url)
        // The controller holds its own copy now.
        signSaveDialog.params = null
        // Not started: the controller has already said why.
        if (!started) {
            signSaveDialog.signing = false
            forgetSigningSecret()
        }
    }

    // One box at a time: the tool ends first. A click (a box under 4
    // points) reads the whole page.
    function recognizeBox(d, pageNo, rect) {
        win.tool = "select"
        win.recognizeArea(d, pageNo, rect)
    }

    // A click (a box under 4 points) copies the whole page.
    function copySnapshot(d, pageNo, rect) {
        if (d.redaction.copyRegion(pageNo, rect, 3.0))
            win.toast(qsTr("영역을 이미지로 복사했습니다. Ctrl+V로 이 문서나 다른 프로그램에 붙여 넣으세요"))
        else
            win.toast(qsTr("영역을 복사하지 못했습니다"))
        win.tool = "select"
    }

    // Every page hands the font to its own document, shown or not, so a text
    // box made anywhere uses the font chosen last.
    function passFreeTextFont() {
        if (pdf)
            pdf.setFreeTextFont(freeTextFont)
    }

    onPdfChanged: passFreeTextFont()
    onFreeTextFontChanged: passFreeTextFont()
    Component.onCompleted: passFreeTextFont()
    // A page closed while its parts are still being made would leave them
    // alive and unowned; made at once, they go with the page.
    Component.onDestruction: if (parts.status === Loader.Loading) parts.asynchronous = false

    // The bars, menus and text box over the view (the loader below), made
    // on the spot if not yet.
    function partsNow() {
        if (parts.status !== Loader.Ready) {
            parts.asynchronous = false
            parts.active = true
        }
        return parts.item
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.canvas
    }

    // The file to attach at the spot the attach tool picked; either way
    // the tool is done.
    FileChooser {
        id: attachDialog

        property int pageNo: 0
        property point point

        objectName: "attachDialog"
        drawn: win.saveAsDialog.drawn
        window: win
        title: qsTr("첨부할 파일")
        fileMode: FileDialog.OpenFile
        onAccepted: {
            const d = page.pdf
            if (d.attachments.addAttachment(pageNo, point, App.localPath(selectedFile)))
                win.toast(qsTr("파일을 첨부했습니다"))
            else
                win.toast(d.lastError())
            win.tool = "select"
        }
        onRejected: win.tool = "select"
    }

    // Where the signed copy is written; the document's own file is allowed.
    FileChooser {
        id: signSaveDialog

        // What the box asked for, kept until the signing returns: the
        // document, the spot and the dialog's certificate and reason.
        property EditorDocument doc: null
        property int pageNo: 0
        property rect rect
        property var params: null
        property bool signing: false

        objectName: "signSaveDialog"
        drawn: win.saveAsDialog.drawn
        window: win
        title: qsTr("서명한 문서 저장")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: [qsTr("PDF 문서 (*.pdf)")]
        onAccepted: page.signInto(selectedFile)
        onRejected: page.forgetSigningSecret()
    }

    Connections {
        target: App
        enabled: signSaveDialog.signing

        function onSigningFinished(doc, signedOk, message) {
            if (doc !== signSaveDialog.doc)
                return
            signSaveDialog.signing = false
            page.forgetSigningSecret()
            if (signedOk) {
                win.toast(qsTr("디지털 서명을 넣어 저장했습니다"))
                win.leftPanelOpen = true
                win.leftPanel = "signatures"
            } else {
                win.toast(qsTr("서명하지 못했습니다: ") + message)
            }
        }
    }

    // Over the page view, under the inline editor and the popups.
    PageBanners {
        docPage: page
        pdf: page.pdf
    }

    // The fields a form dialog is working on, outlined over the view.
    FormOverlay {
        anchors.fill: pdfView
        view: pdfView
        active: page.active
        map: win.formOverlay
    }

    PdfView {
        id: pdfView

        anchors.fill: parent
        document: page.pdf
        focus: page.active
        visible: win.mode !== "pages"
        accentColor: Theme.accent
        darkPages: win.darkPages
        // Beside another document the panel lies over that one.
        coveredRight: win.sideDoc ? 0 : win.pagesCovered
        toolColor: win.colorFor(pdfView.tool)
        toolWidth: win.widthFor(pdfView.tool)
        toolOpacity: win.opacityFor(pdfView.tool)
        toolFill: win.shapeFill
        fontSize: win.textSize
        fontKey: win.textFont
        measureScale: win.measureScale
        measureUnit: win.measureUnit
        measureRatio: win.measureRatio
        Accessible.role: Accessible.Pane
        Accessible.name: page.pdf ? page.pdf.fileName : ""

        onCurrentPageChanged: saveTimer.restart()
        // Only the current page follows its view's tool: the window pushes
        // its own into that view, so the two never chase each other.
        onToolChanged: if (page.active && win.tool !== pdfView.tool) win.tool = pdfView.tool
        onToolFinished: if (page.active) win.tool = "select"
        onNotice: (message) => win.toast(message)
        // An address a link leads to: the window decides whether it opens.
        onLinkActivated: (uri) => win.openLink(uri)
        onAreaPicked: (tool, pageNo, rect) => page.handleArea(tool, pageNo, rect)
        // Words changed earlier in a picture, double-clicked or clicked with
        // the text tool.
        onImageEditRequested: (pageNo, edit) => {
            if (!page.imageTextBusy())
                win.editImageText(page.pdf, pageNo, edit)
        }

        // The last page read, once; the zoom is the setting's, not the one
        // remembered. The jump waits until the view has its layout.
        Component.onCompleted: {
            const pos = page.pdf ? App.lastPosition(page.pdf.filePath) : null
            zoomMode = App.defaultZoomMode
            if (pos && pos.page > 0)
                win.later(() => pdfView.goToPage(pos.page, -1, false))
        }

        // Two fingers on a touch screen, or a touchpad's zoom gesture (X11
        // and Wayland deliver that as a native gesture, not as Ctrl+wheel).
        PinchHandler {
            property real startZoom: 1

            objectName: "pinch"

            target: null
            acceptedDevices: PointerDevice.TouchScreen | PointerDevice.TouchPad
            onActiveChanged: if (active) startZoom = pdfView.zoom
            onActiveScaleChanged: {
                if (active)
                    pdfView.zoomTo(Math.max(0.1, Math.min(64, startZoom * activeScale)), false)
            }
        }

        // Words changed earlier in a picture, framed while the pointer is
        // over them and no edit is open.
        Item {
            readonly property rect vr: {
                void [pdfView.contentX, pdfView.contentY, pdfView.zoom]
                return pdfView.imageEditHintPage >= 0
                       ? pdfView.pageRectToView(pdfView.imageEditHintPage, pdfView.imageEditHintRect)
                       : Qt.rect(0, 0, 0, 0)
            }

            objectName: "imageEditHint"
            anchors.fill: parent
            z: 40
            visible: pdfView.imageEditHintPage >= 0 && !(win.imageTextDialog && win.imageTextDialog.visible)

            Rectangle {
                x: parent.vr.x - 3
                y: parent.vr.y - 3
                width: parent.vr.width + 6
                height: parent.vr.height + 6
                radius: 3
                color: "transparent"
                border.width: 1
                border.color: Theme.alpha(Theme.accent, 0.55)
            }

            Rectangle {
                x: Math.max(4, parent.vr.x - 3)
                y: parent.vr.y - 24 - 6 > 4 ? parent.vr.y - 24 - 6 : parent.vr.y + parent.vr.height + 6
                width: hintLabel.implicitWidth + 18
                height: 24
                radius: 12
                color: Theme.accentFill

                Text {
                    id: hintLabel

                    objectName: "hintLabel"
                    anchors.centerIn: parent
                    text: qsTr("더블클릭해서 다시 고치기 · 옮기기")
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: Theme.fontSm
                    font.family: Theme.fontFamily
                    font.weight: Font.DemiBold
                }
            }
        }

        // The frame around the spot just erased and the bar of what usually
        // goes there next.
        EraseFollowUp {
            docPage: page
            view: pdfView
        }
    }

    // Quick paging stores the position once, 800 ms after the last change.
    Timer {
        id: saveTimer

        objectName: "saveTimer"
        interval: 800
        onTriggered: if (page.pdf) App.rememberPosition(page.pdf, pdfView.currentPage, pdfView.zoom)
    }

    // The view draws no scroll bars of its own. The bars follow the view and
    // move it only while dragged.
    ScrollBar {
        id: vbar

        objectName: "vbar"
        // Along the window's right edge the bar, not the resize border,
        // takes the pointer.
        property bool chromeKeepsEdge: true
        visible: pdfView.visible && pdfView.contentHeight > pdfView.height
        orientation: Qt.Vertical
        anchors.right: parent.right
        anchors.rightMargin: pdfView.coveredRight
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: hbar.visible ? 10 : 0
        width: hovered || pressed ? 12 : 10
        size: pdfView.height / Math.max(1, pdfView.contentHeight)
        position: pdfView.contentY / Math.max(1, pdfView.contentHeight)
        policy: ScrollBar.AlwaysOn
        hoverEnabled: true
        background: Item {}
        contentItem: Rectangle {
            implicitWidth: 6
            radius: width / 2
            color: Theme.alpha(Theme.text, vbar.pressed ? 0.5 : vbar.hovered ? 0.38 : 0.22)
            opacity: vbar.active || vbar.hovered || pdfView.animating ? 1 : 0.55

            Behavior on opacity {
                NumberAnimation { duration: Theme.normal }
            }
        }
        Accessible.name: qsTr("세로 스크롤 막대")
        onPositionChanged: if (pressed) pdfView.contentY = position * pdfView.contentHeight
    }

    ScrollBar {
        id: hbar

        objectName: "hbar"
        visible: pdfView.visible && pdfView.contentWidth > pdfView.width + 1
        orientation: Qt.Horizontal
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 10 + pdfView.coveredRight
        height: 10
        size: pdfView.width / Math.max(1, pdfView.contentWidth)
        position: pdfView.contentX / Math.max(1, pdfView.contentWidth)
        policy: ScrollBar.AlwaysOn
        background: Item {}
        contentItem: Rectangle {
            implicitHeight: 6
            radius: 3
            color: Theme.alpha(Theme.text, hbar.pressed ? 0.5 : 0.25)
        }
        Accessible.name: qsTr("가로 스크롤 막대")
        onPositionChanged: if (pressed) pdfView.contentX = position * pdfView.contentWidth
    }

    // The current page's label and the page count, shown for a moment at
    // every page change of the active document, beside the vertical handle.
    Rectangle {
        id: bubble

        objectName: "pageBubble"
        anchors.right: vbar.left
        anchors.rightMargin: 8
        y: Math.max(8, Math.min(page.height - 30 - 8, (vbar.position + vbar.size / 2) * page.height - 15))
        width: Math.max(bubbleText.implicitWidth, fixedDigits.advanceWidth) + 22
        height: 30
        radius: 15
        color: Theme.dark ? "#3A3D46" : "#23252B"
        opacity: 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: Theme.normal }
        }

        Text {
            id: bubbleText

            objectName: "bubbleText"
            anchors.centerIn: parent
            color: "white"
            font.pixelSize: Theme.fontSm
            font.weight: Font.DemiBold
            // The label comes from a call, which a binding does not watch:
            // the revision makes relabelled pages show.
            text: page.pdf ? (page.pdf.revision,
                              page.pdf.labels.pageLabel(pdfView.currentPage) + " / " + page.pdf.pageCount)
                           : ""
        }

        // The typeface has no tabular figures: every digit measured as a
        // zero keeps the pill one width while the numbers change.
        TextMetrics {
            id: fixedDigits

            font: bubbleText.font
            text: bubbleText.text.replace(/[0-9]/g, "0")
        }

        Timer {
            id: bubbleHide

            objectName: "bubbleHide"
            interval: 900
            onTriggered: bubble.opacity = 0
        }

        Connections {
            target: pdfView

            function onCurrentPageChanged() {
                if (!page.active)
                    return
                bubble.opacity = 1
                bubbleHide.restart()
            }
        }
    }

    // The bars, the menus and the text box over the view, made after the
    // window's first frame rather than before it (they held the tab's first
    // showing back some 20 ms), or at once when the view first asks for one.
    // In a window without that frame's mark they are made with the page.
    Loader {
        id: parts

        objectName: "pageParts"
        anchors.fill: parent
        active: page.hostWindow === null || page.hostWindow.lazyReady !== false
        asynchronous: true
        sourceComponent: Component {
            Item {
                readonly property alias contextMenu: contextMenu
                readonly property alias editor: editor
                readonly property alias choiceMenu: choiceMenu

                // The bar over the selected text, above the view and the bubble.
                SelectionBar {
                    id: selBar

                    view: pdfView
                    pdf: page.pdf
                }

                // Beside the selected annotation, above the view and the bars before it.
                AnnotationBar {
                    id: annotBar

                    view: pdfView
                    editor: editor
                }

                // ---- The right-click menu and the text box, opened by the view
                FormChoiceMenu {
                    id: choiceMenu

                    view: pdfView
                }

                PageContextMenu {
                    id: contextMenu

                    view: pdfView
                    pdf: page.pdf
                    host: page.Window.window
                    imagePage: page.imagePage
                }

                InlineTextEditor {
                    id: editor

                    view: pdfView
                    host: page.Window.window
                    pageActive: page.active
                    annotBar: annotBar
                    // The window's properties panel, when the window has one.
                    panel: typeof propertiesPanel !== "undefined" ? propertiesPanel : null // qmllint disable unqualified
                }
            }
        }
    }

    // A side panel opening or closing keeps the page's zoom and the place
    // read; a change of the window's own size fits the page again.
    Connections {
        target: page.Window.window
        ignoreUnknownSignals: true

        function onLeftPanelOpenChanged() {
            pdfView.holdZoom()
        }

        function onAiOpenChanged() {
            pdfView.holdZoom()
        }

        function onWidthChanged() {
            pdfView.releaseZoom()
        }

        function onHeightChanged() {
            pdfView.releaseZoom()
        }
    }

    Connections {
        target: pdfView

        function onContextMenuRequested(x, y, onSelection, onAnnot) {
            // (The loader hands its item out untyped.)
            page.partsNow().contextMenu.openAt(x, y, onSelection, onAnnot) // qmllint disable type
        }

        function onTextInputRequested(kind, text, fontPixelSize, color, multiline, bold) {
            page.partsNow().editor.begin(kind, text, fontPixelSize, color, multiline, bold) // qmllint disable type
        }

        function onChoiceRequested(options, current) {
            page.partsNow().choiceMenu.show(options, current) // qmllint disable type
        }
    }

    // ---- The page grid of "pages" mode, over everything else of the page;
    // made afresh each time this page shows in that mode. When it goes, the
    // view takes the keys back. (The linter takes the one-line exception
    // above for the end of the file-wide one.)
    // qmllint disable unqualified
    Loader {
        objectName: "organizerLoader"
        anchors.fill: parent
        active: win.mode === "pages" && page.active
        sourceComponent: Component {
            PageOrganizer {
                pdf: page.pdf
                view: pdfView
            }
        }
        onActiveChanged: if (!active && page.active) pdfView.forceActiveFocus()
    }
}

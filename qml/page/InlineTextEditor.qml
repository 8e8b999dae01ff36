import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Kestrel

// The box in which the words of the view's pending text input are typed:
// new words, text boxes and the page's own lines and paragraphs in place
// over the page, in their own size and colour, and a text field's value in
// place over the field; a note's or a comment's contents in a floating card. The view
// decides where and what, and writes the words; this box only shows them,
// lets them be typed, moved and sized, and hands them over or drops them
// (a text field's Tab hands them over and asks the view for the next field).
Item {
    id: editor

    // The page view, the main window (toast, darkPages, focus item,
    // refocusTextInput), whether this page is the active one, the window's
    // properties panel and the annotation quick bar, when they exist.
    property PdfView view: null
    property var host: null
    property bool pageActive: false
    property var panel: null
    property var annotBar: null

    property string kind
    property bool multiline: true
    property real fontPx: 14
    property color textColor: "black"
    property bool bold: false
    property string fontKey

    readonly property rect r: view ? view.inputRect : Qt.rect(0, 0, 0, 0)
    // A form field's value is typed in place too, but in the interface's
    // font and unstyled: the field draws it in its own appearance.
    readonly property bool inPlace: styled || kind === "widget"
    readonly property bool styled: kind === "addtext" || kind === "freetext" || kind === "edittext"
                                   || kind === "editblock"
    readonly property real fitWidth: area.contentWidth + 6 + Math.max(4, fontPx * 0.3)
    readonly property bool external: kind === "annotcontents-external"
    readonly property real textHeight: area.implicitHeight
    readonly property int inset: inPlace ? 3 : 0
    // The families installed here, read once: a key's family is the first
    // of its candidates that is installed.
    readonly property var installedFamilies: Qt.fontFamilies()

    // A failed write reported by the view while the words are handed over.
    property string failure
    property bool writing: false

    objectName: "textEditor"
    visible: false
    z: 20
    // A card is kept 8 pixels inside the view, so its buttons never end up
    // out of reach beside a narrowed view or below its bottom.
    x: inPlace ? r.x - inset : keptInside(external ? (annotBar ? annotBar.x : externalAnchor.x) : r.x,
                                       openWidth - width)
    y: inPlace ? r.y - inset
               : keptInside(external ? (annotBar ? annotBar.y + annotBar.height + 6
                                             : externalAnchor.y + externalAnchor.height + 6)
                                  : r.y,
                         view ? view.height - height : 0)
    // Words being changed are covered whole: any of them left showing
    // underneath would look as if they were not picked.
    width: kind === "editblock" ? r.width + 10
         : kind === "edittext" ? Math.max(fitWidth, r.width + 6)
         : kind === "addtext" ? Math.max(fitWidth, fontPx * 1.2, view && view.inputReplaces ? r.width + 6 : 0)
         : kind === "freetext" ? Math.max(r.width, fontPx * 2) + 6
         : kind === "widget" ? Math.max(r.width + 60, 160, area.contentWidth + 30)
         : 280
    height: kind === "addtext" ? Math.max(textHeight, view && view.inputReplaces ? r.height : 0) + 6
          : kind === "freetext" || kind === "widget" || kind === "edittext" || kind === "editblock"
            ? Math.max(textHeight, r.height) + 6
          : textHeight + 50

    // The view's width that no panel covers.
    readonly property real openWidth: view ? view.width - view.coveredRight : 0

    // Without the quick bar, the selected annotation's bounds stand in.
    readonly property rect externalAnchor: view ? view.selectedAnnotBounds : Qt.rect(0, 0, 0, 0)

    // v, moved to lie between 8 and room - 8 where that leaves space.
    function keptInside(v, room) {
        return Math.max(8, Math.min(v, room - 8))
    }

    // The family the engine writes a font key with, so what is typed looks
    // as it will on the page; keys without one show the interface's font.
    function familyFor(key: string): string {
        const candidates = {
            "malgun": ["Malgun Gothic", "NanumGothic"],
            "batang": ["Batang", "NanumMyeongjo"],
            "gulim": ["Gulim", "NanumGothic"],
            "helvetica": ["Liberation Sans", "Arimo", "Arial", "Helvetica", "Nimbus Sans", "DejaVu Sans"],
            "times": ["Liberation Serif", "Tinos", "Times New Roman", "Times", "Nimbus Roman", "DejaVu Serif"],
            "courier": ["Liberation Mono", "Cousine", "Courier New", "Courier", "Nimbus Mono PS", "DejaVu Sans Mono"]
        }[key]
        const found = candidates ? candidates.find(f => installedFamilies.includes(f)) : undefined
        return found !== undefined ? found : Theme.fontFamily
    }

    // The colour stays untyped: Qt 6.4 misreads colour names passed to a
    // colour-typed argument.
    function begin(k: string, text: string, px: real, c, ml: bool, b: bool) {
        kind = k
        multiline = ml
        fontPx = Math.max(10, Math.min(px, 96))
        textColor = c
        bold = b
        fontKey = k === "addtext" && view ? view.inputFont : ""
        area.text = text
        visible = true
        restyle()
        area.forceActiveFocus()
        area.selectAll()
        scheduleKeepInView()
    }

    function restyle() {
        if (!visible || !styled || !view || view.inputKind !== kind || !(view.inputFontSize > 0))
            return
        fontPx = Math.max(6, Math.min(view.inputFontSize * view.zoom * 96 / 72, 160))
        textColor = view.inputColor
        if (kind === "addtext")
            fontKey = view.inputFont
    }

    function scheduleKeepInView() {
        Qt.callLater(editor.keepInView) // qmllint disable type
    }

    function keepInView() {
        if (!visible || !inPlace || !view)
            return
        const over = x + width - (openWidth - 18)
        const under = 8 - x
        if (over > 0 && under < 0)
            view.contentX = Math.min(view.contentWidth - view.width, view.contentX + Math.min(over, -under))
        else if (under > 0)
            view.contentX = Math.max(0, view.contentX - under)
    }

    function within(item, ancestor) {
        for (let it = item; it; it = it.parent) {
            if (it === ancestor)
                return true
        }
        return false
    }

    function focusLeft() {
        if (!visible || area.activeFocus)
            return
        // Another program's window took the keys: the box waits for the
        // window to come back, when its focus returns to the box.
        if (host && host.active === false)
            return
        const p = panel
        if (styled && p && p.visible && (p.pointerInside === true || p.popupOpen === true)) {
            Qt.callLater(editor.refocusAfterPanel) // qmllint disable type
            return
        }
        commit()
    }

    // One turn after a press in the properties panel: the typing goes back
    // into the box unless a font list is open or a text field of the panel
    // took the keys.
    function refocusAfterPanel() {
        if (!visible || !panel || panel.popupOpen === true)
            return
        const focused = host ? host.activeFocusItem : null
        if (focused && focused.cursorPosition !== undefined && within(focused, panel))
            return
        area.forceActiveFocus()
    }

    // The words as they stand, with what the input method still composes
    // (a Hangul syllable being typed) taken in.
    function wordsNow() {
        Qt.inputMethod.commit() // qmllint disable type
        const pending = area.preeditText
        if (pending === "")
            return area.text
        const at = area.cursorPosition
        return area.text.slice(0, at) + pending + area.text.slice(at)
    }

    function commit() {
        if (!visible || !view)
            return
        const words = wordsNow()
        visible = false
        if (external) {
            // The view says nothing of this write: it failed when it made no
            // step and the annotation does not hold the words.
            const doc = view.document
            const before = doc ? doc.undoPosition() : -1
            view.setSelectedAnnotProperty("contents", words)
            if (!doc || (doc.undoPosition() === before && view.selectedAnnot.contents !== words))
                keepWords(words, doc ? doc.lastError() : "")
        } else {
            // A notice with a step made (a substituted glyph) is no failure.
            const doc = view.document
            const before = doc ? doc.undoPosition() : -1
            failure = ""
            writing = true
            view.commitTextInput(words)
            writing = false
            if (failure !== "" && (!doc || doc.undoPosition() === before))
                keepWords(words, failure)
        }
        view.forceActiveFocus()
    }

    function cancel() {
        if (!visible || !view)
            return
        visible = false
        view.cancelTextInput()
        view.forceActiveFocus()
    }

    // Words that could not be written are not lost: they go to the
    // clipboard, and a toast says so. (This and the functions it works with
    // stay untyped: typed, they make the linter of Qt 6.4 crash now and then.)
    function keepWords(words, reason) {
        if (words.trim() === "")
            return
        clipboardCarrier.text = words
        clipboardCarrier.selectAll()
        clipboardCarrier.copy()
        clipboardCarrier.text = ""
        if (host)
            host.toast(reason !== "" ? qsTr("쓰지 못한 글을 클립보드에 복사했습니다: %1").arg(reason)
                                     : qsTr("쓰지 못한 글을 클립보드에 복사했습니다"))
    }

    onWidthChanged: scheduleKeepInView()

    Connections {
        target: editor.view

        function onInputStyleChanged() {
            editor.restyle()
        }

        function onZoomChanged() {
            editor.restyle()
        }

        function onWidthChanged() {
            editor.scheduleKeepInView()
        }

        // The first notice of a write is its failure, when it failed.
        function onNotice(message) {
            if (editor.writing && editor.failure === "")
                editor.failure = message
        }
    }

    Connections {
        target: editor.host
        enabled: editor.visible && !area.activeFocus

        function onActiveFocusItemChanged() {
            editor.focusLeft()
        }

        function onRefocusTextInput() {
            if (editor.visible && editor.pageActive)
                area.forceActiveFocus()
        }
    }

    // Copies text to the clipboard; never shown.
    TextEdit {
        id: clipboardCarrier

        visible: false
        textFormat: TextEdit.PlainText
    }

    SoftShadow {
        anchors.fill: editorBg
        visible: !editor.inPlace
        blur: 18
        offset: Qt.vector2d(0, 4)
        radius: editorBg.radius
        color: Theme.shadow
    }

    Rectangle {
        id: editorBg

        anchors.fill: parent
        radius: editor.inPlace ? 4 : 11
        color: !editor.inPlace ? Theme.surfaceRaised
             : editor.host && editor.host.darkPages ? "#1C1C20"
             : "white"
        border.width: editor.inPlace ? 1.5 : 1
        border.color: editor.inPlace ? Theme.accent : Theme.border
    }

    // A press on the box's margin or card stays with the box: it would
    // otherwise reach the view, which takes the focus and so writes the box.
    MouseArea {
        anchors.fill: parent
        onPressed: area.forceActiveFocus()
    }

    TextArea {
        id: area

        objectName: "textEditorArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: editor.inPlace ? 3 : 8
        height: implicitHeight
        padding: editor.inPlace ? 0 : 4
        background: null
        wrapMode: editor.kind === "freetext" || editor.kind === "editblock" || (!editor.inPlace && editor.multiline)
                  ? TextEdit.Wrap : TextEdit.NoWrap
        textFormat: TextEdit.PlainText
        font.pixelSize: Math.floor(editor.fontPx)
        font.bold: editor.bold
        font.family: editor.familyFor(editor.kind === "edittext" || editor.kind === "editblock" ? "malgun"
                                                                                               : editor.fontKey)
        color: editor.inPlace ? editor.textColor : Theme.text
        selectionColor: Theme.alpha(Theme.accent, 0.35)
        selectedTextColor: color
        placeholderText: editor.kind === "note" ? qsTr("메모를 입력하세요")
                       : editor.inPlace ? ""
                       : qsTr("내용")
        placeholderTextColor: Theme.textTertiary
        Accessible.name: placeholderText !== "" ? placeholderText : qsTr("입력할 글")

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape) {
                event.accepted = true
                editor.cancel()
            } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                       && (!editor.multiline || (event.modifiers & Qt.ControlModifier) || editor.kind === "edittext")) {
                event.accepted = true
                editor.commit()
            } else if ((event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) && editor.kind === "widget") {
                // A form's Tab writes the field and goes on to the next one
                // in the page's tab order; it never types a tab.
                event.accepted = true
                const view = editor.view
                editor.commit()
                view.stepField(event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier) !== 0)
            }
        }

        onActiveFocusChanged: if (!activeFocus && editor.visible) editor.focusLeft()
    }

    Rectangle {
        id: moveGrip

        objectName: "textEditorMove"
        visible: editor.kind === "addtext" || editor.kind === "freetext"
        x: 6 - width
        y: 6 - height
        width: 20
        height: 20
        radius: 10
        color: Theme.accent
        border.color: "white"
        border.width: 1
        Accessible.role: Accessible.Grip
        Accessible.name: qsTr("끌어서 옮기기")

        IconImage {
            anchors.centerIn: parent
            sourceSize.width: 12
            sourceSize.height: 12
            source: Theme.icon("move")
            color: "white"
        }

        // Takes the press, so it never reaches the view below.
        MouseArea {
            anchors.fill: parent
            anchors.margins: -4
            cursorShape: Qt.SizeAllCursor

            HoverHandler {
                id: moveHover
            }

            DragHandler {
                id: moveDrag

                property point start

                target: null
                onActiveChanged: {
                    if (active) {
                        start = Qt.point(editor.r.x, editor.r.y)
                    } else {
                        area.forceActiveFocus()
                    }
                }
                onCentroidChanged: {
                    if (active)
                        editor.view.moveInputTo(start.x + centroid.scenePosition.x - centroid.scenePressPosition.x,
                                                start.y + centroid.scenePosition.y - centroid.scenePressPosition.y)
                }
            }
        }

        AppToolTip {
            visible: moveHover.hovered && !moveDrag.active
            text: qsTr("끌어서 옮기기")
        }
    }

    Rectangle {
        objectName: "textEditorResize"
        visible: editor.kind === "freetext"
        x: editor.width + 5 - width
        y: editor.height + 5 - height
        width: 12
        height: 12
        radius: 2
        color: "white"
        border.color: Theme.accent
        border.width: 1.5
        Accessible.role: Accessible.Grip
        Accessible.name: qsTr("크기 조절")

        MouseArea {
            anchors.fill: parent
            anchors.margins: -4
            cursorShape: Qt.SizeFDiagCursor

            DragHandler {
                property size start

                target: null
                onActiveChanged: {
                    if (active)
                        start = Qt.size(editor.r.width, editor.r.height)
                    else
                        area.forceActiveFocus()
                }
                onCentroidChanged: {
                    if (active)
                        editor.view.setInputViewSize(
                            start.width + centroid.scenePosition.x - centroid.scenePressPosition.x,
                            start.height + centroid.scenePosition.y - centroid.scenePressPosition.y)
                }
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        spacing: 6
        visible: !editor.inPlace

        // Neither button takes the focus: the words must still be in the box,
        // unwritten, when "취소" drops them.
        SecondaryButton {
            objectName: "textEditorCancel"
            flat: true
            implicitHeight: 28
            focusPolicy: Qt.NoFocus
            text: qsTr("취소")
            onClicked: editor.cancel()
        }

        PrimaryButton {
            objectName: "textEditorOk"
            implicitHeight: 28
            focusPolicy: Qt.NoFocus
            text: qsTr("확인")
            onClicked: editor.commit()
        }
    }

    Rectangle {
        visible: editor.inPlace
        y: editor.height + 6
        width: hint.implicitWidth + 16
        height: 24
        radius: 6
        color: Theme.dark ? "#3A3D46" : "#23252B"

        Text {
            id: hint

            objectName: "textEditorHint"
            anchors.centerIn: parent
            text: editor.multiline && editor.kind !== "edittext" ? qsTr("Ctrl+Enter 적용 · Esc 취소")
                                                                 : qsTr("Enter 적용 · Esc 취소")
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontXs
            font.family: Theme.fontFamily
            color: "#E6E8EE"
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// Words drawn in a page picture, retyped: the words read (or an earlier
// edit) in a field, their font, size, weight, colours and cover, drawn live
// over the page by the overlay and written into the document once, as one
// undoable step, on "적용". The dialog is not modal: the page stays usable
// behind it and the new words can be dragged there. It keeps the document
// and the page view it was opened on; a tab switch or the document's closing
// cancels the edit.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    property EditorDocument doc: null
    property PdfView view: null
    property int pageNo: 0
    property rect box: Qt.rect(0, 0, 0, 0)
    property real lineHeight: 0
    property real baseSize: 12
    property color ink: "black"
    property color paper: "white"
    property color originalInk: "black"
    property real fontSize: 12
    property int weight: 40
    // The stroke ratio measured in the picture, the words and the font's
    // pixel size it was measured at: while the weight is not the user's
    // own, it follows the font chosen, so the new words are as heavy as
    // their neighbours. 0 once the weight is chosen by hand, or for an
    // earlier edit.
    property real pictureStroke: 0
    property string pictureWords
    property real picturePixels: 0
    property bool italic: false
    property bool underline: false
    property real opacityValue: 1
    property real blur: 0
    property real letterSpacing: 0
    property real hScale: 1
    property int align: 0
    property real dx: 0
    property real dy: 0
    property bool blendFill: false
    property string blendUrl: ""
    property bool more: false
    property string picking: ""
    property color hoverColor: "transparent"
    // The earlier edit taken off the page while it is edited again, and the
    // history as it stood right after that removal: the removal is undone
    // only while it is still the last step, found by the step count and the
    // label together (every removal carries the same label, so the label
    // alone would let an older one be undone after an undo of this one).
    property string reopenId: ""
    property string reopenLabel: ""
    property int reopenPosition: -1
    property bool applied: false
    property ImageTextOverlay overlay: ImageTextOverlay {
        dialog: dialog
    }
    readonly property alias livePreview: livePreview
    readonly property alias field: field
    // The font box with its table: keys, families and labels by index.
    readonly property var fontBox: style.fontBox

    readonly property bool previewVisible: visible && livePreview.checked && overlay.parent !== null
    readonly property string liveText: field.preeditText === "" ? field.text
        : field.text.slice(0, field.cursorPosition) + field.preeditText + field.text.slice(field.cursorPosition)
    readonly property rect coverRect: Qt.rect(box.x - 0.12 * fontSize, box.y - 0.12 * fontSize,
                                              box.width + 0.24 * fontSize, box.height + 0.24 * fontSize)
    readonly property string fontKey: fontBox.keys[fontBox.currentIndex] ?? "malgun"
    readonly property var faces: ImageTextFonts.weight(fontKey, weight, fontSize)
    onFontKeyChanged: if (pictureStroke > 0) weight = pictureWeight()

    function pictureWeight(): int {
        return ImageTextFonts.weightForStroke(fontKey, pictureStroke, pictureWords, picturePixels)
    }
    readonly property bool lightFace: faces.lightFace
    readonly property bool hasBoldFace: faces.hasBoldFace
    readonly property bool boldFace: faces.boldFace
    readonly property real fakeBold: faces.fakeBold
    readonly property real erode: faces.erode

    function edit(d, page, result) {
        doc = d
        view = win.doc === d ? win.view : null
        pageNo = page
        box = result.rect
        lineHeight = Number(result.lineHeight) || 0
        ink = result.color
        paper = result.background
        originalInk = ink
        const again = result.editId !== undefined
        const size = Number(result.fontSize) || 12
        fontSize = again ? size : Math.round(size * 2) / 2
        baseSize = fontSize
        pictureStroke = !again && result.stroke !== undefined ? Number(result.stroke) : 0
        pictureWords = result.text !== undefined ? String(result.text) : ""
        picturePixels = Number(result.strokePixels) || 0
        weight = result.weightValue !== undefined ? Number(result.weightValue)
            : pictureStroke > 0 ? pictureWeight()
            : result.weight === true ? 70 : 40
        italic = result.italic === true
        underline = result.underline === true
        const taken = (key, initial) => again && result[key] !== undefined ? Number(result[key]) : initial
        opacityValue = taken("opacity", 1)
        blur = taken("blur", 0)
        letterSpacing = taken("letterSpacing", 0)
        hScale = taken("hScale", 1)
        align = taken("align", 0)
        dx = taken("dx", 0)
        dy = taken("dy", 0)
        more = again && (letterSpacing !== 0 || hScale !== 1 || opacityValue !== 1 || blur > 0 || align !== 0)
        if (again && fontBox.keys.indexOf(result.font) >= 0)
            fontBox.currentIndex = fontBox.keys.indexOf(result.font)
        blendUrl = ""
        picking = ""
        reopenId = ""
        reopenLabel = ""
        reopenPosition = -1
        blendFill = false
        applied = false
        if (again && d.imageText.removeImageEdit(page, result.editId)) {
            reopenId = result.editId
            reopenLabel = d.undoLabel
            reopenPosition = d.undoPosition()
        }
        if (again && result.fill === "blend")
            setBlend(true)
        field.text = result.text !== undefined ? String(result.text) : ""
        open()
        Qt.callLater(place)
        field.forceActiveFocus()
        field.selectAll()
    }

    // The removal of the earlier edit is still the document's last step.
    function removalIsLast(): bool {
        return doc !== null && reopenId !== "" && doc.undoPosition() === reopenPosition && !doc.canRedo
               && doc.undoLabel === reopenLabel
    }

    function place() {
        if (!view || !parent)
            return
        const r = view.pageRectToView(pageNo, box)
        const at = view.mapToItem(parent, r.x, r.y)
        const m = 16
        let top = at.y + 1.6 * r.height + m
        if (top + height > parent.height - m)
            top = at.y - height - m
        if (top < m)
            top = Math.max(m, parent.height - height - m)
        y = top
        x = Math.max(m, Math.min(at.x, parent.width - width - m))
    }

    function lineHeightNow(): real {
        return lineHeight > 0 ? lineHeight * fontSize / Math.max(1, baseSize) : fontSize * 1.35
    }

    function setBlend(on: bool) {
        blendFill = on
        if (on && blendUrl === "" && doc)
            blendUrl = doc.imageText.blendPreview(pageNo, coverRect)
    }

    function weightName(w: int): string {
        return w <= 15 ? qsTr("아주 가늘게") : w <= 32 ? qsTr("가늘게") : w <= 52 ? qsTr("보통")
             : w <= 80 ? qsTr("굵게") : qsTr("아주 굵게")
    }

    function nudge(x: real, y: real) {
        dx += x
        dy += y
    }

    // The field's words with the syllable the input method still composes.
    function wordsNow(): string {
        Qt.inputMethod.commit() // qmllint disable type
        return liveText
    }

    function apply() {
        const words = wordsNow()
        const target = doc
        if (!target) {
            close()
            return
        }
        const style = {
            fontSize: fontSize,
            lineHeight: lineHeightNow(),
            color: ink,
            background: paper,
            font: fontKey,
            weight: weight,
            italic: italic,
            underline: underline,
            opacity: opacityValue,
            blur: blur,
            letterSpacing: letterSpacing,
            hScale: hScale,
            align: align,
            dx: dx,
            dy: dy,
            fill: blendFill ? "blend" : "solid"
        }
        // The earlier edit back first, so the document replaces it in the
        // same step and one undo brings it back.
        if (removalIsLast()) {
            target.undo()
            style.replaceId = reopenId
        }
        applied = true
        const ok = target.imageText.replaceImageTextStyled(pageNo, box, words, style)
        const error = ok ? "" : target.lastError()
        close()
        if (ok)
            win.toast(qsTr("고쳤습니다. 고친 글자를 다시 클릭하면 옮기거나 또 고칠 수 있습니다"), qsTr("되돌리기"),
                      win.undoActionFor(target))
        else
            win.toast(error)
    }

    title: qsTr("이미지 글자 고치기")
    subtitle: qsTr("문서 위의 새 글자를 마우스로 끌어 옮길 수 있습니다. 바꾸는 대로 바로 보입니다.")
    iconName: "text-cursor-input"
    dialogWidth: 580
    modal: false
    movable: true
    closePolicy: picking !== "" ? Popup.NoAutoClose : Popup.CloseOnEscape

    onHeightChanged: {
        if (visible && parent && y + height > parent.height - 16)
            y = Math.max(16, parent.height - height - 16)
    }

    onClosed: {
        picking = ""
        // A cancelled re-open puts the earlier edit back, unless the document
        // went on meanwhile or is closing.
        if (reopenId !== "" && !applied && doc && App.indexOfDocument(doc) >= 0 && removalIsLast())
            doc.undo()
        reopenId = ""
        if (view)
            view.forceActiveFocus()
    }

    // The edit belongs to its document and page view: another tab, or the
    // document gone, ends it.
    onDocChanged: if (!doc && visible) close()
    onViewChanged: if (!view && visible) close()

    Connections {
        target: win

        function onDocChanged() {
            if (dialog.visible && win.doc !== dialog.doc)
                dialog.close()
        }
    }

    Shortcut {
        sequence: "Escape"
        enabled: dialog.visible && dialog.picking !== ""
        onActivated: dialog.picking = ""
    }

    Rectangle {
        objectName: "fieldFrame"
        Layout.fillWidth: true
        implicitHeight: Math.max(52, Math.min(150, field.contentHeight + 22))
        radius: 10
        color: Theme.surface
        border.width: field.activeFocus ? 1.5 : 1
        border.color: field.activeFocus ? Theme.accent : Theme.border

        TextEdit {
            id: field

            objectName: "field"
            anchors.left: parent.left
            anchors.right: clearBtn.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: 11
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.NoWrap
            clip: true
            color: Theme.text
            selectionColor: Theme.accentFill
            selectedTextColor: "white"
            persistentSelection: true
            selectByMouse: true
            font.family: dialog.fontBox.families[dialog.fontBox.currentIndex] ?? Theme.fontFamily
            font.pixelSize: 18
            font.weight: Math.max(100, Math.min(900, 100 + 8 * dialog.weight))
            font.italic: dialog.italic
            Accessible.role: Accessible.EditableText
            Accessible.name: qsTr("고칠 글자")

            Keys.onPressed: event => {
                if (event.key === Qt.Key_Return && (event.modifiers & Qt.ControlModifier)) {
                    event.accepted = true
                    dialog.apply()
                    return
                }
                if (!(event.modifiers & Qt.AltModifier))
                    return
                const s = (event.modifiers & Qt.ShiftModifier) ? 2 : 0.5
                const steps = {[Qt.Key_Left]: [-s, 0], [Qt.Key_Right]: [s, 0], [Qt.Key_Up]: [0, -s],
                               [Qt.Key_Down]: [0, s]}
                const step = steps[event.key]
                if (step) {
                    event.accepted = true
                    dialog.nudge(step[0], step[1])
                }
            }
        }

        IconButton {
            id: clearBtn

            objectName: "clearBtn"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 6
            size: 28
            iconName: "x"
            tip: qsTr("모두 지우고 새로 쓰기")
            onClicked: {
                field.clear()
                field.forceActiveFocus()
            }
        }
    }

    ImageTextStyle {
        id: style

        Layout.fillWidth: true
        dialog: dialog
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        AppSwitch {
            id: livePreview

            objectName: "livePreview"
            checked: true
            text: qsTr("문서에서 바로 보기")
            Accessible.name: text
        }

        Item {
            Layout.fillWidth: true
        }

        Text {
            text: qsTr("Ctrl+휠로 확대해서 확인하세요")
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textTertiary
        }
    }

    Text {
        objectName: "blendNote"
        Layout.fillWidth: true
        text: qsTr("무늬나 사진 위의 글자는 ") + "\"" + qsTr("주변에 맞춰 채우기") + "\""
              + qsTr("를 써 보세요. 적용 후 되돌리기(Ctrl+Z)로 원래대로 돌릴 수 있습니다.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
        color: Theme.textTertiary
    }

    footer: [
        SecondaryButton {
            objectName: "cancelButton"
            text: qsTr("취소")
            onClicked: dialog.close()
        },
        PrimaryButton {
            objectName: "applyButton"
            iconName: "check"
            text: qsTr("적용 (Ctrl+Enter)")
            onClicked: dialog.apply()
        }
    ]
}

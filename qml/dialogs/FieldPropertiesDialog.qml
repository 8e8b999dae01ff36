import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The properties of one form field: its name, tooltip, flags and default
// value, and by its kind the text and list settings; from here the field
// also gets further widgets on other pages. Apply writes only what the user
// changed, so a setting the dialog cannot show (a 13-point size, a blank
// item in a list) stays as the document has it.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    // The document the field belongs to, taken at the opening: a tab switch
    // closes the dialog rather than sending its changes elsewhere.
    property EditorDocument doc: null
    property int pageNo: -1
    property int fieldId: -1
    property var props: ({})
    // What the controls held at the opening, in the form Apply sends.
    property var initial: ({})
    readonly property string kind: props.type !== undefined ? String(props.type) : ""
    readonly property bool isText: kind === "text"
    readonly property bool isChoice: kind === "combo" || kind === "list"
    readonly property bool hasDefault: kind !== "checkbox" && kind !== "radio" && kind !== "signature"
    readonly property bool hasStyle: isText || isChoice
    readonly property var typeNames: ({
        "text": qsTr("텍스트 칸"),
        "checkbox": qsTr("체크박스"),
        "radio": qsTr("라디오 단추"),
        "combo": qsTr("목록 상자"),
        "list": qsTr("목록"),
        "signature": qsTr("서명 칸"),
        "button": qsTr("단추")
    })
    readonly property var sizes: [0, 8, 9, 10, 11, 12, 14, 16, 18, 24]
    // The sizes offered for this field: the list above, with the field's own
    // size in its place among them when the list lacks it.
    property var sizeChoices: sizes

    title: qsTr("필드 속성")
    iconName: "settings"
    dialogWidth: 520
    subtitle: {
        let text = typeNames[kind] !== undefined ? typeNames[kind] : ""
        if (props.fullName)
            text += " · " + props.fullName
        if (pageNo >= 0)
            text += " · " + qsTr("%1쪽").arg(pageNo + 1)
        return text
    }
    defaultButton: applyButton

    function sizeLabel(size) {
        return size === 0 ? qsTr("자동") : size + " pt"
    }

    function ownSize(value) {
        const size = Number(value)
        return isFinite(size) && size > 0 ? Math.round(size * 100) / 100 : 0
    }

    function openFor(page, id) {
        pageNo = page
        fieldId = id
        doc = win.doc
        props = doc ? doc.forms.fieldProperties(page, id) : ({})
        if (props.id === undefined) {
            win.toast(qsTr("양식 칸을 찾을 수 없습니다"))
            return
        }
        nameField.text = props.name || ""
        tipField.text = props.tooltip || ""
        requiredSwitch.checked = !!props.required
        readOnlySwitch.checked = !!props.readOnly
        defaultField.text = props.defaultValue || ""
        multilineSwitch.checked = !!props.multiline
        maxLen.text = props.maxLength > 0 ? String(props.maxLength) : ""
        combSwitch.checked = !!props.comb
        const size = ownSize(props.fontSize)
        sizeChoices = sizes.indexOf(size) >= 0 ? sizes : sizes.concat([size]).sort((a, b) => a - b)
        fontSize.currentIndex = sizeChoices.indexOf(size)
        alignBox.currentIndex = Math.max(0, Math.min(2, Number(props.align) || 0))
        optionsArea.text = (props.options || []).join("\n")
        dupPages.text = ""
        initial = collect()
        open()
        nameField.forceActiveFocus()
    }

    // The values of the controls shown for this kind of field.
    function collect() {
        const values = {
            name: nameField.text.trim(),
            tooltip: tipField.text,
            required: requiredSwitch.checked,
            readOnly: readOnlySwitch.checked
        }
        if (hasDefault)
            values.defaultValue = defaultField.text
        if (isText) {
            values.multiline = multilineSwitch.checked
            const length = parseInt(maxLen.text, 10)
            values.maxLength = isNaN(length) ? 0 : length
            values.comb = combSwitch.checked
        }
        if (hasStyle) {
            values.fontSize = sizeChoices[fontSize.currentIndex]
            values.align = alignBox.currentIndex
        }
        if (isChoice)
            values.options = optionsArea.text.split("\n").map(line => line.trim()).filter(line => line !== "")
        return values
    }

    // The values that differ from the opening's. A comb goes with its length,
    // so the back end can refuse a comb without one.
    function changes() {
        const now = collect()
        const changed = {}
        for (const key in now) {
            if (JSON.stringify(now[key]) !== JSON.stringify(initial[key]))
                changed[key] = now[key]
        }
        if (changed.comb !== undefined)
            changed.maxLength = now.maxLength
        return changed
    }

    // Nothing changed writes nothing: the document gets no undo step.
    function apply() {
        const changed = changes()
        if (Object.keys(changed).length === 0) {
            close()
            return
        }
        if (!doc) {
            close()
            return
        }
        if (doc.forms.setFieldProperties(pageNo, fieldId, changed)) {
            close()
            win.toast(qsTr("필드 속성을 바꿨습니다"), qsTr("되돌리기"), win.undoAction())
        } else {
            win.toast(doc.lastError())
        }
    }

    // Page numbers from 1 as typed ("2-5, 8", "모든 쪽") to indexes from 0,
    // in the order named. Each range is cut to the document first, so a
    // huge one costs no more than the document's pages.
    function parsePages(s) {
        const pages = []
        const n = doc ? doc.pageCount : 0
        const text = String(s).trim()
        if (text === "")
            return pages
        const lower = text.toLowerCase()
        if (lower.startsWith("all") || text.startsWith("모든") || text.startsWith("전체")) {
            for (let p = 0; p < n; ++p)
                pages.push(p)
            return pages
        }
        for (const piece of text.split(/[\s,]+/)) {
            const match = /^(\d+)(?:-(\d+))?$/.exec(piece)
            if (!match)
                continue
            const a = Number(match[1])
            const b = match[2] !== undefined ? Number(match[2]) : a
            const from = Math.max(1, Math.min(a, b))
            const to = Math.min(n, Math.max(a, b))
            for (let p = from; p <= to; ++p)
                pages.push(p - 1)
        }
        return pages
    }

    function duplicate() {
        const pages = parsePages(dupPages.text).filter(p => p !== pageNo)
        if (pages.length === 0) {
            win.toast(qsTr("복제할 쪽 번호를 입력하세요"))
            return
        }
        if (!doc)
            return
        const added = doc.forms.duplicateField(pageNo, fieldId, pages)
        if (added < 0)
            win.toast(doc.lastError())
        else
            win.toast(qsTr("%n개 쪽에 같은 칸을 넣었습니다. 값은 함께 바뀝니다.", "", added), qsTr("되돌리기"),
                      win.undoAction())
    }

    Connections {
        target: App

        function onCurrentChanged() {
            if (dialog.visible)
                dialog.close()
        }

        function onDocumentsChanged() {
            if (dialog.visible && (!dialog.doc || App.indexOfDocument(dialog.doc) < 0))
                dialog.close()
        }
    }

    component RowLabel: Text {
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
        color: Theme.textSecondary
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 12
        rowSpacing: 10

        RowLabel {
            text: qsTr("이름")
        }

        AppTextField {
            id: nameField

            objectName: "fieldNameField"
            Layout.fillWidth: true
            Accessible.name: qsTr("이름")
        }

        RowLabel {
            text: qsTr("도움말")
        }

        AppTextField {
            id: tipField

            objectName: "fieldTooltip"
            Layout.fillWidth: true
            placeholderText: qsTr("마우스를 올리면 보이는 설명")
            Accessible.name: qsTr("도움말")
        }

        RowLabel {
            visible: dialog.hasDefault
            text: qsTr("기본값")
        }

        AppTextField {
            id: defaultField

            objectName: "fieldDefault"
            Layout.fillWidth: true
            visible: dialog.hasDefault
            placeholderText: qsTr("초기화하면 들어가는 값")
            Accessible.name: qsTr("기본값")
        }

        RowLabel {
            visible: dialog.hasStyle
            text: qsTr("글자 크기")
        }

        RowLayout {
            Layout.fillWidth: true
            visible: dialog.hasStyle
            spacing: 10

            AppComboBox {
                id: fontSize

                objectName: "fieldFontSize"
                Layout.preferredWidth: 110
                model: dialog.sizeChoices.map(size => dialog.sizeLabel(size))
                Accessible.name: qsTr("글자 크기")
            }

            RowLabel {
                text: qsTr("정렬")
            }

            AppComboBox {
                id: alignBox

                objectName: "fieldAlign"
                Layout.fillWidth: true
                model: [qsTr("왼쪽"), qsTr("가운데"), qsTr("오른쪽")]
                Accessible.name: qsTr("정렬")
            }
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: 18

        AppSwitch {
            id: requiredSwitch

            objectName: "fieldRequired"
            text: qsTr("필수")
            Accessible.name: text
        }

        AppSwitch {
            id: readOnlySwitch

            objectName: "fieldReadOnly"
            text: qsTr("읽기 전용")
            Accessible.name: text
        }

        AppSwitch {
            id: multilineSwitch

            objectName: "fieldMultiline"
            visible: dialog.isText
            enabled: !combSwitch.checked
            text: qsTr("여러 줄")
            Accessible.name: text
        }
    }

    RowLayout {
        Layout.fillWidth: true
        visible: dialog.isText
        spacing: 10

        RowLabel {
            text: qsTr("최대 글자 수")
        }

        AppTextField {
            id: maxLen

            objectName: "fieldMaxLength"
            Layout.preferredWidth: 70
            placeholderText: qsTr("제한 없음")
            validator: IntValidator {
                bottom: 0
                top: 10000
            }
            Accessible.name: qsTr("최대 글자 수")
        }

        AppSwitch {
            id: combSwitch

            objectName: "fieldComb"
            Layout.leftMargin: 8
            enabled: parseInt(maxLen.text, 10) > 0
            text: qsTr("칸 나누기 (comb)")
            Accessible.name: text
        }

        Item {
            Layout.fillWidth: true
        }
    }

    SectionLabel {
        visible: dialog.isChoice
        text: qsTr("목록 항목 (한 줄에 하나)")
    }

    Rectangle {
        Layout.fillWidth: true
        visible: dialog.isChoice
        implicitHeight: 96
        radius: 9
        color: Theme.surface
        border.width: optionsArea.activeFocus ? 1.5 : 1
        border.color: optionsArea.activeFocus ? Theme.accent : Theme.border

        ScrollView {
            anchors.fill: parent
            anchors.margins: 2
            clip: true

            TextArea {
                id: optionsArea

                objectName: "fieldOptions"
                background: null
                textFormat: TextEdit.PlainText
                font.pixelSize: Theme.fontMd
                font.family: Theme.fontFamily
                color: Theme.text
                selectByMouse: true
                Accessible.name: qsTr("목록 항목 (한 줄에 하나)")
            }
        }
    }

    Divider {
        Layout.fillWidth: true
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        RowLabel {
            text: qsTr("다른 쪽에 복제")
        }

        AppTextField {
            id: dupPages

            objectName: "fieldDuplicatePages"
            Layout.fillWidth: true
            placeholderText: qsTr("예: 2-5, 8 또는 모든 쪽")
            Accessible.name: qsTr("다른 쪽에 복제")
        }

        SecondaryButton {
            objectName: "fieldDuplicate"
            iconName: "copy-plus"
            text: qsTr("복제")
            enabled: dupPages.text.trim() !== "" && dialog.kind !== "signature"
            onClicked: dialog.duplicate()
        }
    }

    footer: [
        SecondaryButton {
            objectName: "fieldCancel"
            text: qsTr("취소")
            onClicked: dialog.close()
        },
        PrimaryButton {
            id: applyButton

            objectName: "fieldApply"
            text: qsTr("적용")
            onClicked: dialog.apply()
        }
    ]
}

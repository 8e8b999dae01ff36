import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The document's page labels as ranges: each starts at a page with a
// numbering style, a prefix and a first number. The rows are edited here
// and replace the document's ranges in one undoable edit on Apply.
DocumentDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    // More ranges than this are not edited row by row: a small file can
    // hold a hundred thousand of them.
    readonly property int maxRows: 500
    // Pages previewed from the start; the last page follows them.
    readonly property int previewHead: 14

    readonly property var styles: [
        {l: "1, 2, 3", s: "D"},
        {l: "i, ii, iii", s: "r"},
        {l: "I, II, III", s: "R"},
        {l: "a, b, c", s: "a"},
        {l: "A, B, C", s: "A"},
        {l: qsTr("번호 없음 (접두어만)"), s: ""}
    ]
    readonly property int pages: document ? Math.max(1, document.pageCount) : 1
    // Moves with every change of the rows and every load; what is worked
    // out from the rows reads it so as to follow them.
    property int revision: 0
    // One row per range, in the order loaded and added: start (page from
    // 1), style (code), first, prefix.
    property ListModel ranges: ListModel {}
    // How many ranges the document held at the last load.
    property int storedCount: 0
    // Whether the rows of the last load have come.
    property bool loaded: false
    readonly property bool tooMany: storedCount > maxRows
    readonly property bool duplicate: revision >= 0 && duplicateStarts()

    objectName: "pageLabelsDialog"
    title: qsTr("쪽 번호 체계")
    subtitle: qsTr("앞부분은 i, ii, 본문은 1, 2처럼 구간마다 쪽 번호 모양을 정합니다.")
    iconName: "list-ordered"
    dialogWidth: 680
    defaultButton: applyButton

    function openFor() {
        open()
    }

    // However the dialog opens, its rows are those of the document it takes.
    onAboutToShow: load()

    // The ranges are read on a worker (a file may hold a hundred thousand);
    // the rows come when they are read.
    function load() {
        ranges.clear()
        storedCount = 0
        loaded = false
        ++revision
        reader.document = document
        reader.start("labelRanges", {maxRows: maxRows})
    }

    function takeRanges(result) {
        storedCount = result.count
        if (!tooMany) {
            const rows = []
            for (const range of result.ranges)
                rows.push({start: range.start + 1, style: String(range.style), first: range.first,
                           prefix: String(range.prefix)})
            if (rows.length === 0)
                rows.push(defaultRow(1))
            ranges.append(rows)
        }
        loaded = true
        ++revision
    }

    property PageToolJob rangesReader: PageToolJob {
        id: reader

        onFinished: (kind, result) => dialog.takeRanges(result)
    }

    function defaultRow(start) {
        return {start: start, style: "D", first: 1, prefix: ""}
    }

    // The rows as the document takes them: pages from 0, sorted by start.
    function current() {
        const list = []
        for (let i = 0; i < ranges.count; ++i) {
            const row = ranges.get(i)
            list.push({start: row.start - 1, style: row.style, first: row.first, prefix: row.prefix})
        }
        // Stable, so rows of equal start keep their order.
        list.sort((a, b) => a.start - b.start)
        return list
    }

    // The label of a page (from 0) under sorted ranges; pages before the
    // first range count from 1, as the document numbers them.
    function labelFor(list, page) {
        let range = null
        for (const candidate of list) {
            if (candidate.start > page)
                break
            range = candidate
        }
        if (!range || !document)
            return String(page + 1)
        return document.labels.formatPageLabel(range.style, range.prefix, range.first + page - range.start)
    }

    function duplicateStarts() {
        const seen = new Set()
        for (let i = 0; i < ranges.count; ++i) {
            const start = ranges.get(i).start
            if (seen.has(start))
                return true
            seen.add(start)
        }
        return false
    }

    function styleIndex(code) {
        const index = styles.findIndex(entry => entry.s === code)
        return index >= 0 ? index : 0
    }

    // The first pages' labels and the last one's: never more than
    // previewHead + 1 labels, however long the document.
    function previewText() {
        if (duplicate)
            return qsTr("시작 쪽이 같은 구간이 있습니다.")
        const list = current()
        const shown = []
        const head = Math.min(pages, previewHead)
        for (let page = 0; page < head; ++page)
            shown.push(labelFor(list, page))
        let text = shown.join(", ")
        if (pages > previewHead)
            text += ", … " + labelFor(list, pages - 1)
        return text
    }

    // A new range at the page in view, moved past rows that start there.
    function addRange() {
        // The page in view counts only while the view shows this document.
        const view = win.view && win.view.document === document ? win.view : null
        let candidate = view ? Math.min(pages, Math.max(1, view.currentPage + 1)) : 1
        for (let i = 0; i < ranges.count; ++i) {
            if (ranges.get(i).start === candidate)
                candidate = Math.min(pages, candidate + 1)
        }
        ranges.append(defaultRow(candidate))
        ++revision
        rowList.positionViewAtEnd()
    }

    function removeRow(index) {
        ranges.remove(index)
        ++revision
    }

    function setRow(index, role, value) {
        ranges.setProperty(index, role, value)
        ++revision
    }

    function store(list, done) {
        const target = document
        close()
        if (!target)
            return
        if (target.labels.setPageLabelRanges(list))
            win.toast(done, qsTr("되돌리기"), win.undoActionFor(target))
        else
            win.toast(target.lastError())
    }

    function apply() {
        if (loaded && !duplicate && !tooMany)
            store(current(), qsTr("쪽 번호 체계를 바꿨습니다"))
    }

    function removeAll() {
        store([], qsTr("쪽 번호 체계를 지웠습니다"))
    }

    PlainLabel {
        objectName: "labelsTooMany"
        Layout.fillWidth: true
        visible: dialog.tooMany
        text: qsTr("구간이 너무 많아 여기서 고칠 수 없습니다. 모두 지운 뒤 다시 정하세요.")
        color: Theme.textSecondary
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }

    RowLayout {
        Layout.fillWidth: true
        visible: !dialog.tooMany && dialog.ranges.count > 0
        spacing: 8

        SectionLabel {
            Layout.preferredWidth: 124
            text: qsTr("시작 쪽")
        }

        SectionLabel {
            Layout.preferredWidth: 160
            text: qsTr("모양")
        }

        SectionLabel {
            Layout.fillWidth: true
            text: qsTr("접두어")
        }

        SectionLabel {
            Layout.preferredWidth: 124
            text: qsTr("시작 번호")
        }

        Item {
            Layout.preferredWidth: 28
        }
    }

    // Delegates exist only for the rows in sight.
    ListView {
        id: rowList

        readonly property int rowHeight: 36
        readonly property int shownRows: 6

        objectName: "labelRangeList"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(count, shownRows) * (rowHeight + spacing) - spacing
        visible: !dialog.tooMany
        spacing: 6
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: dialog.ranges
        ScrollBar.vertical: ScrollBar {
            policy: rowList.count > rowList.shownRows ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        delegate: RowLayout {
            id: row

            required property int index
            required property int start
            required property string style
            required property int first
            required property string prefix

            width: rowList.width - (rowList.count > rowList.shownRows ? 10 : 0)
            height: rowList.rowHeight
            spacing: 8

            AppSpinBox {
                objectName: "labelStart"
                Layout.preferredWidth: 124
                from: 1
                to: dialog.pages
                value: row.start
                Accessible.name: qsTr("시작 쪽")
                onValueModified: dialog.setRow(row.index, "start", value)
            }

            AppComboBox {
                objectName: "labelStyle"
                Layout.preferredWidth: 160
                model: dialog.styles
                textRole: "l"
                // Kept through a retranslation, which makes the list anew.
                choice: dialog.styleIndex(row.style)
                Accessible.name: qsTr("모양")
                onActivated: index => dialog.setRow(row.index, "style", dialog.styles[index].s)
            }

            AppTextField {
                objectName: "labelPrefix"
                Layout.fillWidth: true
                text: row.prefix
                placeholderText: qsTr("예: A-")
                Accessible.name: qsTr("접두어")
                onTextEdited: dialog.setRow(row.index, "prefix", text)
            }

            AppSpinBox {
                objectName: "labelFirst"
                Layout.preferredWidth: 124
                from: 1
                to: 99999
                value: row.first
                Accessible.name: qsTr("시작 번호")
                onValueModified: dialog.setRow(row.index, "first", value)
            }

            IconButton {
                objectName: "labelRemove"
                iconName: "trash"
                size: 28
                iconSize: 15
                danger: true
                tip: qsTr("구간 삭제")
                enabled: dialog.ranges.count > 1
                onClicked: dialog.removeRow(row.index)
            }
        }
    }

    SecondaryButton {
        objectName: "labelAddRange"
        Layout.alignment: Qt.AlignLeft
        implicitHeight: 30
        visible: !dialog.tooMany
        enabled: dialog.loaded && dialog.ranges.count < dialog.maxRows
        iconName: "plus"
        text: qsTr("구간 추가")
        onClicked: dialog.addRange()
    }

    SectionLabel {
        visible: !dialog.tooMany
        text: qsTr("미리 보기")
    }

    // Prefixes come from the file: shown as written.
    PlainLabel {
        objectName: "labelPreview"
        Layout.fillWidth: true
        visible: !dialog.tooMany
        text: dialog.revision >= 0 && !dialog.tooMany ? dialog.previewText() : ""
        color: dialog.duplicate ? Theme.danger : Theme.textSecondary
        font.pixelSize: Theme.fontSm
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }

    footer: [
        SecondaryButton {
            objectName: "labelsRemoveAll"
            text: qsTr("모두 지우기")
            enabled: dialog.document !== null && dialog.document.labels.hasPageLabels
            onClicked: dialog.removeAll()
        },
        Item {
            implicitWidth: 90 - 2 * 8
        },
        SecondaryButton {
            objectName: "labelsCancel"
            text: qsTr("취소")
            onClicked: dialog.close()
        },
        PrimaryButton {
            id: applyButton

            objectName: "labelsApply"
            text: qsTr("적용")
            enabled: dialog.loaded && !dialog.duplicate && !dialog.tooMany
            onClicked: dialog.apply()
        }
    ]
}

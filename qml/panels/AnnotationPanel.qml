import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Layouts
import Kestrel

// The comment panel: the current document's comments as cards under page
// headers, narrowed by author, type and review state. The rows, the filters
// and the texts being written live in the document's AnnotationModel, which
// outlasts this panel; the panel shows them and calls the document for every
// change.
Item {
    id: panel

    // The panel reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    readonly property var model: win.doc ? win.doc.annotations : null
    readonly property var icons: ({
        note: "sticky-note", freetext: "message-square", line: "slash", square: "square", circle: "circle",
        highlight: "highlighter", underline: "underline", strikeout: "strikethrough", squiggly: "spell-check",
        redact: "eye-off", stamp: "stamp", ink: "pen-line", caret: "text-cursor-input", attachment: "paperclip",
        polygon: "pentagon", polyline: "spline"
    })
    readonly property var typeNames: ({
        note: qsTr("메모"), freetext: qsTr("텍스트 상자"), line: qsTr("선"), square: qsTr("사각형"),
        circle: qsTr("원"), highlight: qsTr("형광펜"), underline: qsTr("밑줄"), strikeout: qsTr("취소선"),
        squiggly: qsTr("물결 밑줄"), redact: qsTr("가리기 표시"), stamp: qsTr("스탬프"), ink: qsTr("펜"),
        caret: qsTr("삽입 표시"), attachment: qsTr("첨부 파일"), polygon: qsTr("다각형"), polyline: qsTr("꺾은선"),
        other: qsTr("주석")
    })
    // In code order: a state's position is what setReviewState takes. Only
    // "none" follows the theme.
    readonly property var states: [
        { key: "none", label: qsTr("상태 없음"), color: Theme.textTertiary },
        { key: "accepted", label: qsTr("수락"), color: "#16A34A" },
        { key: "rejected", label: qsTr("거부"), color: "#DC2626" },
        { key: "cancelled", label: qsTr("취소됨"), color: "#6B7280" },
        { key: "completed", label: qsTr("완료"), color: "#3D5AFE" }
    ]

    // What each filter combo offers, "all" first. The combos show the
    // model's filters, which outlast the panel; a filter value the lists no
    // longer hold (its last comment deleted) stays offered, so the combo
    // never reads "all" while rows are hidden.
    readonly property var authorValues: model ? filterValues(model.authors, model.filterAuthor) : [""]
    readonly property var typeValues: model ? filterValues(model.types, model.filterType) : [""]
    readonly property var statusValues: filterValues(states.map(s => s.key), model ? model.filterStatus : "")

    // The draft field that held the keyboard when the rows last changed:
    // if that change made its card or reply row anew, the new one takes the
    // focus back.
    property string refocusKey: ""

    // The draft key of the field that has the keyboard, else "".
    function focusedDraft() {
        const focused = panel.Window.activeFocusItem
        // Only the draft fields have the property.
        // qmllint disable type
        return focused && typeof focused.draftName === "string" ? focused.draftName : ""
        // qmllint enable type
    }

    function stateInfo(key) {
        return states.find(s => s.key === key) || states[0]
    }

    function fmtDate(d) {
        if (!d || isNaN(d.getTime()))
            return ""
        return Qt.formatDateTime(d, "yyyy-MM-dd HH:mm")
    }

    function filterValues(list, current) {
        const values = ["", ...list]
        if (current !== "" && values.indexOf(current) < 0)
            values.push(current)
        return values
    }

    // The list is collected only while a comment panel has shown it; a
    // model left for another document's stays on.
    onModelChanged: if (model) model.active = true
    Component.onCompleted: if (model) model.active = true
    Component.onDestruction: if (model) model.active = false

    Connections {
        target: panel.model

        // The view drops and makes cards later, when it lays itself out:
        // the key stays until a card or row of that draft is made.
        function onRowsAboutToChange() {
            const key = panel.focusedDraft()
            if (key !== "")
                panel.refocusKey = key
        }
    }

    component FilterRow: RowLayout {
        id: filterRow

        property string iconName
        property string tip
        default property alias content: holder.data

        Layout.fillWidth: true
        spacing: 8

        IconImage {
            source: Theme.icon(filterRow.iconName)
            sourceSize.width: 14
            sourceSize.height: 14
            color: Theme.textTertiary

            HoverHandler {
                id: iconHover
            }

            AppToolTip {
                visible: iconHover.hovered
                text: filterRow.tip
            }
        }

        Item {
            id: holder

            Layout.fillWidth: true
            implicitHeight: 30
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            objectName: "commentFilters"
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 6
            spacing: 4
            visible: panel.model !== null && panel.model.totalCount > 0

            FilterRow {
                iconName: "user-round"
                tip: qsTr("작성자")

                AppComboBox {
                    id: authorFilter

                    objectName: "commentAuthorFilter"
                    anchors.fill: parent
                    font.pixelSize: Theme.fontSm
                    Accessible.name: qsTr("작성자")
                    model: panel.authorValues.map((v, i) => i === 0 ? qsTr("모든 작성자") : v)
                    currentIndex: panel.model ? Math.max(0, panel.authorValues.indexOf(panel.model.filterAuthor)) : 0
                    onActivated: i => panel.model.filterAuthor = panel.authorValues[i]
                }
            }

            FilterRow {
                iconName: "layers"
                tip: qsTr("종류")

                AppComboBox {
                    id: typeFilter

                    // The type keys behind the entries, "" (all types) first.
                    readonly property var keys: panel.typeValues

                    objectName: "commentTypeFilter"
                    anchors.fill: parent
                    font.pixelSize: Theme.fontSm
                    Accessible.name: qsTr("종류")
                    model: keys.map((k, i) => i === 0 ? qsTr("모든 종류") : panel.typeNames[k] || k)
                    currentIndex: panel.model ? Math.max(0, keys.indexOf(panel.model.filterType)) : 0
                    onActivated: i => panel.model.filterType = keys[i]
                }
            }

            FilterRow {
                iconName: "badge-check"
                tip: qsTr("상태")

                AppComboBox {
                    id: statusFilter

                    objectName: "commentStatusFilter"
                    anchors.fill: parent
                    font.pixelSize: Theme.fontSm
                    Accessible.name: qsTr("상태")
                    model: panel.statusValues.map((k, i) => i === 0 ? qsTr("모든 상태")
                                                              : i <= panel.states.length ? panel.states[i - 1].label : k)
                    currentIndex: panel.model ? Math.max(0, panel.statusValues.indexOf(panel.model.filterStatus)) : 0
                    onActivated: i => panel.model.filterStatus = panel.statusValues[i]
                }
            }
        }

        Text {
            objectName: "commentCount"
            Layout.leftMargin: 16
            Layout.bottomMargin: 2
            visible: panel.model !== null && panel.model.totalCount > 0 && panel.model.count !== panel.model.totalCount
            text: panel.model ? qsTr("%1개 중 %2개 표시").arg(panel.model.totalCount).arg(panel.model.count) : ""
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontXs
            font.family: Theme.fontFamily
            color: Theme.textTertiary
        }

        ListView {
            id: list

            objectName: "commentList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: panel.model
            spacing: 6
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: qsTr("주석 목록")

            ScrollBar.vertical: ScrollBar {}

            section.property: "page"
            section.delegate: Text {
                required property string section

                leftPadding: 16
                topPadding: 8
                text: qsTr("%1쪽").arg(Number(section) + 1)
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontXs
                font.family: Theme.fontFamily
                font.bold: true
                color: Theme.textTertiary
            }

            delegate: CommentCard {
                host: panel
                width: ListView.view.width
            }
        }
    }

    Column {
        objectName: "commentEmpty"
        anchors.centerIn: parent
        width: panel.width - 48
        spacing: 10
        visible: panel.model !== null && panel.model.count === 0 && !panel.model.loading

        IconImage {
            anchors.horizontalCenter: parent.horizontalCenter
            source: Theme.icon("message-square")
            sourceSize.width: 28
            sourceSize.height: 28
            color: Theme.textTertiary
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            lineHeight: 1.3
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
            color: Theme.textSecondary
            text: panel.model && panel.model.totalCount > 0
                  ? qsTr("조건에 맞는 주석이 없습니다.")
                  : qsTr("아직 주석이 없습니다.\n'주석' 탭에서 형광펜, 메모, 펜을 써 보세요.")
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// Finds text in the current document, or in every open document at once,
// and lists the hits. The hits, their order and the current one belong to
// the documents' search models; the panel starts, reruns and clears
// searches, moves the current hit and shows what the models report. It
// reads the window it is placed in (`win`) by name and follows `win.doc`.
Item {
    id: panel

    // The current document's search model.
    readonly property var search: win.doc ? win.doc.search : null // qmllint disable unqualified
    // All-documents mode: read once from the setting, then set by setAllDocs.
    property bool allDocs: {
        const stored = App.setting("searchAllDocs", false)
        return stored === true || stored === "true"
    }
    // The model the list, the count row, the progress line and the
    // navigation use.
    readonly property var active: allDocs ? multi : search
    readonly property string countText: {
        if (!active)
            return ""
        if (active.count === 0)
            return active.searching ? qsTr("찾는 중…") : qsTr("결과 없음")
        if (allDocs)
            return (multi.capped ? qsTr("%1 / %2개 이상 · 문서 %n개", "", multi.documentCount)
                                 : qsTr("%1 / %2개 · 문서 %n개", "", multi.documentCount))
                .arg(multi.currentIndex + 1).arg(multi.count)
        return (search.capped ? qsTr("%1 / %2개 이상") : qsTr("%1 / %2개")).arg(search.currentIndex + 1).arg(search.count)
    }

    function focusField() {
        field.forceActiveFocus()
        field.selectAll()
    }

    function run(text) {
        if (!search)
            return
        if (allDocs)
            multi.start(text, search.matchCase, search.wholeWord, search.regex, search.highlightAll)
        else
            search.start(text, win.view ? win.view.currentPage : 0) // qmllint disable unqualified
    }

    function rerun() {
        if (field.text.trim() !== "")
            run(field.text)
    }

    function setOption(name, value) {
        if (!search)
            return
        search[name] = value
        if (name !== "highlightAll") {
            rerun()
        } else if (allDocs) {
            for (const doc of App.documents)
                doc.search.highlightAll = value
        }
    }

    function setAllDocs(on) {
        if (on === allDocs)
            return
        // Leaving clears every document's search, and with it the field,
        // which mirrors the current one's query: the rerun searches the
        // text typed before the switch.
        const text = field.text
        if (!on)
            multi.clear()
        allDocs = on
        App.setSetting("searchAllDocs", on)
        if (text.trim() !== "") {
            rerunTimer.text = text
            rerunTimer.start()
        }
    }

    function accept() {
        if (!search)
            return
        // Like with like: both texts as a document's model keeps a query,
        // trimmed unless it is an expression (the all-documents model keeps
        // it as typed, and the field shows the document's trimmed one).
        const typed = field.text
        const kept = (text) => search.regex ? text : text.trim()
        const same = kept(typed) === (allDocs ? kept(multi.query) : search.query)
        if (same && active.count > 0)
            next()
        else
            run(typed)
    }

    function clearSearch() {
        if (allDocs)
            multi.clear()
        else if (search)
            search.clear()
        // Typed text that was never searched goes too; the field then
        // follows the document's query again.
        field.text = Qt.binding(() => panel.search ? panel.search.query : "")
        if (win.view) // qmllint disable unqualified
            win.view.forceActiveFocus() // qmllint disable unqualified
    }

    function next() {
        if (active && active.count > 0)
            active.next()
    }

    function previous() {
        if (active && active.count > 0)
            active.previous()
    }

    // The styled text of a hit's line (built in C++ from escaped text).
    function snippet(ctx, start, len, q) {
        return multi.snippet(ctx, start, len, q, Theme.accent)
    }

    function sectionTitle(value) {
        if (allDocs)
            return value
        const page = Number(value)
        const doc = win.doc // qmllint disable unqualified
        if (doc && doc.revision >= 0 && doc.labels.hasPageLabels)
            return qsTr("%1쪽").arg(doc.labels.pageLabel(page)) + "  (" + (page + 1) + ")"
        return qsTr("%1쪽").arg(page + 1)
    }

    objectName: "searchPanel"
    Component.onCompleted: focusField()

    MultiSearchModel {
        id: multi

        objectName: "multiSearch"
        documents: panel.allDocs ? App.documents : []
        onActivated: (doc, hit) => {
            const i = App.indexOfDocument(doc)
            if (i >= 0 && i !== App.currentIndex) {
                App.currentIndex = i
                showTimer.start()
            }
        }
    }

    // Both deferred calls go through timers of the panel's own, which die
    // with it, so neither runs after the panel is gone.
    Timer {
        id: rerunTimer

        property string text

        interval: 0
        onTriggered: panel.run(text)
    }

    Timer {
        id: showTimer

        interval: 0
        onTriggered: {
            if (win.view) // qmllint disable unqualified
                win.view.showSearchResult() // qmllint disable unqualified
        }
    }

    Column {
        id: column

        anchors.fill: parent
        spacing: 8

        AppTextField {
            id: field

            objectName: "searchField"
            x: 12
            width: parent.width - 24
            iconName: "search"
            placeholderText: panel.allDocs ? qsTr("열린 모든 문서에서 찾기") : qsTr("문서에서 찾기")
            text: panel.search ? panel.search.query : ""
            Accessible.name: placeholderText
            onAccepted: panel.accept()
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Escape) {
                    panel.clearSearch()
                } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                           && (event.modifiers & Qt.ShiftModifier)) {
                    panel.previous()
                } else if (event.key === Qt.Key_Down) {
                    panel.next()
                } else if (event.key === Qt.Key_Up) {
                    panel.previous()
                } else {
                    return
                }
                event.accepted = true
            }
        }

        Row {
            x: 10
            width: parent.width - 20
            spacing: 2

            IconButton {
                objectName: "optMatchCase"
                size: 26
                iconSize: 15
                iconName: "case-sensitive"
                tip: qsTr("대/소문자 구분")
                checked: panel.search ? panel.search.matchCase : false
                onClicked: panel.setOption("matchCase", !checked)
            }

            IconButton {
                objectName: "optWholeWord"
                size: 26
                iconSize: 15
                iconName: "whole-word"
                tip: qsTr("단어 단위로 찾기")
                checked: panel.search ? panel.search.wholeWord : false
                onClicked: panel.setOption("wholeWord", !checked)
            }

            IconButton {
                objectName: "optRegex"
                size: 26
                iconSize: 15
                iconName: "regex"
                // The example as an argument: lupdate reads backslashes in
                // a QML string differently from the engine.
                tip: qsTr("정규식 (예: %1)").arg("\\d{3}-\\d{4}")
                checked: panel.search ? panel.search.regex : false
                onClicked: panel.setOption("regex", !checked)
            }

            Item {
                width: 9
                height: 26

                Divider {
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    vertical: true
                    implicitHeight: 14
                }
            }

            IconButton {
                objectName: "optHighlightAll"
                size: 26
                iconSize: 15
                iconName: "highlighter"
                tip: qsTr("찾은 곳 모두 강조")
                checked: panel.search ? panel.search.highlightAll : true
                onClicked: panel.setOption("highlightAll", !checked)
            }

            IconButton {
                objectName: "optAllDocs"
                size: 26
                iconSize: 15
                iconName: "files"
                tip: qsTr("열린 모든 문서에서 찾기")
                checked: panel.allDocs
                onClicked: panel.setAllDocs(!checked)
            }
        }

        PlainLabel {
            objectName: "searchError"
            x: 14
            width: parent.width - 26
            visible: text !== ""
            text: panel.search ? panel.search.error : ""
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font.pixelSize: Theme.fontSm
            color: Theme.danger
        }

        Row {
            objectName: "searchCountRow"
            x: 14
            width: parent.width - 24
            height: 26
            visible: panel.active !== null && panel.active.query !== ""
                     && (!panel.search || panel.search.error === "")

            PlainLabel {
                objectName: "searchCount"
                width: parent.width - 52
                height: parent.height
                text: panel.countText
                font.pixelSize: Theme.fontSm
                color: Theme.textSecondary
            }

            IconButton {
                size: 26
                iconSize: 16
                iconName: "chevron-up"
                tip: qsTr("이전")
                shortcutText: "Shift+Enter"
                enabled: panel.active !== null && panel.active.count > 0
                onClicked: panel.previous()
            }

            IconButton {
                size: 26
                iconSize: 16
                iconName: "chevron-down"
                tip: qsTr("다음")
                shortcutText: "Enter"
                enabled: panel.active !== null && panel.active.count > 0
                onClicked: panel.next()
            }
        }

        Rectangle {
            objectName: "searchProgress"
            x: 12
            width: parent.width - 24
            height: 2
            radius: 1
            color: Theme.border
            visible: panel.active !== null && panel.active.searching

            Rectangle {
                height: parent.height
                radius: 1
                color: Theme.accent
                width: panel.allDocs ? parent.width / 2
                                     : parent.width * (panel.search ? panel.search.progress : 0)

                Behavior on width {
                    NumberAnimation {
                        duration: 120
                    }
                }
            }
        }

        ListView {
            id: results

            objectName: "searchResults"
            width: parent.width
            height: parent.height - y
            clip: true
            model: panel.active
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            cacheBuffer: 0
            highlightFollowsCurrentItem: false
            currentIndex: panel.active ? panel.active.currentIndex : -1
            onCurrentIndexChanged: {
                if (currentIndex >= 0)
                    positionViewAtIndex(currentIndex, ListView.Contain)
            }
            Accessible.role: Accessible.List
            Accessible.name: qsTr("검색 결과")
            Keys.onUpPressed: panel.previous()
            Keys.onDownPressed: panel.next()
            Keys.onReturnPressed: panel.next()

            ScrollBar.vertical: ScrollBar {}

            section.property: panel.allDocs ? "docTitle" : "page"
            // The title placed in a frame of its own rather than padded:
            // a padded text is laid out twice.
            section.delegate: Item {
                id: header

                required property string section
                readonly property var host: panel // qmllint disable unqualified

                width: ListView.view ? ListView.view.width : 0
                height: title.height + 14

                PlainLabel {
                    id: title

                    x: 16
                    y: 10
                    width: header.width - 28
                    text: header.host.sectionTitle(header.section)
                    font.pixelSize: Theme.fontXs
                    font.bold: true
                    color: header.host.allDocs ? Theme.textSecondary : Theme.textTertiary
                }
            }

            // A row is a plain item rather than a button: a control's frame,
            // deferred parts and padding cost about as much to make as the
            // text, and padding lays the text out twice. The text's width is
            // known when it is made and its height is its own, so it is laid
            // out once.
            delegate: Item {
                id: row

                required property int index
                required property int page
                required property string context
                required property int matchStart
                required property int matchLength
                readonly property var host: panel // qmllint disable unqualified
                readonly property bool current: host.active !== null && host.active.currentIndex === index
                readonly property bool hovered: pointer.containsMouse
                // The row's text, where a button keeps its content.
                readonly property alias contentItem: label

                function choose() {
                    ListView.view.forceActiveFocus()
                    host.active.currentIndex = index
                }

                width: ListView.view ? ListView.view.width : 0
                height: Math.max(36, label.height + 14)
                Accessible.role: Accessible.Button
                Accessible.name: (host.allDocs ? qsTr("%1쪽").arg(page + 1) + " " : "") + context
                Accessible.onPressAction: choose()

                Rectangle {
                    objectName: "rowBackground"
                    x: 8
                    width: row.width - 16
                    height: row.height
                    radius: 7
                    color: row.current ? Theme.accentSoft : row.hovered ? Theme.hover : "transparent"
                }

                Text {
                    id: label

                    x: 16
                    y: (row.height - height) / 2
                    width: row.width - 32
                    // Styled text built from escaped document text.
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontMd
                    font.family: Theme.fontFamily
                    color: Theme.text
                    text: (row.host.allDocs ? "<font color=\"" + Theme.textTertiary + "\">"
                                              + qsTr("%1쪽").arg(row.page + 1) + "</font>&nbsp;&nbsp;" : "")
                          + row.host.snippet(row.context, row.matchStart, row.matchLength,
                                             row.host.active ? row.host.active.query : "")
                }

                MouseArea {
                    id: pointer

                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: row.choose()
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// Where two versions of a document differ: one card per passage of
// `App.compareResults`, the removed text struck through, the added text in
// green. A card opens its passage in the document that holds it, the
// original (`App.compareA`) or the other file (`App.compareB`), whichever
// tab is current. It keeps no state: everything is bound to `App`, and it
// reads the window it is placed in (`win`) by name.
Item {
    id: panel

    function kindWord(type) {
        return type === "added" ? qsTr("추가") : type === "removed" ? qsTr("삭제") : qsTr("변경")
    }

    function kindLine(record) {
        return kindWord(record.type) + (record.pageA >= 0 ? qsTr(" · 원본 %1쪽").arg(record.pageA + 1) : "")
    }

    // An addition lies in the other file, anything else in the original:
    // that document becomes current, then its view goes to the page.
    function openCard(record) {
        const added = record.type === "added"
        const doc = added ? App.compareB : App.compareA
        const page = added ? record.pageB : record.pageA
        const i = doc ? App.indexOfDocument(doc) : -1
        if (i < 0 || page < 0)
            return
        if (i !== App.currentIndex) {
            // The window's view follows the new tab on this turn; the page
            // is shown on the next.
            App.currentIndex = i
            goTimer.page = page
            goTimer.start()
        } else if (win.view) { // qmllint disable unqualified
            win.view.goToPage(page) // qmllint disable unqualified
        }
    }

    // Dies with the panel, so no page is shown after it is gone.
    Timer {
        id: goTimer

        property int page: -1

        interval: 0
        onTriggered: {
            if (win.view) // qmllint disable unqualified
                win.view.goToPage(page) // qmllint disable unqualified
        }
    }

    Column {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10

        SecondaryButton {
            objectName: "compareButton"
            width: parent.width
            text: qsTr("다른 파일과 비교…")
            iconName: "git-compare"
            enabled: win.doc !== null // qmllint disable unqualified
            onClicked: win.compareDialog.open() // qmllint disable unqualified
        }

        Row {
            width: parent.width
            visible: App.compareResults.length > 0

            PlainLabel {
                objectName: "compareCount"
                width: parent.width - clearButton.width
                height: clearButton.height
                text: qsTr("차이 %n곳", "", App.compareResults.length)
                font.pixelSize: Theme.fontSm
                font.weight: Font.DemiBold
                color: Theme.textSecondary
            }

            SecondaryButton {
                id: clearButton

                objectName: "compareClear"
                implicitHeight: 26
                flat: true
                text: qsTr("지우기")
                onClicked: App.clearCompare()
            }
        }

        PlainLabel {
            objectName: "compareBusy"
            visible: App.comparing
            text: qsTr("비교하는 중…")
            font.pixelSize: Theme.fontMd
            color: Theme.textSecondary
        }

        Item {
            width: parent.width
            height: emptyText.implicitHeight + 12
            visible: !App.comparing && App.compareResults.length === 0

            PlainLabel {
                id: emptyText

                objectName: "compareEmpty"
                y: 12
                width: parent.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("지금 문서와 다른 버전의 파일을 고르면 바뀐 문장을 찾아 표시합니다")
                font.pixelSize: Theme.fontMd
                color: Theme.textSecondary
            }
        }

        ListView {
            id: list

            objectName: "compareResults"
            width: parent.width
            height: parent.height - y
            clip: true
            spacing: 6
            model: App.compareResults
            Accessible.role: Accessible.List
            Accessible.name: qsTr("차이 %n곳", "", count)

            ScrollBar.vertical: ScrollBar {}

            delegate: AbstractButton {
                id: card

                required property var modelData
                readonly property var host: panel // qmllint disable unqualified

                width: ListView.view ? ListView.view.width : 0
                height: texts.implicitHeight + 16
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: host.kindLine(modelData) + " " + modelData.before + " " + modelData.after
                onClicked: host.openCard(modelData)

                background: Rectangle {
                    radius: 10
                    color: card.hovered ? Theme.hover : Theme.surfaceAlt
                    border.width: 1
                    border.color: Theme.border
                }

                // qmllint disable deferred-property-id
                contentItem: Item {
                    Column {
                        id: texts

                        y: 8
                        width: parent.width
                        spacing: 4

                        PlainLabel {
                            objectName: "kindLine"
                            x: 12
                            width: parent.width - 24
                            text: card.host.kindLine(card.modelData)
                            font.pixelSize: Theme.fontXs
                            font.bold: true
                            color: Theme.textTertiary
                        }

                        PlainLabel {
                            objectName: "removedText"
                            x: 12
                            width: parent.width - 24
                            visible: card.modelData.before !== ""
                            text: "\u2212 " + card.modelData.before
                            wrapMode: Text.WordWrap
                            maximumLineCount: 3
                            font.pixelSize: Theme.fontSm
                            font.strikeout: true
                            color: Theme.danger
                        }

                        PlainLabel {
                            objectName: "addedText"
                            x: 12
                            width: parent.width - 24
                            visible: card.modelData.after !== ""
                            text: "+ " + card.modelData.after
                            wrapMode: Text.WordWrap
                            maximumLineCount: 3
                            font.pixelSize: Theme.fontSm
                            color: Theme.success
                        }
                    }
                }
            }
        }
    }
}

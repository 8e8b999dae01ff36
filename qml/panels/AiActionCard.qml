import QtQuick
import QtQuick.Layouts
import Kestrel

// The changes an answer proposes, one line each with every value whole in
// its tool tip, applied to the document together and undone together.
Rectangle {
    id: card

    // The panel whose functions the parts call (it builds them, so it is
    // not named by its type here).
    required property var host
    required property int row
    required property var actions
    required property var results
    required property bool applied
    required property bool docIsPdf
    // Undo is offered only while the document stands where the set left it.
    // (historySerial is read so that every step, undo and redo asks again.)
    readonly property bool undoable: applied && host.doc !== null && host.doc.historySerial >= 0
                                     && host.canUndoSet(row)

    height: cardCol.height + 20
    radius: 12
    color: Theme.alpha(Theme.accent, 0.06)
    border.width: 1
    border.color: Theme.alpha(Theme.accent, 0.35)

    Column {
        id: cardCol

        x: 12
        y: 10
        width: card.width - 24
        spacing: 6

        Row {
            spacing: 6

            Image {
                source: TintedIcons.source("wand-sparkles", Theme.accent)
                sourceSize.width: 14
                sourceSize.height: 14
            }

            Text {
                text: qsTr("문서에 적용할 작업 %n개", "", card.actions.length)
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSm
                font.bold: true
                color: Theme.text
            }
        }

        Repeater {
            model: card.actions

            RowLayout {
                id: act

                // (qmllint 6.4 does not see the card's id from this
                // delegate; the engine does.)
                // qmllint disable unqualified

                required property var modelData
                required property int index
                readonly property var result: act.index < card.results.length ? card.results[act.index] : undefined
                readonly property var description: AiText.describe(act.modelData, card.host.currentPage)

                objectName: "aiAction" + act.index
                width: card.width - 24
                spacing: 7

                Image {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 1
                    source: act.result === undefined
                            ? TintedIcons.source(AiText.actionIcon(act.modelData.action), Theme.textSecondary)
                            : act.result.ok ? TintedIcons.source("circle-check", Theme.success)
                            : TintedIcons.source("circle-alert", Theme.danger)
                    sourceSize.width: 14
                    sourceSize.height: 14
                }

                Text {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: act.description.text
                          + (act.result !== undefined && act.result.message ? " — " + act.result.message : "")
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSm
                    color: act.result !== undefined && !act.result.ok ? Theme.danger : Theme.text

                    HoverHandler { id: actHover }

                    AppToolTip {
                        visible: actHover.hovered
                        text: act.description.tip
                    }
                }
            }
        }

        Row {
            topPadding: 2
            spacing: 6

            PrimaryButton {
                objectName: "aiApply"
                visible: !card.applied
                enabled: card.docIsPdf && !Ai.busy
                implicitHeight: 30
                iconName: "check"
                text: qsTr("문서에 적용")
                onClicked: card.host.applyActions(card.row)
            }

            // A disabled button hears no pointer; its holder says why.
            Item {
                id: undoHolder

                visible: card.applied
                implicitWidth: undoButton.implicitWidth
                implicitHeight: undoButton.implicitHeight

                SecondaryButton {
                    id: undoButton

                    objectName: "aiUndo"
                    anchors.fill: parent
                    implicitHeight: 30
                    enabled: card.undoable
                    iconName: "undo-2"
                    text: qsTr("되돌리기")
                    onClicked: card.host.undoActions(card.row)
                }

                HoverHandler { id: undoHover }

                AppToolTip {
                    visible: undoHover.hovered && !card.undoable
                    text: card.host.laterEditText()
                }
            }

            Text {
                objectName: "aiApplied"
                anchors.verticalCenter: undoHolder.verticalCenter
                visible: card.applied
                text: qsTr("적용됨")
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSm
                font.weight: Font.DemiBold
                color: Theme.success
            }

            Text {
                height: 30
                verticalAlignment: Text.AlignVCenter
                visible: !card.applied && card.host.doc !== null && !card.docIsPdf
                text: qsTr("PDF 문서에서만 적용할 수 있습니다")
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontXs
                color: Theme.textTertiary
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// One seal on every page of the current document in one undoable edit:
// cut into a strip a page along the right edges (a tally seal), or whole in
// the same bottom-right spot of each page. The seal is drawn from a name,
// or one of the signature dialog's saved pictures is taken.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    // 1 a tally seal, 0 the whole seal on every page.
    property int mode: 1
    // The picture to stamp.
    property string source: ""
    // 0 round, 1 square.
    property int sealStyle: 0
    readonly property var savedPictures: win.signatureDialog ? win.signatureDialog.saved : []

    title: qsTr("간인 · 모든 쪽에 도장")
    subtitle: qsTr("계약서처럼 여러 쪽으로 된 문서에 한 번에 도장을 찍습니다.")
    iconName: "stamp"
    iconTint: "#DC2626"
    dialogWidth: 560
    defaultButton: stampButton

    // A new seal from the name (the user's name while the field is empty),
    // the style and the stored seal font; each has its own wear.
    function refreshSeal() {
        const name = nameField.text !== "" ? nameField.text : App.userName
        source = App.makeSeal(name, sealStyle, String(App.setting("sealFont", "")))
    }

    function stamp() {
        const doc = win.doc
        if (source === "" || !doc)
            return
        const count = doc.stamps.stampAllPages(source, mode)
        close()
        if (count > 0)
            win.toast(qsTr("%n개 쪽에 도장을 찍었습니다", "", count), qsTr("되돌리기"), win.undoAction())
        else
            win.toast(doc.lastError())
    }

    // A name kept from an earlier opening stays; an empty one takes the
    // stored seal name again.
    onOpened: {
        if (nameField.text === "") {
            const stored = String(App.setting("sealName", App.setting("signName", App.userName)))
            // The field's change draws the seal.
            if (stored !== "") {
                nameField.text = stored
                return
            }
        }
        refreshSeal()
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        Repeater {
            model: [
                {value: 1, title: qsTr("간인"), text: qsTr("도장을 쪽 수만큼 나눠 각 쪽 오른쪽 끝에 찍습니다")},
                {value: 0, title: qsTr("모든 쪽에 도장"), text: qsTr("모든 쪽 오른쪽 아래 같은 자리에 찍습니다")}
            ]

            delegate: AbstractButton {
                id: card

                required property var modelData
                readonly property bool chosen: dialog.mode === modelData.value

                objectName: "modeCard" + modelData.value
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                // As tall as its wrapped text needs, and both cards as tall
                // as the taller one.
                Layout.fillHeight: true
                implicitHeight: Math.max(74, contentItem.implicitHeight)
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.title
                Accessible.description: modelData.text
                Accessible.checked: chosen
                onClicked: dialog.mode = modelData.value

                background: Rectangle {
                    radius: 12
                    color: card.chosen ? Theme.accentSofter : Theme.surface
                    border.width: card.chosen ? 2 : 1
                    border.color: card.chosen ? Theme.accent : Theme.border
                }

                contentItem: Column {
                    leftPadding: 14
                    rightPadding: 10
                    topPadding: 12
                    bottomPadding: 12
                    spacing: 4

                    Text {
                        width: card.width - 24
                        text: card.modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.fontLg
                        font.bold: true
                        font.family: Theme.fontFamily
                        color: Theme.text
                    }

                    Text {
                        width: card.width - 24
                        text: card.modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.fontSm
                        font.family: Theme.fontFamily
                        color: Theme.textSecondary
                    }
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 16

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 96
            implicitHeight: 96
            radius: 12
            color: "white"
            border.color: Theme.border

            Image {
                objectName: "sealPreview"
                anchors.fill: parent
                anchors.margins: 10
                source: dialog.source
                fillMode: Image.PreserveAspectFit
                smooth: true
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTr("도장 미리 보기")
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6

            Text {
                text: qsTr("도장 이름")
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                color: Theme.textSecondary
            }

            AppTextField {
                id: nameField

                objectName: "sealAllNameField"
                Layout.fillWidth: true
                Accessible.name: qsTr("도장 이름")
                onTextChanged: dialog.refreshSeal()
            }

            RowLayout {
                spacing: 6

                SecondaryButton {
                    objectName: "roundSeal"
                    implicitHeight: 28
                    text: qsTr("원형")
                    flat: dialog.sealStyle !== 0
                    Accessible.checked: dialog.sealStyle === 0
                    onClicked: {
                        dialog.sealStyle = 0
                        dialog.refreshSeal()
                    }
                }

                SecondaryButton {
                    objectName: "squareSeal"
                    implicitHeight: 28
                    text: qsTr("사각")
                    flat: dialog.sealStyle !== 1
                    Accessible.checked: dialog.sealStyle === 1
                    onClicked: {
                        dialog.sealStyle = 1
                        dialog.refreshSeal()
                    }
                }
            }
        }
    }

    Flow {
        objectName: "savedRow"
        Layout.fillWidth: true
        visible: dialog.savedPictures.length > 0
        spacing: 6

        Text {
            height: 34
            text: qsTr("저장된 서명 사용:")
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }

        Repeater {
            model: dialog.savedPictures

            delegate: AbstractButton {
                id: savedButton

                required property int index
                required property string modelData

                objectName: "savedPicture" + index
                width: 70
                height: 34
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("저장한 서명·도장 %1").arg(index + 1)
                onClicked: dialog.source = modelData

                background: Rectangle {
                    radius: 7
                    color: dialog.source === savedButton.modelData ? Theme.accentSoft : Theme.surfaceAlt
                    border.color: savedButton.hovered ? Theme.borderStrong : Theme.border
                }

                contentItem: Image {
                    source: savedButton.modelData
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    sourceSize.height: 68
                }
                padding: 3
            }
        }
    }

    footer: [
        SecondaryButton {
            objectName: "sealAllCancel"
            text: qsTr("취소")
            onClicked: dialog.close()
        },
        PrimaryButton {
            id: stampButton

            objectName: "sealAllStamp"
            iconName: "stamp"
            text: dialog.mode === 1 ? qsTr("간인 찍기") : qsTr("모든 쪽에 찍기")
            Accessible.name: text
            enabled: dialog.source !== ""
            onClicked: dialog.stamp()
        }
    ]
}

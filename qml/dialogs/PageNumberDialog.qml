import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// A number on every page in one undoable edit: a format, one of six places,
// the first number and the size. The choices stay from one opening to the
// next.
DocumentDialog {
    id: dialog

    // qmllint disable unqualified

    // The back end's code: remainder by 3 centre 0, right 1, left 2; codes
    // above 2 at the top.
    property int position: 0

    title: qsTr("페이지 번호")
    subtitle: qsTr("모든 페이지에 번호를 넣습니다.")
    iconName: "list-ordered"
    defaultButton: applyButton

    // The shown text goes to the back end, so the translated entry is what
    // a translated interface stamps.
    function apply() {
        const target = dialog.document
        close()
        if (!target)
            return
        win.addPageNumbers(target, {format: format.currentText, position: dialog.position, fontSize: fsize.value,
                                    startAt: start.value})
    }

    SectionLabel {
        text: qsTr("형식")
    }

    AppComboBox {
        id: format

        objectName: "format"
        Layout.fillWidth: true
        model: ["{n}", "{n} / {total}", "- {n} -", qsTr("{n}쪽"), "Page {n} of {total}"]
        Accessible.name: qsTr("형식")
        // A retranslation makes the list anew; the chosen row stays.
        onActivated: index => choice = index
    }

    SectionLabel {
        text: qsTr("위치")
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 3
        rowSpacing: 6
        columnSpacing: 6

        Repeater {
            model: [
                {code: 5, text: qsTr("위 왼쪽")},
                {code: 3, text: qsTr("위 가운데")},
                {code: 4, text: qsTr("위 오른쪽")},
                {code: 2, text: qsTr("아래 왼쪽")},
                {code: 0, text: qsTr("아래 가운데")},
                {code: 1, text: qsTr("아래 오른쪽")}
            ]

            delegate: AbstractButton {
                id: place

                required property var modelData
                readonly property bool chosen: dialog.position === modelData.code

                objectName: "position" + modelData.code
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitWidth: 120
                implicitHeight: 34
                hoverEnabled: true
                text: modelData.text
                Accessible.role: Accessible.RadioButton
                Accessible.name: text
                Accessible.checked: chosen
                onClicked: dialog.position = modelData.code

                background: Rectangle {
                    radius: 8
                    color: place.chosen ? Theme.accentSoft : place.hovered ? Theme.hover : Theme.surfaceAlt
                    border.color: place.chosen ? Theme.accent : Theme.border
                }

                contentItem: Text {
                    text: place.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontSm
                    font.family: Theme.fontFamily
                    color: place.chosen ? Theme.accent : Theme.text
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            SectionLabel {
                text: qsTr("시작 번호")
            }

            AppSpinBox {
                id: start

                objectName: "start"
                Layout.fillWidth: true
                from: 0
                to: 9999
                value: 1
                Accessible.name: qsTr("시작 번호")
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            SectionLabel {
                text: qsTr("글자 크기")
            }

            AppSpinBox {
                id: fsize

                objectName: "fsize"
                Layout.fillWidth: true
                from: 6
                to: 36
                value: 10
                Accessible.name: qsTr("글자 크기")
            }
        }
    }

    footer: [
        SecondaryButton {
            objectName: "pageNumberCancel"
            text: qsTr("취소")
            onClicked: dialog.close()
        },
        PrimaryButton {
            id: applyButton

            objectName: "pageNumberApply"
            text: qsTr("넣기")
            onClicked: dialog.apply()
        }
    ]
}

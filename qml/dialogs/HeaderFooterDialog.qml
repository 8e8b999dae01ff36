import QtQuick
import QtQuick.Layouts
import Kestrel

// Up to six short texts on every page, left, centre and right at the top
// and the bottom, in one undoable edit; their placeholders give the page
// number, the total, the date, the file name and a Bates number. Opened
// for Bates numbering it keeps only the Bates number at the bottom right.
// The values stay from one opening to the next.
DocumentDialog {
    id: dialog

    // qmllint disable unqualified

    title: qsTr("머리글 / 바닥글")
    subtitle: qsTr("{n} 쪽 번호 · {total} 전체 쪽 수 · {date} 오늘 날짜 · {file} 파일 이름 · {bates} 베이츠 번호")
    iconName: "heading"
    dialogWidth: 620
    defaultButton: applyButton

    // The Bates set-up; size, start, margin and digits stay as they are.
    function openBates() {
        for (const slot of [hl, hc, hr, fl, fc])
            slot.text = ""
        fr.text = "{bates}"
        prefix.text = "KESTREL"
        open()
    }

    // Every key, always: the back end fills in only colour and page range.
    function options() {
        return {
            headerLeft: hl.text,
            headerCenter: hc.text,
            headerRight: hr.text,
            footerLeft: fl.text,
            footerCenter: fc.text,
            footerRight: fr.text,
            fontSize: fsize.value,
            startAt: start.value,
            margin: margin.value,
            batesPrefix: prefix.text,
            batesStart: start.value,
            batesDigits: digits.value
        }
    }

    // Written on a worker, so a long document leaves the window free; the
    // window tells how it went.
    function apply() {
        const target = dialog.document
        const chosen = options()
        close()
        if (target)
            win.addHeaderFooter(target, chosen)
    }

    SectionLabel {
        text: qsTr("머리글 (위)")
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Slot {
            id: hl

            objectName: "hl"
            Accessible.name: qsTr("머리글 (위)") + " " + qsTr("왼쪽")
        }

        Slot {
            id: hc

            objectName: "hc"
            Accessible.name: qsTr("머리글 (위)") + " " + qsTr("가운데")
        }

        Slot {
            id: hr

            objectName: "hr"
            Accessible.name: qsTr("머리글 (위)") + " " + qsTr("오른쪽")
        }
    }

    SectionLabel {
        text: qsTr("바닥글 (아래)")
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Slot {
            id: fl

            objectName: "fl"
            text: "{file}"
            Accessible.name: qsTr("바닥글 (아래)") + " " + qsTr("왼쪽")
        }

        Slot {
            id: fc

            objectName: "fc"
            text: "- {n} -"
            Accessible.name: qsTr("바닥글 (아래)") + " " + qsTr("가운데")
        }

        Slot {
            id: fr

            objectName: "fr"
            text: "{date}"
            Accessible.name: qsTr("바닥글 (아래)") + " " + qsTr("오른쪽")
        }
    }

    GridLayout {
        Layout.fillWidth: true
        Layout.topMargin: 4
        columns: 6
        columnSpacing: 8
        rowSpacing: 10

        FieldLabel {
            text: qsTr("글자 크기")
        }

        AppSpinBox {
            id: fsize

            objectName: "fsize"
            Layout.fillWidth: true
            from: 6
            to: 36
            value: 9
            Accessible.name: qsTr("글자 크기")
        }

        FieldLabel {
            text: qsTr("시작 번호")
        }

        AppSpinBox {
            id: start

            objectName: "start"
            Layout.fillWidth: true
            from: 0
            to: 99999
            value: 1
            Accessible.name: qsTr("시작 번호")
        }

        FieldLabel {
            text: qsTr("여백(pt)")
        }

        AppSpinBox {
            id: margin

            objectName: "margin"
            Layout.fillWidth: true
            from: 8
            to: 120
            value: 28
            Accessible.name: qsTr("여백(pt)")
        }

        FieldLabel {
            text: qsTr("베이츠 접두어")
        }

        AppTextField {
            id: prefix

            objectName: "prefix"
            Layout.fillWidth: true
            placeholderText: "ABC"
            Accessible.name: qsTr("베이츠 접두어")
        }

        FieldLabel {
            text: qsTr("자릿수")
        }

        AppSpinBox {
            id: digits

            objectName: "digits"
            Layout.fillWidth: true
            from: 3
            to: 10
            value: 6
            Accessible.name: qsTr("자릿수")
        }
    }

    footer: [
        SecondaryButton {
            objectName: "headerFooterCancel"
            text: qsTr("취소")
            onClicked: dialog.close()
        },
        PrimaryButton {
            id: applyButton

            objectName: "headerFooterApply"
            text: qsTr("모든 페이지에 넣기")
            onClicked: dialog.apply()
        }
    ]

    // One of the six texts; a blank one is left out.
    component Slot: AppTextField {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        placeholderText: qsTr("비워 두면 넣지 않음")
    }

    component FieldLabel: Text {
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
        color: Theme.textSecondary
    }
}

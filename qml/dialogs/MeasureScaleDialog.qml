import QtQuick
import QtQuick.Layouts
import Kestrel

// The scale of the measuring tools: a length on the drawing against the
// real length it stands for, and the unit the tools show. It belongs to the
// window, not to a document, and the window keeps it in the settings.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    readonly property var paperUnits: ["mm", "cm", "in"]
    readonly property var realUnits: ["mm", "cm", "m", "km", "in", "ft", "yd"]
    readonly property var mmPer: ({mm: 1, cm: 10, m: 1000, km: 1000000, in: 25.4, ft: 304.8, yd: 914.4})
    readonly property var presets: [
        {text: "1:1", scale: 1},
        {text: "1:50", scale: 50},
        {text: "1:100", scale: 100},
        {text: "1:200", scale: 200},
        {text: "1:500", scale: 500},
        {text: "1:1000", scale: 1000}
    ]
    // Real millimetres per millimetre of drawing that the tools can show
    // sensibly: from a micrometre per metre up to a thousand kilometres
    // per millimetre.
    readonly property real minScale: 1e-6
    readonly property real maxScale: 1e9

    title: qsTr("측정 축척")
    subtitle: qsTr("도면의 길이를 실제 길이로 바꿔 표시합니다. 길이·면적·둘레 측정에 함께 쓰입니다.")
    iconName: "ruler"
    dialogWidth: 480
    defaultButton: applyButton

    // To the nearest fourth decimal, without trailing zeros.
    function fmt(v) {
        return String(Math.round(v * 10000) / 10000)
    }

    // A length for the ratio text and the fields: fmt, except that a
    // length too small for four decimals keeps four significant digits
    // rather than reading as 0, which would not apply again.
    function lengthText(v) {
        const text = fmt(v)
        return Number(text) === 0 && v > 0 ? String(Number(v.toPrecision(4))) : text
    }

    // A length as the fields show it: digits with a point, as fmt writes
    // them (an exponent allowed), never grouped; NaN for anything else.
    function number(text) {
        const trimmed = String(text).trim()
        return /^\+?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(trimmed) ? Number(trimmed) : NaN
    }

    // The ratio text split into its two lengths, or null when it is not
    // one this dialog writes or it no longer gives the scale in use.
    function parsedRatio(ratio, scale) {
        const match = /^\s*(\S+)\s*(mm|cm|in)\s*=\s*(\S+)\s*(mm|cm|m|km|in|ft|yd)\s*$/.exec(String(ratio))
        if (!match)
            return null
        const paper = number(match[1])
        const real = number(match[3])
        if (!(paper > 0 && real > 0 && isFinite(paper) && isFinite(real)))
            return null
        const given = real * mmPer[match[4]] / (paper * mmPer[match[2]])
        if (Math.abs(given - scale) > 1e-6 * scale)
            return null
        return {paper: match[1], paperUnit: match[2], real: match[3], realUnit: match[4]}
    }

    // The display units: automatic first, then the real units.
    function withAutomatic(automatic) {
        const list = realUnits.slice()
        list.unshift(automatic)
        return list
    }

    function setFields(paper, pUnit, real, rUnit) {
        paperValue.text = paper
        paperUnit.currentIndex = Math.max(0, paperUnits.indexOf(pUnit))
        realValue.text = real
        realUnit.currentIndex = Math.max(0, realUnits.indexOf(rUnit))
    }

    // The fields show the scale as it was entered; without a usable ratio
    // text, as the real length of 1 cm of drawing.
    function refill() {
        const ratio = parsedRatio(win.measureRatio, win.measureScale)
        if (ratio) {
            setFields(ratio.paper, ratio.paperUnit, ratio.real, ratio.realUnit)
        } else {
            const unit = realUnits.indexOf(win.measureUnit) >= 0 ? win.measureUnit : "mm"
            setFields("1", "cm", lengthText(10 * win.measureScale / mmPer[unit]), unit)
        }
        displayUnit.currentIndex = win.measureUnit === "" ? 0 : Math.max(0, realUnits.indexOf(win.measureUnit)) + 1
    }

    function usePreset(scale) {
        if (scale < 100)
            setFields("1", "cm", fmt(scale), "cm")
        else
            setFields("1", "cm", fmt(scale / 100), "m")
    }

    function apply(paper, pUnit, real, rUnit, shown) {
        const p = number(paper)
        const r = number(real)
        if (!(p > 0 && r > 0 && isFinite(p) && isFinite(r))) {
            win.toast(qsTr("길이는 0보다 큰 숫자로 입력하세요"))
            return false
        }
        const scale = (r * mmPer[rUnit]) / (p * mmPer[pUnit])
        if (!(scale >= minScale && scale <= maxScale)) {
            win.toast(qsTr("축척이 너무 크거나 작습니다. 도면 1 mm가 실제 0.000001 mm에서 1000 km 사이가 되게 입력하세요"))
            return false
        }
        win.setMeasureScale(scale, shown, lengthText(p) + " " + pUnit + " = " + lengthText(r) + " " + rUnit)
        return true
    }

    function applyFields() {
        const rUnit = realUnits[realUnit.currentIndex]
        const shown = displayUnit.currentIndex <= 0 ? rUnit : realUnits[displayUnit.currentIndex - 1]
        if (apply(paperValue.text, paperUnits[paperUnit.currentIndex], realValue.text, rUnit, shown)) {
            close()
            win.toast(qsTr("측정 축척: %1").arg(win.measureRatio))
        }
    }

    function reset() {
        win.setMeasureScale(1, "", "")
        close()
        win.toast(qsTr("측정 축척을 실제 크기로 되돌렸습니다"))
    }

    onAboutToShow: refill()

    SectionLabel {
        text: qsTr("자주 쓰는 축척")
    }

    Flow {
        objectName: "scalePresets"
        Layout.fillWidth: true
        spacing: 6

        Repeater {
            model: dialog.presets

            delegate: SecondaryButton {
                required property var modelData

                implicitHeight: 30
                text: modelData.text
                onClicked: dialog.usePreset(modelData.scale)
            }
        }
    }

    SectionLabel {
        text: qsTr("도면 길이 = 실제 길이")
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        AppTextField {
            id: paperValue

            objectName: "scalePaperValue"
            Layout.preferredWidth: 70
            text: "1"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Accessible.name: qsTr("도면 길이")
        }

        AppComboBox {
            id: paperUnit

            objectName: "scalePaperUnit"
            Layout.preferredWidth: 96
            model: dialog.paperUnits
            currentIndex: 1
            Accessible.name: qsTr("도면 길이 단위")
        }

        Text {
            text: "="
            font.pixelSize: Theme.fontLg
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }

        AppTextField {
            id: realValue

            objectName: "scaleRealValue"
            Layout.preferredWidth: 80
            text: "1"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Accessible.name: qsTr("실제 길이")
        }

        AppComboBox {
            id: realUnit

            objectName: "scaleRealUnit"
            Layout.preferredWidth: 96
            model: dialog.realUnits
            currentIndex: 2
            Accessible.name: qsTr("실제 길이 단위")
        }

        Item {
            Layout.fillWidth: true
        }
    }

    SectionLabel {
        text: qsTr("표시 단위")
    }

    AppComboBox {
        id: displayUnit

        objectName: "scaleDisplayUnit"
        Layout.fillWidth: true
        model: dialog.withAutomatic(qsTr("자동 (실제 길이 단위)"))
        Accessible.name: qsTr("표시 단위")
    }

    Text {
        objectName: "scaleCurrent"
        Layout.fillWidth: true
        text: win.measureRatio !== "" ? qsTr("현재 축척: %1").arg(win.measureRatio)
                                      : qsTr("현재 축척: 실제 크기 (1:1)")
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
        color: Theme.textTertiary
        wrapMode: Text.WordWrap
    }

    footer: [
        SecondaryButton {
            objectName: "scaleReset"
            text: qsTr("초기화")
            onClicked: dialog.reset()
        },
        SecondaryButton {
            objectName: "scaleCancel"
            text: qsTr("취소")
            onClicked: dialog.close()
        },
        PrimaryButton {
            id: applyButton

            objectName: "scaleApply"
            text: qsTr("적용")
            onClicked: dialog.applyFields()
        }
    ]
}

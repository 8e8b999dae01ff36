import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 400
    height: 200

    Component {
        id: switchComponent

        AppSwitch {
            x: 10
            y: 10
        }
    }

    KestrelTestCase {
        name: "AppSwitch"
        when: windowShown

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function knobOf(control) {
            return findChild(control.indicator, "knob")
        }

        // Every change of checked, by the user or by code, slides the knob
        // over Theme.normal and fades the track.
        function test_toggle_data() {
            return [
                { tag: "click on", checked: false, act: s => mouseClick(s), x: 18, track: () => Theme.accent },
                { tag: "click off", checked: true, act: s => mouseClick(s), x: 2, track: () => Theme.borderStrong },
                { tag: "space on", checked: false, act: s => { s.forceActiveFocus(); keyClick(Qt.Key_Space) }, x: 18, track: () => Theme.accent },
                { tag: "code on", checked: false, act: s => { s.checked = true }, x: 18, track: () => Theme.accent },
                { tag: "code off", checked: true, act: s => { s.checked = false }, x: 2, track: () => Theme.borderStrong }
            ]
        }

        function test_toggle(data) {
            const control = createTemporaryObject(switchComponent, root, { checked: data.checked, text: "켜기" })
            const knob = knobOf(control)
            const from = knob.x
            data.act(control)
            compare(control.checked, !data.checked)
            verify(knob.x !== data.x, "the knob slides rather than jumps")
            tryVerify(() => Math.abs(knob.x - data.x) < Math.abs(from - data.x), 5000, "half way " + knob.x)
            tryCompare(knob, "x", data.x, 1000)
            tryVerify(() => Qt.colorEqual(control.indicator.color, data.track()), 1000, "track colour")
        }

        function test_created_checked_starts_at_the_right() {
            const control = createTemporaryObject(switchComponent, root, { checked: true })
            compare(knobOf(control).x, 18)
            sameColour(control.indicator.color, Theme.accent, "track")
        }

        function test_geometry_data() {
            return [
                { tag: "Korean label", text: "자동 저장" },
                { tag: "English label", text: "Autosave" },
                { tag: "no label", text: "" }
            ]
        }

        function test_geometry(data) {
            const control = createTemporaryObject(switchComponent, root, { text: data.text })
            const track = control.indicator
            const knob = knobOf(control)
            compare(track.width, 36)
            compare(track.height, 20)
            compare(track.radius, 10)
            compare(track.x, control.leftPadding)
            compare(track.y, control.topPadding + (control.availableHeight - 20) / 2)
            compare(knob.width, 16)
            compare(knob.y, 2)
            sameColour(knob.color, "white", "knob")
            // The label's text starts 46 px right of the track's left edge.
            compare(control.contentItem.x + control.contentItem.leftPadding - track.x, 46)
            verify(control.implicitWidth >= control.leftPadding + 46 + control.contentItem.contentWidth)
            compare(control.contentItem.font.family, Theme.fontFamily)
        }

        function test_disabled_looks_the_same_and_ignores_clicks() {
            const control = createTemporaryObject(switchComponent, root, { text: "Off", enabled: false })
            sameColour(control.indicator.color, Theme.borderStrong, "track")
            mouseClick(control)
            verify(!control.checked)
            compare(knobOf(control).x, 2)
        }

        function test_dark_theme_keeps_a_white_knob() {
            App.themeMode = "dark"
            const control = createTemporaryObject(switchComponent, root, { checked: true })
            sameColour(knobOf(control).color, "white", "knob")
            sameColour(control.indicator.color, "#6D84FF", "track")
        }
    }
}

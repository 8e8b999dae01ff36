import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 200
    height: 200

    Component {
        id: iconImage

        Image {
            sourceSize: Qt.size(16, 16)
        }
    }

    SignalSpy {
        id: bgSpy

        target: Theme
        signalName: "bgChanged"
    }

    SignalSpy {
        id: accentFillSpy

        target: Theme
        signalName: "accentFillChanged"
    }

    KestrelTestCase {
        name: "Theme"

        function init() {
            App.themeMode = "light"
            bgSpy.clear()
            accentFillSpy.clear()
            failOnWarning(/.?/)
        }

        function cleanup() {
            App.themeMode = "light"
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function test_colours_follow_the_theme_mode() {
            sameColour(Theme.bg, "#f4f5f8", "light bg")
            sameColour(Theme.accentFill, "#3d5afe", "light accentFill")
            App.themeMode = "dark"
            verify(Theme.dark)
            sameColour(Theme.bg, "#16171b", "dark bg")
            sameColour(Theme.accentFill, "#4a61f0", "dark accentFill")
            compare(bgSpy.count, 1)
            compare(accentFillSpy.count, 1)
            App.themeMode = "light"
            verify(!Theme.dark)
            sameColour(Theme.bg, "#f4f5f8", "light again bg")
            compare(bgSpy.count, 2)
            compare(accentFillSpy.count, 2)
        }

        // Tokens without a dark variant keep their values in both themes.
        function test_fixed_tokens_data() {
            return [
                { tag: "inkColors", read: () => Theme.inkColors.length, value: 8 },
                { tag: "highlightColors", read: () => Theme.highlightColors.length, value: 6 },
                { tag: "fontXxl", read: () => Theme.fontXxl, value: 28 },
                { tag: "fontMd", read: () => Theme.fontMd, value: 13 },
                { tag: "fast", read: () => Theme.fast, value: 110 },
                { tag: "normal", read: () => Theme.normal, value: 180 },
                { tag: "fontFamily", read: () => Theme.fontFamily, value: "Kestrel Sans" },
                { tag: "textOnAccent", read: () => Theme.textOnAccent.toString(), value: "#ffffff" },
                { tag: "kestrel", read: () => Theme.kestrel.toString(), value: "#ffb020" }
            ]
        }

        function test_fixed_tokens(data) {
            compare(data.read(), data.value, "light")
            App.themeMode = "dark"
            compare(data.read(), data.value, "dark")
        }

        function test_icon_url() {
            compare(Theme.icon("x"), "qrc:/qt/qml/Kestrel/resources/icons/x.svg")
        }

        function test_every_icon_loads() {
            compare(iconNames.length, 186)
            for (const name of iconNames) {
                const image = createTemporaryObject(iconImage, root, { source: Theme.icon(name) })
                compare(image.status, Image.Ready, name)
            }
        }

        function test_missing_icon_is_an_error() {
            ignoreWarning(/nope\.svg/)
            const image = createTemporaryObject(iconImage, root, { source: Theme.icon("nope") })
            compare(image.status, Image.Error)
        }

        // alpha keeps the colour's red, green and blue and replaces its alpha.
        function test_alpha_data() {
            return [
                { tag: "overlay", colour: Theme.overlay, a: 0.6 },
                { tag: "black by name", colour: "black", a: 0.75, rgb: "#000000" },
                { tag: "name in hex", colour: "#3d5afe", a: 0.35, rgb: "#3d5afe" },
                { tag: "accent", colour: Theme.accent, a: 0.35 },
                { tag: "translucent made opaque", colour: Theme.accentSoft, a: 1 }
            ]
        }

        function test_alpha(data) {
            const source = Qt.lighter(data.rgb || data.colour, 1)
            const result = Theme.alpha(data.colour, data.a)
            fuzzyCompare(result.r, source.r, 1 / 255, "red")
            fuzzyCompare(result.g, source.g, 1 / 255, "green")
            fuzzyCompare(result.b, source.b, 1 / 255, "blue")
            fuzzyCompare(result.a, data.a, 1 / 255, "alpha")
        }
    }
}

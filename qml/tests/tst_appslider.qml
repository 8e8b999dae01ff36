import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 400
    height: 200

    Component {
        id: sliderComponent

        AppSlider {
            x: 20
            y: 20
            width: 200
        }
    }

    KestrelTestCase {
        name: "AppSlider"
        when: windowShown

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        // Track, fill and handle by position; the handle never leaves the track.
        function test_geometry_data() {
            return [
                { tag: "at from", from: 0, to: 100, value: 0, position: 0 },
                { tag: "middle", from: 0, to: 100, value: 50, position: 0.5 },
                { tag: "at to", from: 0, to: 100, value: 100, position: 1 },
                { tag: "negative range", from: -180, to: 180, value: 90, position: 0.75 },
                { tag: "past to clamps", from: 0.5, to: 2, value: 7, position: 1 },
                { tag: "before from clamps", from: 0.5, to: 2, value: -3, position: 0 }
            ]
        }

        function test_geometry(data) {
            const slider = createTemporaryObject(sliderComponent, root, { from: data.from, to: data.to, value: data.value })
            const track = slider.background
            const fill = findChild(track, "fill")
            const handle = slider.handle
            compare(slider.height, 24)
            compare(slider.position, data.position)
            compare(track.x, slider.leftPadding)
            compare(track.width, slider.availableWidth)
            compare(track.height, 4)
            compare(track.y, slider.topPadding + slider.availableHeight / 2 - 2)
            compare(fill.width, data.position * track.width)
            compare(handle.width, 16)
            compare(handle.x, slider.leftPadding + data.position * (slider.availableWidth - 16))
            compare(handle.y, slider.topPadding + slider.availableHeight / 2 - 8)
            sameColour(handle.color, "white", "handle")
            sameColour(fill.color, Theme.accent, "fill")
            sameColour(track.color, Theme.border, "track")
        }

        // Pressed at either end the handle grows inwards: its outer edge stays.
        function test_pressed_handle_data() {
            return [
                { tag: "at from", value: 0, pressAt: s => 1, edge: h => h.x, edgeAt: s => s.leftPadding },
                { tag: "at to", value: 100, pressAt: s => s.width - 1, edge: h => h.x + h.width, edgeAt: s => s.leftPadding + s.availableWidth }
            ]
        }

        function test_pressed_handle(data) {
            const slider = createTemporaryObject(sliderComponent, root, { from: 0, to: 100, value: data.value })
            const handle = slider.handle
            mousePress(slider, data.pressAt(slider), 12)
            verify(slider.pressed)
            compare(slider.value, data.value)
            tryCompare(handle, "width", 18, 1000)
            compare(handle.height, 18)
            compare(data.edge(handle), data.edgeAt(slider))
            mouseRelease(slider, data.pressAt(slider), 12)
            tryCompare(handle, "width", 16, 1000)
            compare(data.edge(handle), data.edgeAt(slider))
        }

        // The base control rounds the dragged value to stepSize.
        function test_drag_steps_data() {
            return [
                { tag: "halves", from: 0.5, to: 12, step: 0.5 },
                { tag: "fives", from: 0, to: 90, step: 5 },
                { tag: "hundredths", from: -0.15, to: 0.5, step: 0.01 }
            ]
        }

        function test_drag_steps(data) {
            const slider = createTemporaryObject(sliderComponent, root, { from: data.from, to: data.to, value: data.from, stepSize: data.step })
            let moves = 0
            slider.moved.connect(() => ++moves)
            const y = slider.height / 2
            mousePress(slider, slider.leftPadding + 8, y)
            for (let x = 20; x < 190; x += 13) {
                mouseMove(slider, x, y)
                const steps = (slider.value - data.from) / data.step
                verify(Math.abs(steps - Math.round(steps)) < 1e-6, slider.value + " at " + x)
            }
            mouseRelease(slider, 190, y)
            verify(moves > 3, "moved " + moves)
            verify(slider.value > data.from)
        }

        function test_halo_data() {
            return [
                { tag: "rest", hover: false, press: false, alpha: 0 },
                { tag: "hovered off the handle", hover: true, press: false, alpha: 0.15 },
                { tag: "pressed", hover: true, press: true, alpha: 0.15 }
            ]
        }

        function test_halo(data) {
            const slider = createTemporaryObject(sliderComponent, root, { from: 0, to: 100, value: 50 })
            const halo = findChild(slider.handle, "halo")
            if (data.hover)
                mouseMove(slider, 20, 12)
            if (data.press)
                mousePress(slider, 20, 12)
            fuzzyCompare(halo.color.a, data.alpha, 1 / 255)
            compare(halo.width, slider.handle.width + 8)
            verify(halo.z < 0)
            if (data.press) {
                // Stays while pressed, even with the pointer outside.
                mouseMove(slider, 20, 150)
                fuzzyCompare(halo.color.a, 0.15, 1 / 255)
                mouseRelease(slider, 20, 150)
            }
        }

        function test_dark_theme_keeps_a_white_handle() {
            App.themeMode = "dark"
            const slider = createTemporaryObject(sliderComponent, root)
            sameColour(slider.handle.color, "white", "handle")
            sameColour(slider.handle.border.color, Theme.alpha("#ECEEF2", 0.18), "handle border")
            sameColour(slider.background.color, "#2D3038", "track")
        }
    }
}

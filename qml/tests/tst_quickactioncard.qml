import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 500
    height: 400

    Component {
        id: cardComponent

        QuickActionCard {
            x: 100
            y: 100
            width: 200
            text: "페이지 정리"
            description: "순서 바꾸기, 회전, 삭제"
            iconName: "layout-grid"
        }
    }

    SignalSpy {
        id: clicks

        signalName: "clicked"
    }

    KestrelTestCase {
        name: "QuickActionCard"
        when: windowShown

        function init() {
            App.themeMode = "light"
            mouseMove(root, 1, 1)
            failOnWarning(/.?/)
        }

        function cleanup() {
            App.themeMode = "light"
            clicks.clear()
        }

        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        // Resting and hovered, in both themes: the shadow, the border, the
        // tile and the 2 px lift.
        function test_looks_data() {
            const tint = "#DB2777"
            return [
                { tag: "light rest", dark: false, hover: false, tint: tint, blur: 18, drop: 4, shadow: 0.22,
                  border: () => Theme.alpha(Theme.border, 0.7), tile: 0.12, lift: 0 },
                { tag: "light hovered", dark: false, hover: true, tint: tint, blur: 28, drop: 10, shadow: 0.75,
                  border: () => Theme.alpha(tint, 0.45), tile: 0.12, lift: -2 },
                { tag: "dark rest", dark: true, hover: false, tint: tint, blur: 18, drop: 4, shadow: 0.35,
                  border: () => Theme.alpha(Theme.border, 1), tile: 0.2, lift: 0 },
                { tag: "dark hovered", dark: true, hover: true, tint: tint, blur: 28, drop: 10, shadow: 0.75,
                  border: () => Theme.alpha(tint, 0.45), tile: 0.2, lift: -2 }
            ]
        }

        function test_looks(data) {
            App.themeMode = data.dark ? "dark" : "light"
            const card = createTemporaryObject(cardComponent, root, { tint: data.tint })
            if (data.hover)
                mouseMove(card, 50, 60)
            const shadow = findChild(card.background, "shadow")
            const bg = findChild(card.background, "cardBackground")
            tryCompare(shadow, "blur", data.blur)
            tryCompare(card.transform[0], "y", data.lift)
            tryVerify(() => Qt.colorEqual(bg.border.color, data.border()), 2000, "border")
            compare(shadow.offset.y, data.drop)
            compare(shadow.offset.x, 0)
            sameColour(shadow.color, Theme.alpha(Theme.shadow, data.shadow), "shadow")
            sameColour(findChild(card.contentItem, "tile").color, Theme.alpha(data.tint, data.tile), "tile")
        }

        // The offset and the shadow's colour switch at once; the blur, the
        // border and the lift take their time.
        function test_hoverAnimates() {
            const card = createTemporaryObject(cardComponent, root)
            const shadow = findChild(card.background, "shadow")
            mouseMove(card, 50, 60)
            compare(shadow.offset.y, 10)
            sameColour(shadow.color, Theme.alpha(Theme.shadow, 0.75), "shadow")
            verify(shadow.blur < 28, "blur " + shadow.blur)
            verify(card.transform[0].y > -2, "lift " + card.transform[0].y)
            tryCompare(shadow, "blur", 28)
            mouseMove(root, 1, 1)
            tryCompare(card.transform[0], "y", 0)
            tryCompare(shadow, "blur", 18)
        }

        // Without a tint the card takes the accent, and follows the theme.
        function test_defaultTintFollowsTheTheme() {
            const card = createTemporaryObject(cardComponent, root)
            sameColour(card.tint, Theme.accent, "light")
            App.themeMode = "dark"
            sameColour(card.tint, "#6D84FF", "dark")
            sameColour(findChild(card.contentItem, "tile").color, Theme.alpha("#6D84FF", 0.2), "dark tile")
        }

        // Two lines at most, the second ending in an ellipsis; a short text
        // keeps one line and the card its height.
        function test_description_data() {
            return [
                { tag: "short", text: "순서 바꾸기, 회전, 삭제", lines: 1, truncated: false },
                { tag: "long", text: "아주 긴 설명이 카드의 너비를 넘어 여러 줄로 이어지면 두 번째 줄의 끝이 말줄임표로 끝나야 합니다 그리고 더 이어집니다",
                  lines: 2, truncated: true }
            ]
        }

        function test_description(data) {
            const card = createTemporaryObject(cardComponent, root, { description: data.text })
            const text = findChild(card.contentItem, "description")
            compare(text.width, card.width - 32)
            compare(text.lineCount, data.lines)
            compare(text.truncated, data.truncated)
            compare(card.implicitHeight, 128)
            compare(card.height, 128)
        }

        // Markup in a title or a description is shown as written.
        function test_plainText() {
            const card = createTemporaryObject(cardComponent, root, { text: "<b>a</b>", description: "<i>b</i>" })
            compare(findChild(card.contentItem, "title").textFormat, Text.PlainText)
            compare(findChild(card.contentItem, "description").textFormat, Text.PlainText)
        }

        function test_clickAndName() {
            const card = createTemporaryObject(cardComponent, root)
            clicks.target = card
            mouseClick(card, 50, 60)
            compare(clicks.count, 1)
            compare(card.Accessible.name, "페이지 정리")
            compare(card.implicitWidth, 200)
        }
    }
}

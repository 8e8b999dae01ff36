import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 200
    height: 200

    Component {
        id: sectionLabel

        SectionLabel {}
    }

    KestrelTestCase {
        name: "SectionLabel"

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
        }

        function test_caption_data() {
            return [
                { tag: "light", mode: "light" },
                { tag: "dark", mode: "dark" }
            ]
        }

        // Document names reach captions too: markup is shown, not applied.
        function test_caption(data) {
            App.themeMode = data.mode
            const label = createTemporaryObject(sectionLabel, root, { text: "<i>x</i>" })
            verify(Qt.colorEqual(label.color, Theme.textTertiary))
            compare(label.font.pixelSize, 11)
            compare(label.font.weight, Font.DemiBold)
            compare(label.textFormat, Text.PlainText)
        }
    }
}

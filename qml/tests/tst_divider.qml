import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 200
    height: 200

    Component {
        id: divider

        Divider {}
    }

    KestrelTestCase {
        name: "Divider"

        function init() {
            App.themeMode = "light"
            failOnWarning(/.?/)
        }

        function test_size_data() {
            return [
                { tag: "horizontal", vertical: false, width: 100, height: 1 },
                { tag: "vertical", vertical: true, width: 1, height: 22 }
            ]
        }

        function test_size(data) {
            const line = createTemporaryObject(divider, root, { vertical: data.vertical })
            compare(line.width, data.width)
            compare(line.height, data.height)
            verify(Qt.colorEqual(line.color, Theme.border))
            App.themeMode = "dark"
            verify(Qt.colorEqual(line.color, Theme.border), "follows the theme")
        }
    }
}

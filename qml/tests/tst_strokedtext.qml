import QtQuick
import QtTest
import Kestrel 1.0

Item {
    id: root

    width: 200
    height: 200

    Component {
        id: strokedText

        StrokedText {}
    }

    SignalSpy {
        id: changes

        signalName: "changed"
    }

    KestrelTestCase {
        name: "StrokedText"

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            changes.target = null
            changes.clear()
        }

        // Creatable from QML with the documented defaults.
        function test_defaults() {
            const item = createTemporaryObject(strokedText, root)
            verify(item)
            compare(item.text, "")
            compare(item.font.family, Qt.application.font.family)
            compare(item.font.pointSize, Qt.application.font.pointSize)
            compare(item.font.weight, Qt.application.font.weight)
            verify(Qt.colorEqual(item.color, "black"))
            compare(item.strokeWidth, 0)
            compare(item.firstBaseline, 0)
            compare(item.lineStep, 0)
            compare(item.alignment, 0)
            compare(item.inset, 0)
            verify(item.antialiasing)
        }

        // Every property announces a write through changed, and only a
        // write that differs: the same value twice emits once, NaN always.
        function test_writes_data() {
            return [
                { tag: "text", property: "text", value: "무게", other: "무게\n미리보기" },
                { tag: "font", property: "font", value: Qt.font({ family: "DejaVu Sans", pixelSize: 20 }),
                  other: Qt.font({ family: "DejaVu Sans", pixelSize: 21 }) },
                { tag: "color", property: "color", value: "#DC2626", other: "#FFFFFF" },
                { tag: "strokeWidth", property: "strokeWidth", value: 0.5, other: 1.5, nan: true },
                { tag: "firstBaseline", property: "firstBaseline", value: 15, other: 16, nan: true },
                { tag: "lineStep", property: "lineStep", value: 20, other: 24, nan: true },
                { tag: "alignment", property: "alignment", value: 2, other: 1 },
                { tag: "inset", property: "inset", value: 4, other: 6, nan: true }
            ]
        }

        function test_writes(data) {
            const item = createTemporaryObject(strokedText, root)
            changes.target = item
            item[data.property] = data.value
            compare(changes.count, 1, "a new value")
            item[data.property] = data.value
            compare(changes.count, 1, "the same value again")
            item[data.property] = data.other
            compare(changes.count, 2, "another value")
            if (!data.nan)
                return
            item[data.property] = NaN
            item[data.property] = NaN
            compare(changes.count, 4, "NaN never equals what is stored")
        }

        // A font written as a grouped property is written whole, so its
        // unchanged sub-values emit nothing.
        function test_groupedFontWrite() {
            const item = createTemporaryObject(strokedText, root, { "font.pixelSize": 20 })
            changes.target = item
            item.font.pixelSize = 20
            compare(changes.count, 0)
            item.font.bold = true
            compare(changes.count, 1)
            verify(item.font.bold)
        }
    }
}

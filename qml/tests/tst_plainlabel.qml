import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    width: 400
    height: 100

    Component {
        id: plainLabel

        PlainLabel {}
    }

    KestrelTestCase {
        name: "PlainLabel"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        // Markup from a document is shown as its characters, never applied:
        // the tags take room, and an image tag loads nothing.
        function test_markupShownAsWritten_data() {
            return [
                {tag: "bold", text: "<b>x</b>", bare: "x"},
                {tag: "picture", text: "<img src=\"http://127.0.0.1:9/x.png\">a", bare: "a"},
                {tag: "line break", text: "a<br>b", bare: "ab"},
            ]
        }

        function test_markupShownAsWritten(data) {
            const label = createTemporaryObject(plainLabel, root, {text: data.text})
            const bare = createTemporaryObject(plainLabel, root, {text: data.bare})
            verify(label.contentWidth > bare.contentWidth + 10, label.contentWidth + " vs " + bare.contentWidth)
            compare(label.lineCount, 1)
        }
    }
}

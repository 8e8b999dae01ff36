import QtQuick
import QtTest
import Kestrel

Item {
    id: root

    MultiSearchModel {
        id: multi

        documents: App.documents
    }

    KestrelTestCase {
        name: "MultiSearchModel"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            multi.clear()
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        // Bound to the open documents: their hits in one list, and a closed
        // document's rows gone with it.
        function test_searchesTheOpenDocuments() {
            for (const file of ["pdfjs/freeculture.pdf", "pdf20examples/pdf20-utf8-test.pdf"])
                verify(App.openPath(harness.corpusFile(file)))
            compare(multi.documents.length, 2)
            multi.start("piracy", false, false, false, true)
            tryCompare(multi, "searching", false, 60000)
            verify(multi.count > 100)
            compare(multi.documentCount, 1)
            compare(multi.count, App.documentAt(0).search.count)
            App.closeDocument(0, true)
            compare(multi.documents.length, 1)
            compare(multi.count, 0)
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// The side panel of the real main window on the real App: its width, the
// resize handle, the rail and the panel it holds across documents.
Item {
    id: root

    readonly property string fileA: harness.corpusFile("pdf20examples/Simple_PDF_2.0_file.pdf")
    readonly property string fileB: harness.corpusFile("pdf20examples/PDF_2.0_via_incremental_save.pdf")

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "SidePanel"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.setSetting("leftPanelOpen", true)
        }

        // A shown window with fileA open.
        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(root.fileA))
            verify(waitForRendering(win.contentItem))
            return win
        }

        function sideOf(win) {
            return win.contentItem.children[0].children[3].children[0]
        }

        // Items below item (itself included) for which test holds.
        function itemsBelow(item, test) {
            let found = test(item) ? [item] : []
            for (let i = 0; i < item.children.length; ++i)
                found = found.concat(itemsBelow(item.children[i], test))
            return found
        }

        function railButtons(side) {
            return itemsBelow(side, item => item.key !== undefined && item.active !== undefined && item.visible)
        }

        function railButton(side, key) {
            return railButtons(side).find(button => button.key === key)
        }

        function handleOf(side) {
            return itemsBelow(side, item => item.cursorShape === Qt.SizeHorCursor)[0]
        }

        function test_widthClosedAndOpen() {
            const win = makeWindow()
            const side = sideOf(win)
            tryCompare(side, "implicitWidth", 316)
            compare(side.width, 316)
            win.leftPanelOpen = false
            // Animated, not at once.
            verify(side.implicitWidth > 52)
            tryCompare(side, "implicitWidth", 52)
            compare(side.panelWidth, 264)
        }

        // Measured in screen coordinates, limited to 200 to 520, the
        // fraction dropped.
        function test_resizeHandle() {
            const win = makeWindow()
            const side = sideOf(win)
            tryCompare(side, "implicitWidth", 316)
            const handle = handleOf(side)
            verify(handle.visible)
            compare(handle.x + handle.width, 316)
            const y = 300
            const pressX = 313
            mousePress(side, pressX, y)
            mouseMove(side, pressX - 200, y)
            compare(side.panelWidth, 200)
            mouseMove(side, pressX + 700, y)
            compare(side.panelWidth, 520)
            mouseMove(side, pressX + 10, y)
            compare(side.panelWidth, 274)
            // Test events carry whole pixels; a step between them drops
            // the fraction.
            handle.dragTo(handle.pressX + 10.6)
            compare(side.panelWidth, 274)
            mouseRelease(side, pressX + 10, y)
            compare(side.panelWidth, 274)
            tryCompare(side, "implicitWidth", 52 + 274)
        }

        // Panels that wait for their back end have no button; their keys
        // show the thumbnails under the thumbnails' header. The layers
        // button waits for a document with layers, but its key shows the
        // layers panel all the same.
        function test_railRows() {
            const win = makeWindow()
            const side = sideOf(win)
            const keys = railButtons(side).map(button => button.key)
            verify(keys.indexOf("thumbs") === 0, keys)
            for (const built of ["outline", "favorites", "search", "comments", "attachments", "signatures", "compare"])
                verify(keys.indexOf(built) > 0, built)
            // The layers button waits for a document with layers.
            verify(keys.indexOf("layers") < 0)
            compare(railButton(side, "thumbs").Accessible.name, "페이지")
            compare(railButton(side, "favorites").Accessible.name, "즐겨찾기")
            compare(railButton(side, "attachments").Accessible.name, "첨부")
            compare(side.panels.map(row => row.key),
                    ["thumbs", "outline", "favorites", "search", "comments", "attachments", "signatures", "compare",
                     "layers"])
            win.leftPanel = "no such panel"
            compare(side.shownRow.key, "thumbs")
            verify(side.panel.thumbWidth !== undefined)
            verify(railButtons(side).every(button => !button.active))
            const names = {attachments: "attachmentPanel", layers: "layersPanel", signatures: "signaturePanel"}
            for (const key of ["attachments", "signatures", "layers"]) {
                win.leftPanel = key
                compare(side.shownRow.key, key)
                compare(side.panel.objectName, names[key])
            }
            verify(railButtons(side).every(button => !button.active))
        }

        // The layers button comes last, only while the current document has
        // layers, and follows tab switches; the layers panel stays.
        function test_layersButtonFollowsTheDocument() {
            const win = makeWindow()
            const side = sideOf(win)
            verify(!side.hasLayers)
            verify(App.openPath(harness.corpusFile("pdfjs/visibility_expressions.pdf")))
            verify(side.hasLayers)
            const keys = railButtons(side).map(button => button.key)
            compare(keys[keys.length - 1], "layers")
            compare(railButton(side, "layers").Accessible.name, "레이어")
            mouseClick(railButton(side, "layers"))
            compare(side.panel.objectName, "layersPanel")
            const panel = side.panel
            App.currentIndex = 0
            verify(!side.hasLayers)
            compare(railButton(side, "layers"), undefined)
            compare(side.panel, panel)
            compare(side.shownRow.label, "레이어")
            verify(railButtons(side).every(button => !button.active))
            App.currentIndex = 1
            verify(railButton(side, "layers").active)
        }

        function test_railButtons() {
            const win = makeWindow()
            const side = sideOf(win)
            const thumbs = railButton(side, "thumbs")
            verify(thumbs.active)
            // The active button closes the area and keeps the key.
            mouseClick(thumbs)
            compare(win.leftPanelOpen, false)
            compare(win.leftPanel, "thumbs")
            verify(!thumbs.active)
            // Closed, any button opens the area on its own panel.
            const favorites = railButton(side, "favorites")
            mouseClick(favorites)
            compare(win.leftPanelOpen, true)
            compare(win.leftPanel, "favorites")
            verify(favorites.active)
            compare(side.panel.objectName, "favoritesPanel")
            mouseClick(railButton(side, "thumbs"))
            compare(win.leftPanel, "thumbs")
            verify(side.panel.thumbWidth !== undefined)
        }

        // The close button and Ctrl+B: the same panel comes back, not a new one.
        function test_closeAndReopenKeepThePanel() {
            const win = makeWindow()
            const side = sideOf(win)
            const panel = side.panel
            verify(panel)
            const close = itemsBelow(side, item => item.iconName === "panel-left-close")[0]
            mouseClick(close)
            compare(win.leftPanelOpen, false)
            compare(win.leftPanel, "thumbs")
            compare(side.panel, panel)
            keyClick(Qt.Key_B, Qt.ControlModifier)
            compare(win.leftPanelOpen, true)
            compare(side.panel, panel)
        }

        // One panel across tabs; none without a document, and a new one
        // from its defaults for the key kept.
        function test_panelFollowsTheDocuments() {
            const win = makeWindow()
            const side = sideOf(win)
            win.leftPanel = "favorites"
            const panel = side.panel
            verify(App.openPath(root.fileB))
            compare(App.count, 2)
            compare(side.panel, panel)
            compare(panel.path, App.current.filePath)
            App.currentIndex = 0
            compare(side.panel, panel)
            compare(panel.path, App.current.filePath)
            win.presentation = true
            win.presentation = false
            compare(side.panel, panel)
            while (App.count > 0)
                App.closeDocument(0, true)
            compare(side.panel, null)
            verify(App.openPath(root.fileA))
            verify(side.panel !== null)
            compare(side.panel.objectName, "favoritesPanel")
            compare(win.leftPanel, "favorites")
        }

        // No panel of the table has a field to focus yet: the call changes
        // nothing and complains about nothing.
        function test_focusSearchWithoutAField() {
            const win = makeWindow()
            const side = sideOf(win)
            side.focusSearch()
            wait(0)
            compare(win.leftPanel, "thumbs")
        }
    }
}

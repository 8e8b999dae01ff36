import QtQuick
import QtTest
import Kestrel

// Where the real window opens its document dialogs: the toolbar rows, the
// command palette and the more menu each reach the dialog in the right
// form, also before its loader has finished; the Comment row's scale button
// follows the window's scale; and a dialog open over a tab closes with it.
Item {
    id: root

    width: 400
    height: 300

    readonly property string fileA: harness.corpusFile("pdf20examples/Simple_PDF_2.0_file.pdf")

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "DocumentDialogOpeners"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function openWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1400
            win.visible = true
            verify(App.openPath(root.fileA))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            return win
        }

        function rowOf(win) {
            const loader = findChild(win, "toolbarRow")
            return loader ? loader.item : null
        }

        function showRow(win, mode) {
            win.setMode(mode)
            tryVerify(() => rowOf(win) !== null && rowOf(win).measureCount > 0 && rowOf(win).opacity === 1)
            return rowOf(win)
        }

        function dialogOf(win, name) {
            return name === "measureScaleDialog" ? findChild(win, name) : win[name]
        }

        // The dialog is shown in the form the opener asked for; closed again.
        function shows(win, data) {
            tryVerify(() => dialogOf(win, data.dialog) !== null && dialogOf(win, data.dialog).opened)
            const dialog = dialogOf(win, data.dialog)
            if (data.kind)
                compare(dialog.kind, data.kind)
            if (data.bates)
                compare(findChild(dialog.contentItem, "fr").text, "{bates}")
            if (data.loaded)
                verify(dialog.ranges.count >= 1, "the rows were read from the document")
            dialog.close()
            tryCompare(dialog, "visible", false)
        }

        function test_toolbarButtons_data() {
            return [
                {tag: "watermark, Edit", mode: "edit", button: "watermarkButton", dialog: "watermarkDialog"},
                {tag: "page numbers, Edit", mode: "edit", button: "pageNumbersButton", dialog: "pageNumberDialog"},
                {tag: "header/footer, Edit", mode: "edit", button: "headerFooterButton", dialog: "headerFooterDialog"},
                {tag: "page labels, Pages", mode: "pages", button: "pageLabelsButton", dialog: "pageLabelsDialog",
                 loaded: true},
                {tag: "password, Protect", mode: "protect", button: "setPasswordButton", dialog: "saveOptionsDialog",
                 kind: "encrypt"},
                {tag: "compress, Convert", mode: "convert", button: "compressButton", dialog: "saveOptionsDialog",
                 kind: "compress"},
                {tag: "watermark, Tools", mode: "tools", button: "watermarkButton", dialog: "watermarkDialog"},
                {tag: "page numbers, Tools", mode: "tools", button: "pageNumbersButton", dialog: "pageNumberDialog"},
                {tag: "header/footer, Tools", mode: "tools", button: "headerFooterButton", dialog: "headerFooterDialog"},
                {tag: "Bates, Tools", mode: "tools", button: "batesButton", dialog: "headerFooterDialog", bates: true},
                {tag: "properties, Tools", mode: "tools", button: "propertiesButton", dialog: "metadataDialog"},
                {tag: "scale, Comment", mode: "comment", button: "measureScaleButton", dialog: "measureScaleDialog"},
            ]
        }

        function test_toolbarButtons(data) {
            const win = openWindow()
            const button = findChild(showRow(win, data.mode), data.button)
            verify(button, data.button)
            verify(button.enabled)
            mouseClick(button)
            shows(win, data)
        }

        // The Tools row's measuring tool is the Comment row's.
        function test_toolsRowMeasures() {
            const win = openWindow()
            mouseClick(findChild(showRow(win, "tools"), "measureTool"))
            compare(win.tool, "measure")
        }

        function test_paletteRows_data() {
            return [
                {tag: "compress", name: "압축하여 용량 줄이기", dialog: "saveOptionsDialog", kind: "compress"},
                {tag: "password", name: "암호 설정", dialog: "saveOptionsDialog", kind: "encrypt"},
                {tag: "watermark", name: "워터마크 추가", dialog: "watermarkDialog"},
                {tag: "page numbers", name: "페이지 번호 추가", dialog: "pageNumberDialog"},
                {tag: "properties", name: "문서 속성", dialog: "metadataDialog"},
                {tag: "page labels", name: "쪽 번호 체계", dialog: "pageLabelsDialog", loaded: true},
                {tag: "header/footer", name: "머리글/바닥글", dialog: "headerFooterDialog"},
                {tag: "Bates", name: "베이츠 번호", dialog: "headerFooterDialog", bates: true},
                {tag: "scale", name: "측정 축척 설정", dialog: "measureScaleDialog"},
            ]
        }

        // Run before the window's first frame, so the loaders have not
        // finished: the dialog is built on the spot.
        function test_paletteRows(data) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            verify(App.openPath(root.fileA))
            verify(!win.lazyReady)
            const found = win.commands.find(e => e.name === data.name)
            verify(found, data.name)
            found.run()
            win.visible = true
            shows(win, data)
        }

        function test_paletteMeasuring_data() {
            return [
                {tag: "length", name: "길이 측정", tool: "measure"},
                {tag: "area", name: "면적 측정", tool: "area"},
                {tag: "perimeter", name: "둘레 측정", tool: "perimeter"},
            ]
        }

        function test_paletteMeasuring(data) {
            const win = openWindow()
            win.commands.find(e => e.name === data.name).run()
            compare(win.mode, "comment")
            compare(win.tool, data.tool)
        }

        function test_moreMenu_data() {
            return [
                {tag: "compress", item: "compressItem", text: "압축하여 저장…", dialog: "saveOptionsDialog",
                 kind: "compress"},
                {tag: "protect", item: "protectItem", text: "암호로 보호…", dialog: "saveOptionsDialog", kind: "encrypt"},
                {tag: "properties", item: "propertiesItem", text: "문서 속성", dialog: "metadataDialog"},
            ]
        }

        function test_moreMenu(data) {
            const win = openWindow()
            const more = findChild(win, "moreButton")
            tryVerify(() => more.visible && more.width > 0)
            mouseClick(more)
            const menu = findChild(win, "fileMenu")
            tryCompare(menu, "opened", true)
            let item = null
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).objectName === data.item)
                    item = menu.itemAt(i)
            }
            verify(item, data.item)
            compare(item.text, data.text)
            mouseClick(item)
            shows(win, data)
        }

        // On while a scale is set, its ratio in the tip; off again after a
        // reset.
        function test_scaleButtonFollowsTheScale() {
            const win = openWindow()
            const button = findChild(showRow(win, "comment"), "measureScaleButton")
            win.setMeasureScale(100, "m", "1 cm = 1 m")
            verify(button.checked)
            compare(button.tipText, "축척: 1 cm = 1 m")
            win.setMeasureScale(1, "", "")
            verify(!button.checked)
            compare(button.tipText, "측정 축척 설정 (예: 1 cm = 1 m)")
        }

        function test_closingTheTabClosesTheDialog_data() {
            return [
                {tag: "save options", dialog: "saveOptionsDialog", open: d => d.openEncrypt()},
                {tag: "properties", dialog: "metadataDialog", open: d => d.open()},
                {tag: "watermark", dialog: "watermarkDialog", open: d => d.open()},
                {tag: "page numbers", dialog: "pageNumberDialog", open: d => d.open()},
                {tag: "page labels", dialog: "pageLabelsDialog", open: d => d.openFor()},
                {tag: "header/footer", dialog: "headerFooterDialog", open: d => d.open()},
            ]
        }

        function test_closingTheTabClosesTheDialog(data) {
            const win = openWindow()
            verify(App.openPath(harness.writeNumberedPdf("second.pdf", 2)))
            tryVerify(() => win.lazyReady && dialogOf(win, data.dialog) !== null)
            const dialog = dialogOf(win, data.dialog)
            data.open(dialog)
            tryCompare(dialog, "opened", true)
            // Another tab closing leaves it open.
            App.closeDocument(0, true)
            wait(50)
            verify(dialog.visible)
            App.closeDocument(0, true)
            tryCompare(dialog, "visible", false)
        }
    }
}

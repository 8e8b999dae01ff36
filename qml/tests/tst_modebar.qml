import QtQuick
import QtTest
import Kestrel

// The mode bar's bindings over a window and documents made for the test:
// which modes a document allows, the active mode, save, undo's tip, find and
// the more menu's path items. The real window drives it in tst_chrome.qml.
Item {
    id: root

    width: 1200
    height: 440

    // What the bar reaches of the main window, recording what it was asked.
    QtObject {
        id: win

        property string mode: "view"
        property string tool: "hand"
        property var doc: null
        property bool leftPanelOpen: false
        property string leftPanel: "thumbs"
        property var calls: []

        function setMode(m) {
            mode = m
            calls = calls.concat(["setMode " + m])
        }
        function undo() { calls = calls.concat(["undo"]) }
        function redo() { calls = calls.concat(["redo"]) }
        function save() { calls = calls.concat(["save"]) }
        function saveAs() { calls = calls.concat(["saveAs"]) }
        function printDoc() { calls = calls.concat(["print"]) }
        function closeCurrent() { calls = calls.concat(["close"]) }
        function toast(msg) { calls = calls.concat(["toast " + msg]) }
    }

    QtObject {
        id: sidePanel

        property int focused: 0

        function focusSearch() {
            // The panel is already open on search when its field takes focus.
            if (win.leftPanelOpen && win.leftPanel === "search")
                ++focused
        }
    }

    QtObject {
        id: openDialog

        property int opened: 0

        function open() { ++opened }
    }

    ModeBar {
        id: bar

        width: root.width
    }

    Component {
        id: sizedBar

        ModeBar {}
    }

    KestrelTestCase {
        name: "ModeBar"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            win.mode = "view"
            win.calls = []
            win.leftPanelOpen = false
            win.leftPanel = "thumbs"
            sidePanel.focused = 0
        }

        function cleanup() {
            App.language = "ko"
        }

        function document(isPdf, fields) {
            return Object.assign({ isPdf: isPdf, modified: false, canUndo: false, canRedo: false, undoLabel: "",
                                   filePath: "/tmp/a.pdf" }, fields ? fields : {})
        }

        function mode(key) {
            const button = findChild(bar, "mode_" + key)
            verify(button, key)
            return button
        }

        function menuItem(name) {
            const menu = findChild(bar, "fileMenu")
            // Its entries are made at its first opening.
            menu.makeEntries()
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).objectName === name)
                    return menu.itemAt(i)
            }
            fail(name)
        }

        function enabledModes() {
            return bar.modes.filter(m => mode(m.key).enabled).map(m => m.key)
        }

        function test_modesFollowTheDocument_data() {
            return [
                { tag: "pdf", isPdf: true,
                  modes: ["view", "comment", "edit", "pages", "forms", "sign", "protect", "convert", "tools"],
                  save: false },
                { tag: "pictures", isPdf: false, modes: ["view", "convert", "tools"], save: true },
            ]
        }

        function test_modesFollowTheDocument(data) {
            win.doc = document(data.isPdf)
            compare(enabledModes(), data.modes)
            compare(findChild(bar, "saveButton").enabled, data.save)
            for (const m of bar.modes)
                compare(mode(m.key).Accessible.name, m.label)
        }

        // A disabled mode takes no click and draws its label in the
        // tertiary colour; the bar never changes the mode by itself.
        function test_unavailableModeStaysActive() {
            win.doc = document(true)
            mouseClick(mode("comment"))
            compare(win.mode, "comment")
            win.doc = document(false)
            compare(win.mode, "comment")
            const comment = mode("comment")
            verify(!comment.enabled)
            const label = findChild(comment, "label")
            compare(label.color, Theme.textTertiary)
            compare(label.font.weight, Font.Bold)
            tryCompare(findChild(comment, "underline"), "width", comment.width - 18)
            win.calls = []
            mouseClick(comment)
            mouseClick(mode("edit"))
            compare(win.calls, [])
            mouseClick(mode("view"))
            compare(win.calls, ["setMode view"])
            tryCompare(findChild(comment, "underline"), "width", 0)
        }

        function test_saveFollowsChanges() {
            win.doc = document(true)
            const save = findChild(bar, "saveButton")
            verify(!save.enabled)
            win.doc = document(true, { modified: true })
            verify(save.enabled)
            mouseClick(save)
            compare(win.calls, ["save"])
        }

        function test_undoTipNamesTheStep() {
            const undo = findChild(bar, "undoButton")
            win.doc = document(true)
            verify(!undo.enabled)
            compare(undo.tip, "실행 취소")
            win.doc = document(true, { canUndo: true, undoLabel: "페이지 회전" })
            verify(undo.enabled)
            compare(undo.tip, "실행 취소: 페이지 회전")
            compare(findChild(bar, "redoButton").shortcutText, "Ctrl+Shift+Z")
        }

        // Find opens the panel on search before focusing its field.
        function test_findOpensTheSearchPanel() {
            win.doc = document(true)
            mouseClick(findChild(bar, "findButton"))
            verify(win.leftPanelOpen)
            compare(win.leftPanel, "search")
            compare(sidePanel.focused, 1)
        }

        function test_pathItemsNeedAPath_data() {
            return [
                { tag: "saved", path: "/tmp/a <b>.pdf", enabled: true },
                { tag: "no path", path: "", enabled: false },
            ]
        }

        function test_pathItemsNeedAPath(data) {
            win.doc = document(true, { filePath: data.path })
            compare(menuItem("showInFolderItem").enabled, data.enabled)
            compare(menuItem("copyPathItem").enabled, data.enabled)
        }

        // From wide to the window's minimum width (780) the modes give way
        // to the actions: full padding, tighter padding, then icons alone
        // whose labels become tool tips.
        function test_fitsItsWidth_data() {
            return [
                { tag: "ko 1400", language: "ko", width: 1400, padding: 12, iconOnly: false },
                { tag: "ko 1100", language: "ko", width: 1100, padding: 12, iconOnly: false },
                { tag: "ko 960", language: "ko", width: 960, padding: 6, iconOnly: false },
                { tag: "ko 780", language: "ko", width: 780, padding: 9, iconOnly: true },
                { tag: "en 1400", language: "en", width: 1400, padding: 12, iconOnly: false },
                { tag: "en 1160", language: "en", width: 1160, padding: 6, iconOnly: false },
                { tag: "en 1024", language: "en", width: 1024, padding: 9, iconOnly: true },
                { tag: "en 780", language: "en", width: 780, padding: 9, iconOnly: true },
            ]
        }

        function test_fitsItsWidth(data) {
            App.language = data.language
            win.doc = document(true, { modified: true })
            const sized = createTemporaryObject(sizedBar, root, { width: data.width })
            verify(sized)
            const last = findChild(sized, "mode_tools")
            const undo = findChild(sized, "undoButton")
            const more = findChild(sized, "moreButton")
            waitForRendering(sized)
            compare(sized.iconOnly, data.iconOnly)
            compare(last.leftPadding, data.padding)
            verify(last.mapToItem(sized, last.width, 0).x <= undo.mapToItem(sized, 0, 0).x,
                   "the last mode reaches into undo")
            verify(more.mapToItem(sized, more.width, 0).x <= sized.width - 10 + 0.5, "more lies outside the bar")
            verify(undo.width > 0 && more.width > 0)
            for (const m of sized.modes) {
                const button = findChild(sized, "mode_" + m.key)
                compare(findChild(button, "label").visible, !data.iconOnly)
                compare(button.Accessible.name, m.label)
            }
            // An icon alone names its mode in a tool tip.
            const view = findChild(sized, "mode_view")
            mouseMove(view, view.width / 2, view.height / 2)
            const loader = findChild(view, "tipLoader")
            compare(loader.active, data.iconOnly)
            if (data.iconOnly) {
                tryVerify(() => loader.item && loader.item.visible)
                compare(loader.item.text, sized.modes[0].label)
            }
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function test_moreMenuOpensBelowTheButton() {
            win.doc = document(true)
            const more = findChild(bar, "moreButton")
            mouseClick(more)
            const menu = findChild(bar, "fileMenu")
            tryCompare(menu, "opened", true)
            const corner = more.mapToItem(null, 0, more.height + 4)
            const at = menu.contentItem.parent.mapToItem(null, 0, 0)
            // The menu stays inside the window, so it may move left.
            verify(at.x <= corner.x + 0.5)
            fuzzyCompare(at.y, corner.y, 1)
            verify(at.x + menu.width <= root.width + 0.5)
            menu.close()
            tryCompare(menu, "visible", false)
        }
    }
}

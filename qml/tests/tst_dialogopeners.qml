import QtQuick
import QtQuick.Layouts
import QtTest
import Kestrel

// How the real main window opens its settings, about and key-card dialogs:
// keys, palette entries, the title bar's button, the more menu and the
// settings' own footer, also before their loaders have finished.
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
        name: "DialogOpeners"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            harness.removeSetting("startDarkPages")
        }

        function makeWindow() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        function entry(win, name) {
            const found = win.commands.find(e => e.name === name)
            verify(found, name)
            return found
        }

        function shows(dialog, name) {
            verify(dialog, name)
            compare(dialog.objectName, name)
            tryCompare(dialog, "opened", true)
        }

        function closes(dialog) {
            dialog.close()
            tryCompare(dialog, "visible", false)
        }

        // Opened over a document's page, each dialog has the keyboard in it;
        // Return presses its main button and Escape closes it, every time.
        function test_keysReachTheDialog_data() {
            const rows = []
            for (const dialog of ["settingsDialog", "aboutDialog", "shortcutsDialog"])
                for (const key of [Qt.Key_Return, Qt.Key_Enter, Qt.Key_Escape])
                    rows.push({ tag: dialog + " " + key, dialog: dialog, key: key })
            return rows
        }

        function test_keysReachTheDialog(data) {
            const win = makeWindow()
            verify(App.openPath(root.fileA))
            tryVerify(() => win.view !== null && win.view.contentHeight > 0)
            const show = { settingsDialog: win.showSettings, aboutDialog: win.showAbout,
                           shortcutsDialog: win.showShortcuts }[data.dialog]
            for (let i = 0; i < 2; ++i) {
                win.view.forceActiveFocus()
                show()
                const dialog = win[data.dialog]
                shows(dialog, data.dialog)
                let item = win.activeFocusItem
                while (item && item !== dialog.contentItem)
                    item = item.parent
                verify(item !== null, "the keyboard is in the dialog, not in " + win.activeFocusItem)
                keyClick(data.key)
                tryCompare(dialog, "visible", false)
            }
        }

        // A key pressed in the first moment builds its dialog on the spot.
        function test_keysBeforeTheLoadersFinish_data() {
            return [
                { tag: "Ctrl+,", key: Qt.Key_Comma, modifiers: Qt.ControlModifier, dialog: "settingsDialog" },
                { tag: "F1", key: Qt.Key_F1, modifiers: Qt.NoModifier, dialog: "shortcutsDialog" },
            ]
        }

        function test_keysBeforeTheLoadersFinish(data) {
            const win = createTemporaryObject(mainWindow, null)
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            keyClick(data.key, data.modifiers)
            shows(win[data.dialog], data.dialog)
            closes(win[data.dialog])
        }

        function test_paletteEntries_data() {
            return [
                { tag: "settings", name: "설정", key: "Ctrl+,", icon: "settings", dialog: "settingsDialog" },
                { tag: "shortcuts", name: "단축키 보기", key: "F1", icon: "keyboard", dialog: "shortcutsDialog" },
                { tag: "about", name: "Kestrel 정보", key: undefined, icon: "info", dialog: "aboutDialog" },
            ]
        }

        function test_paletteEntries(data) {
            const win = makeWindow()
            const found = entry(win, data.name)
            compare(found.key, data.key)
            compare(found.icon, data.icon)
            verify(!found.needsDoc && !found.needsPdf)
            found.run()
            shows(win[data.dialog], data.dialog)
            closes(win[data.dialog])
        }

        function test_titleBarSettingsButton() {
            const win = makeWindow()
            const button = findChild(win, "settingsButton")
            verify(button)
            compare(button.Accessible.name, "설정")
            compare(button.shortcutText, "Ctrl+,")
            // The place the tab budget kept for it: the button and its margin.
            tryVerify(() => button.width > 0)
            compare(button.width + button.Layout.rightMargin, 40)
            mouseClick(button)
            shows(win.settingsDialog, "settingsDialog")
            closes(win.settingsDialog)
        }

        function test_moreMenuAbout() {
            const win = makeWindow()
            verify(App.openPath(root.fileA))
            const more = findChild(win, "moreButton")
            tryVerify(() => more.visible && more.width > 0)
            mouseClick(more)
            const menu = findChild(win, "fileMenu")
            tryCompare(menu, "opened", true)
            let about = null
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).objectName === "aboutItem")
                    about = menu.itemAt(i)
            }
            verify(about)
            compare(about.text, "Kestrel 정보")
            // The last entry, after a separator.
            compare(menu.itemAt(menu.count - 1), about)
            mouseClick(about)
            shows(win.aboutDialog, "aboutDialog")
            closes(win.aboutDialog)
        }

        // The settings' footer button closes them and opens the about dialog.
        function test_settingsFooterOpensAbout() {
            const win = makeWindow()
            win.showSettings()
            shows(win.settingsDialog, "settingsDialog")
            const button = findChild(win.settingsDialog.contentItem, "aboutButton")
            mouseClick(button)
            tryCompare(win.settingsDialog, "visible", false)
            shows(win.aboutDialog, "aboutDialog")
            closes(win.aboutDialog)
        }

        function test_startsInNightMode_data() {
            return [{ tag: "off", stored: false }, { tag: "on", stored: true }]
        }

        function test_startsInNightMode(data) {
            App.setSetting("startDarkPages", data.stored)
            const win = createTemporaryObject(mainWindow, null)
            compare(win.darkPages, data.stored)
        }
    }
}

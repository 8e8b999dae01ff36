import QtQuick
import QtTest
import Kestrel

// The key card: its rows, their caps in every language, and its grid.
Item {
    id: root

    property ShortcutsDialog dialog: null

    width: 900
    height: 900

    Component {
        id: dialogComponent

        ShortcutsDialog {}
    }

    KestrelTestCase {
        name: "ShortcutsDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            root.dialog = createTemporaryObject(dialogComponent, root)
        }

        function cleanup() {
            App.language = "ko"
        }

        function show() {
            root.dialog.open()
            tryCompare(root.dialog, "opened", true)
        }

        // The items named name under item, in the order they were made.
        function named(item, name) {
            let found = []
            if (!item || !item.children)
                return found
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === name)
                    found.push(child)
                found = found.concat(named(child, name))
            }
            return found
        }

        function keyTexts() {
            return named(root.dialog.contentItem, "keyText").map(cap => cap.text)
        }

        function test_rows() {
            show()
            compare(root.dialog.title, "단축키")
            compare(root.dialog.iconName, "keyboard")
            compare(root.dialog.dialogWidth, 640)
            const groups = named(root.dialog.contentItem, "keyGroup")
            compare(groups.map(group => named(group, "keyRow").length), [8, 13, 9, 9])
            const keys = keyTexts()
            compare(keys.length, 39)
            // Redo by the keys the window binds everywhere.
            verify(keys.includes("Ctrl+Shift+Z"))
            const actions = named(root.dialog.contentItem, "keyAction").map(action => action.text)
            // The text keys: T among the tools after H, the paragraph edit
            // and find-and-replace among the edits after the page turn.
            compare(keys.slice(keys.indexOf("H"), keys.indexOf("H") + 2), ["H", "T"])
            compare(actions[keys.indexOf("T")], "텍스트 편집")
            compare(keys.slice(keys.indexOf("Ctrl+R"), keys.indexOf("Ctrl+R") + 3), ["Ctrl+R", "Ctrl+Enter", "Ctrl+H"])
            compare(actions[keys.indexOf("Ctrl+Enter")], "문단 편집 적용")
            compare(actions[keys.indexOf("Ctrl+H")], "찾아 바꾸기")
            compare(actions[keys.indexOf("Ctrl+Shift+Z")], "다시 실행")
            compare(actions[keys.indexOf("Ctrl+Y")], "다시 실행")
            compare(actions[keys.indexOf("Ctrl+Q")], "끝내기")
            compare(actions[keys.indexOf("Home / End")], "문서 처음 · 끝")
        }

        // Actions and key names follow the language: the wheel is named in
        // each, the keys stay as printed on the keyboard.
        function test_capsInEveryLanguage_data() {
            return [
                { tag: "en", wheel: "Ctrl + Wheel", title: "Keyboard shortcuts", redo: "Redo", view: "View" },
                { tag: "ja", wheel: "Ctrl + ホイール", title: "キーボードショートカット", redo: "やり直し", view: "表示" },
                { tag: "zh_CN", wheel: "Ctrl + 滚轮", title: "键盘快捷键", redo: "重做", view: "视图" }
            ]
        }

        function test_capsInEveryLanguage(data) {
            show()
            const korean = keyTexts()
            const wheel = korean.indexOf("Ctrl + 휠")
            verify(wheel >= 0)
            App.language = data.tag
            const caps = keyTexts()
            compare(caps[wheel], data.wheel)
            for (let i = 0; i < caps.length; ++i)
                if (i !== wheel)
                    compare(caps[i], korean[i])
            compare(root.dialog.title, data.title)
            const actions = named(root.dialog.contentItem, "keyAction").map(action => action.text)
            compare(actions[korean.indexOf("Ctrl+Shift+Z")], data.redo)
            compare(named(root.dialog.contentItem, "keyGroup")[1].children[0].text, data.view)
        }

        // Every row shows whole in every language: no action cut, its key
        // cap inside the row beside it, the rows one under another.
        function test_everyRowFits_data() {
            return [{ tag: "ko" }, { tag: "en" }, { tag: "ja" }, { tag: "zh_CN" }]
        }

        function test_everyRowFits(data) {
            App.language = data.tag
            show()
            laidOut(root.dialog.contentItem)
            for (const group of named(root.dialog.contentItem, "keyGroup")) {
                let bottom = 0
                for (const row of named(group, "keyRow")) {
                    const action = named(row, "keyAction")[0]
                    const cap = named(row, "keyCap")[0]
                    const what = data.tag + ": " + action.text
                    verify(!action.truncated, what)
                    verify(action.contentWidth <= action.width + 0.5, what + " " + action.contentWidth + " > " + action.width)
                    verify(cap.x >= action.x + action.width && cap.x + cap.width <= row.width + 0.5, what)
                    verify(row.x >= 0 && row.x + row.width <= group.width + 0.5, what)
                    verify(row.y >= bottom, what)
                    bottom = row.y + row.height
                }
            }
        }

        // File top left, View top right and as tall as its row, File at its top.
        function test_grid() {
            show()
            const [file, view, tools, edit] = named(root.dialog.contentItem, "keyGroup")
            compare(file.y, view.y)
            verify(view.x >= file.x + file.width + 28 - 0.5)
            compare(tools.x, file.x)
            compare(edit.x, view.x)
            verify(view.height > file.height)
            compare(tools.y, view.y + view.height + 16)
            compare(edit.y, tools.y)
            const cap = named(file, "keyCap")[0]
            compare(cap.height, 22)
            compare(cap.width, named(cap, "keyText")[0].implicitWidth + 12)
        }

        function test_escapeCloses() {
            show()
            keyClick(Qt.Key_Escape)
            tryCompare(root.dialog, "visible", false)
        }
    }
}

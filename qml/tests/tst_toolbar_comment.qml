import QtQuick
import QtTest
import Kestrel

// The Comment and Edit rows of the context toolbar in the real window on a
// corpus document: what each control selects or runs, the colour bar under
// the active styled tool, the stamps placed through the stamp maker, the
// flattening with its undo, and separators that never end a row or stand
// beside each other.
Item {
    id: root

    width: 400
    height: 300

    // One page with a text annotation of its own.
    readonly property string annotated: "pdf20examples/PDF_2.0_UTF-8_string_and_annotation.pdf"

    Component {
        id: mainWindow

        Main {}
    }

    // Stands in for the toolbar's stamp maker and keeps what it was asked.
    Component {
        id: recordingStamps

        StampMaker {
            property var calls: []

            function make(text: string, color: color, boxed: bool) {
                calls = calls.concat([[text, color, boxed]])
            }
        }
    }

    // Stands in for the find-and-replace dialog and keeps the texts it was
    // opened with.
    Component {
        id: recordingReplace

        Item {
            property var openings: []

            function openWith(text: string) {
                openings = openings.concat([text])
            }
        }
    }

    KestrelTestCase {
        name: "ToolbarComment"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            App.language = "ko"
        }

        function cleanup() {
            App.language = "ko"
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        // The window on the corpus document, in the mode, with its row loaded.
        function rowIn(mode) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(harness.corpusFile(root.annotated)))
            tryVerify(() => win.view !== null && win.view.width > 0 && win.view.contentHeight > 0)
            win.setMode(mode)
            const loader = findChild(win, "toolbarRow")
            tryVerify(() => loader.item !== null && loader.item.opacity === 1)
            return {win: win, row: loader.item}
        }

        function button(row, name) {
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].Accessible.name === name)
                    return row.children[i]
            }
            fail("no button named " + name)
            return null
        }

        // The row's shown children as names, "|" for a separator.
        function shown(row) {
            const names = []
            for (let i = 0; i < row.children.length; ++i) {
                const child = row.children[i]
                if (child.visible)
                    names.push(child.isSep === true ? "|" : child.Accessible.name)
            }
            return names
        }

        // The bar is made at a button's first colour.
        function swatchShown(item) {
            const bar = findChild(item, "swatchBar")
            return bar !== null && bar.visible
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        // ---- What the rows hold

        function test_rowContents_data() {
            const measuring = ["길이 측정", "면적 측정: 꼭짓점을 차례로 클릭하고 두 번 클릭해 끝냅니다",
                               "둘레 측정: 점을 차례로 클릭하고 두 번 클릭해 끝냅니다", "측정 축척 설정 (예: 1 cm = 1 m)"]
            return [
                {tag: "comment", mode: "comment", tool: "select",
                 names: ["선택", "|", "형광펜", "밑줄", "취소선", "물결 밑줄", "|", "펜", "|", "메모", "텍스트 상자", "|",
                         "사각형", "원", "선", "화살표", "구름 테두리 사각형", ...measuring, "파일 첨부", "|", "스탬프"]},
                {tag: "comment, a tool active", mode: "comment", tool: "cloud",
                 names: ["선택", "|", "형광펜", "밑줄", "취소선", "물결 밑줄", "|", "펜", "|", "메모", "텍스트 상자", "|",
                         "사각형", "원", "선", "화살표", "구름 테두리 사각형", ...measuring, "파일 첨부", "|", "스탬프"]},
                {tag: "edit", mode: "edit", tool: "select",
                 names: ["선택", "|", "텍스트 편집", "텍스트 추가", "이미지 글자", "영역 지우기", "이미지 추가", "링크", "찾아 바꾸기", "|",
                         "워터마크", "페이지 번호", "머리글/바닥글", "평면화"]},
                // The typing tools' separator leads nothing of "addtext"
                // yet, so it stays away rather than end the row.
                {tag: "edit, adding text", mode: "edit", tool: "addtext",
                 names: ["선택", "|", "텍스트 편집", "텍스트 추가", "이미지 글자", "영역 지우기", "이미지 추가", "링크", "찾아 바꾸기", "|",
                         "워터마크", "페이지 번호", "머리글/바닥글", "평면화"]},
                {tag: "edit, editing text", mode: "edit", tool: "edittext",
                 names: ["선택", "|", "텍스트 편집", "텍스트 추가", "이미지 글자", "영역 지우기", "이미지 추가", "링크", "찾아 바꾸기", "|",
                         "워터마크", "페이지 번호", "머리글/바닥글", "평면화", "|", "글꼴", "고칠 문단이나 줄을 클릭하세요 · 여러 줄은 Ctrl+Enter로 적용"]},
                {tag: "edit, linking", mode: "edit", tool: "link",
                 names: ["선택", "|", "텍스트 편집", "텍스트 추가", "이미지 글자", "영역 지우기", "이미지 추가", "링크", "찾아 바꾸기", "|",
                         "워터마크", "페이지 번호", "머리글/바닥글", "평면화", "링크를 걸 영역을 드래그하세요"]},
                {tag: "edit, image text", mode: "edit", tool: "imgtext",
                 names: ["선택", "|", "텍스트 편집", "텍스트 추가", "이미지 글자", "영역 지우기", "이미지 추가", "링크", "찾아 바꾸기",
                         "|", "워터마크", "페이지 번호", "머리글/바닥글", "평면화", "고칠 글자를 드래그해서 감싸 주세요"]},
                {tag: "edit, erasing", mode: "edit", tool: "erase",
                 names: ["선택", "|", "텍스트 편집", "텍스트 추가", "이미지 글자", "영역 지우기", "이미지 추가", "링크", "찾아 바꾸기", "|",
                         "워터마크", "페이지 번호", "머리글/바닥글", "평면화", "지울 곳을 드래그해서 감싸 주세요 · Esc로 끝내기"]},
            ]
        }

        // In order, with separators only between groups: never first, last
        // or beside another.
        function test_rowContents(data) {
            const r = rowIn(data.mode)
            r.win.tool = data.tool
            const names = shown(r.row)
            compare(names, data.names)
            verify(names[0] !== "|" && names[names.length - 1] !== "|")
            for (let i = 1; i < names.length; ++i)
                verify(names[i] !== "|" || names[i - 1] !== "|", "separators side by side at " + i)
        }

        Component {
            id: follower

            Rectangle {
                implicitWidth: 40
                implicitHeight: 20
            }
        }

        // The typing tools' separator shows once something is shown after
        // it, and only while such a tool is active; "edittext" always has its
        // font selector and hint after it.
        function test_typingSeparatorLeadsWhatFollows() {
            const r = rowIn("edit")
            const sep = findChild(r.row, "typingSep")
            r.win.tool = "addtext"
            compare(sep.visible, false)
            const after = createTemporaryObject(follower, r.row)
            compare(sep.visible, true)
            r.win.tool = "select"
            compare(sep.visible, false)
            r.win.tool = "edittext"
            compare(sep.visible, true)
            after.visible = false
            compare(sep.visible, true)
            r.win.tool = "addtext"
            compare(sep.visible, false)
        }

        // The link tool's hint is bound to the tool: a row short of room
        // keeps it.
        function test_linkHintStaysWhenSqueezed() {
            const r = rowIn("edit")
            const hint = findChild(r.row, "linkHint")
            compare(hint.text, "링크를 걸 영역을 드래그하세요")
            r.win.tool = "link"
            r.win.width = 780
            r.row.relayout()
            const before = r.row.implicitWidth
            r.row.toolbar.width = before - 30
            tryCompare(r.row, "squeeze", true)
            verify(hint.visible)
            r.win.tool = "select"
            verify(!hint.visible)
        }

        function test_squeezedInEnglish_data() {
            return [
                {tag: "narrowest window", width: 780, squeezed: true},
                {tag: "wide window", width: 1380, squeezed: false},
            ]
        }

        // On the narrowest window the English Comment row keeps labels on an
        // unbroken run from the left; a squeezed button is still named by its
        // label, which its tip then shows, and compact ones by their tips.
        function test_squeezedInEnglish(data) {
            const r = rowIn("comment")
            App.language = "en"
            r.win.width = data.width
            tryCompare(r.row, "squeeze", data.squeezed)
            const labelled = ["Highlighter", "Pen", "Note", "Text box", "Stamp"]
            let squeezedSeen = false
            for (const name of labelled) {
                const b = button(r.row, name)
                compare(b.text, name)
                if (squeezedSeen)
                    compare(b.squeezed, true, name)
                squeezedSeen = b.squeezed
                if (b.squeezed)
                    verify(b.tipText.indexOf(name) === 0, b.tipText)
            }
            compare(squeezedSeen, data.squeezed)
            for (const name of ["Select", "Underline", "Strikethrough", "Squiggly underline", "Rectangle", "Circle",
                                "Line", "Arrow", "Cloud rectangle", "Attach file"]) {
                const b = button(r.row, name)
                compare(b.compact, true, name)
                compare(b.tipText, name)
            }
        }

        function test_tools_data() {
            return [
                {tag: "select", mode: "comment", name: "선택", key: "select", compact: true, shortcut: "V"},
                {tag: "highlight", mode: "comment", name: "형광펜", key: "highlight", compact: false, shortcut: "U"},
                {tag: "underline", mode: "comment", name: "밑줄", key: "underline", compact: true, shortcut: ""},
                {tag: "strikeout", mode: "comment", name: "취소선", key: "strikeout", compact: true, shortcut: ""},
                {tag: "squiggly", mode: "comment", name: "물결 밑줄", key: "squiggly", compact: true, shortcut: ""},
                {tag: "ink", mode: "comment", name: "펜", key: "ink", compact: false, shortcut: "P"},
                {tag: "note", mode: "comment", name: "메모", key: "note", compact: false, shortcut: "N"},
                {tag: "freetext", mode: "comment", name: "텍스트 상자", key: "freetext", compact: false, shortcut: ""},
                {tag: "square", mode: "comment", name: "사각형", key: "square", compact: true, shortcut: "R"},
                {tag: "circle", mode: "comment", name: "원", key: "circle", compact: true, shortcut: ""},
                {tag: "line", mode: "comment", name: "선", key: "line", compact: true, shortcut: ""},
                {tag: "arrow", mode: "comment", name: "화살표", key: "arrow", compact: true, shortcut: ""},
                {tag: "cloud", mode: "comment", name: "구름 테두리 사각형", key: "cloud", compact: true, shortcut: ""},
                {tag: "attach", mode: "comment", name: "파일 첨부", key: "attach", compact: true, shortcut: ""},
                {tag: "edit select", mode: "edit", name: "선택", key: "select", compact: true, shortcut: "V"},
                {tag: "edittext", mode: "edit", name: "텍스트 편집", key: "edittext", compact: false, shortcut: "T"},
                {tag: "addtext", mode: "edit", name: "텍스트 추가", key: "addtext", compact: false, shortcut: ""},
                {tag: "erase", mode: "edit", name: "영역 지우기", key: "erase", compact: false, shortcut: ""},
                {tag: "link", mode: "edit", name: "링크", key: "link", compact: false, shortcut: ""},
            ]
        }

        // A click makes the tool active in the window and the view; only its
        // button is checked, and a styled tool shows its colour under the
        // icon while no other button shows one. Compact buttons are named by
        // their tips.
        function test_tools(data) {
            const r = rowIn(data.mode)
            const b = button(r.row, data.name)
            compare(b.compact, data.compact)
            compare(data.compact ? b.tip : b.text, data.name)
            compare(b.shortcutText, data.shortcut)
            if (data.key === "select")
                r.win.tool = "highlight"
            mouseClick(b)
            compare(r.win.tool, data.key)
            compare(r.win.view.tool, data.key)
            compare(b.checked, true)
            const styled = r.win.toolHasStyle(data.key)
            compare(swatchShown(b), styled)
            if (styled)
                verify(Qt.colorEqual(b.swatch, r.win.colorFor(data.key)))
            for (let i = 0; i < r.row.children.length; ++i) {
                const other = r.row.children[i]
                if (other !== b && other.toolKey !== undefined) {
                    compare(other.checked, false, other.toolKey)
                    compare(swatchShown(other), false, other.toolKey)
                }
            }
        }

        function test_secondClick_data() {
            return [
                {tag: "highlight", mode: "comment", name: "형광펜", after: "select"},
                {tag: "rectangle", mode: "comment", name: "사각형", after: "select"},
                {tag: "select stays", mode: "comment", name: "선택", after: "select"},
                {tag: "added text", mode: "edit", name: "텍스트 추가", after: "select"},
            ]
        }

        // The active tool clicked again goes back to "select", and its bar
        // goes with it.
        function test_secondClick(data) {
            const r = rowIn(data.mode)
            const b = button(r.row, data.name)
            mouseClick(b)
            mouseClick(b)
            compare(r.win.tool, data.after)
            compare(swatchShown(b), false)
            compare(button(r.row, "선택").checked, true)
        }

        // The bar follows the tool's colour while the tool is active.
        function test_colourBarFollowsTheStyle() {
            const r = rowIn("comment")
            const b = button(r.row, "형광펜")
            mouseClick(b)
            r.win.highlightColor = "#22C55E"
            verify(Qt.colorEqual(b.swatch, "#22C55E"))
            verify(Qt.colorEqual(findChild(b, "swatchBar").color, "#22C55E"))
        }

        // The "type anywhere" way in: the Edit row with "텍스트 추가" checked.
        function test_typeAnywhereShowsAddedText() {
            const r = rowIn("view")
            r.win.mode = "edit"
            r.win.useTool("addtext")
            const loader = findChild(r.win, "toolbarRow")
            tryVerify(() => loader.item !== r.row && loader.item !== null && loader.item.opacity === 1)
            const b = button(loader.item, "텍스트 추가")
            compare(b.checked, true)
            verify(Qt.colorEqual(b.swatch, r.win.textColor))
            compare(r.win.view.tool, "addtext")
        }

        // ---- Stamps

        function stampMenuOf(r) {
            mouseClick(findChild(r.row, "stampButton"))
            const menu = findChild(r.row, "stampMenu")
            tryCompare(menu, "opened", true)
            return menu
        }

        function test_stampMenu_data() {
            return [
                {tag: "approved", index: 0, label: "승인", color: "#16a34a"},
                {tag: "reviewed", index: 1, label: "검토 완료", color: "#3d5afe"},
                {tag: "rejected", index: 2, label: "반려", color: "#dc2626"},
                {tag: "confidential", index: 3, label: "기밀", color: "#dc2626"},
                {tag: "draft", index: 4, label: "초안", color: "#6b7280"},
                {tag: "copy", index: 5, label: "사본", color: "#6b7280"},
                {tag: "urgent", index: 6, label: "긴급", color: "#ea580c"},
                {tag: "done", index: 7, label: "완료", color: "#16a34a"},
                {tag: "approved, in English", index: 0, label: "Approved", color: "#16a34a", language: "en"},
            ]
        }

        // Each entry asks the row's stamp maker for a boxed stamp of its
        // label, in the language shown, and its colour.
        function test_stampMenu(data) {
            const r = rowIn("comment")
            if (data.language)
                App.language = data.language
            const recorder = createTemporaryObject(recordingStamps, root)
            r.row.stamps = recorder
            const menu = stampMenuOf(r)
            compare(menu.count, 8)
            const item = menu.itemAt(data.index)
            compare(item.text, data.label)
            compare(item.iconName, "stamp")
            mouseClick(item)
            compare(recorder.calls.length, 1)
            const [text, color, boxed] = recorder.calls[0]
            compare(text, data.label)
            verify(Qt.colorEqual(color, data.color), color)
            compare(boxed, true)
            tryCompare(menu, "visible", false)
        }

        // The real stamp maker arms the picture; a click on the page puts
        // down a stamp labelled "스탬프".
        function test_stampIsPlaced() {
            const r = rowIn("comment")
            compare(r.row.stamps, findChild(r.win, "stampMaker"))
            const menu = stampMenuOf(r)
            mouseClick(menu.itemAt(0))
            tryCompare(menu, "visible", false)
            const view = r.win.view
            compare(view.tool, "place")
            const spot = view.pageRectToView(0, Qt.rect(100, 100, 1, 1))
            mouseClick(view, spot.x, spot.y)
            tryVerify(() => view.selectedAnnot.id !== undefined)
            compare(view.selectedAnnot.type, "stamp")
            compare(view.selectedAnnot.contents, "스탬프")
            compare(view.tool, "select")
        }

        // ---- The Edit row's commands

        // The font selector lists the edit fonts in order and shows the
        // active document's key, the first entry for a key not listed
        // (which it leaves alone); choosing one sets the document's key, and
        // another document shows its own.
        function test_editFontSelector() {
            const r = rowIn("edit")
            const box = findChild(r.row, "editFontBox")
            verify(!box.visible)
            r.win.tool = "edittext"
            verify(box.visible)
            compare(box.model, ["원본 글꼴 유지", "맑은 고딕", "나눔고딕", "바탕", "굴림", "돋움", "궁서", "Pretendard",
                                "Helvetica", "Times"])
            compare(box.implicitWidth, 150)
            compare(box.implicitHeight, 30)
            const first = r.win.doc
            compare(first.editFont(), "")
            compare(box.currentIndex, 0)
            box.forceActiveFocus()
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(box.currentIndex, 2)
            compare(first.editFont(), "nanum")

            verify(App.openPath(harness.writeNumberedPdf("second.pdf", 1)))
            tryVerify(() => r.win.doc !== first)
            const second = r.win.doc
            second.setEditFont("comic")
            App.currentIndex = 0
            tryVerify(() => r.win.doc === first)
            const row = findChild(r.win, "toolbarRow").item
            tryCompare(findChild(row, "editFontBox"), "currentIndex", 2)
            App.currentIndex = 1
            tryVerify(() => r.win.doc === second)
            tryCompare(findChild(findChild(r.win, "toolbarRow").item, "editFontBox"), "currentIndex", 0)
            compare(second.editFont(), "comic")
        }

        // The window's loader of the find-and-replace dialog, found by the
        // dialog it gives (win.replaceDialog); loaders without a dialog yet
        // are tried with the stand-in, which stays in the one found.
        function replaceLoaderOf(win) {
            const children = win.contentItem.children
            // Dialogs still building in the background have no item yet.
            tryVerify(() => {
                for (let i = 0; i < children.length; ++i) {
                    if (children[i].status === Loader.Loading)
                        return false
                }
                return true
            }, 10000)
            for (let i = 0; i < children.length; ++i) {
                const loader = children[i]
                if (loader.sourceComponent === undefined || loader.status === undefined)
                    continue
                if (loader.item !== null && loader.item === win.replaceDialog)
                    return loader
                if (loader.status !== Loader.Null)
                    continue
                loader.sourceComponent = recordingReplace
                if (win.need(loader) !== null && win.replaceDialog === loader.item)
                    return loader
                loader.sourceComponent = null
            }
            fail("no loader gives the replace dialog")
            return null
        }

        // "찾아 바꾸기" opens the dialog with the selected text, or an empty
        // one without a selection; without a dialog built it does nothing.
        function test_findAndReplaceButton() {
            const r = rowIn("edit")
            const b = button(r.row, "찾아 바꾸기")
            compare(b.shortcutText, "Ctrl+H")
            const loader = replaceLoaderOf(r.win)
            loader.sourceComponent = null
            compare(r.win.need(loader), null)
            mouseClick(b)
            loader.sourceComponent = recordingReplace
            const dialog = r.win.need(loader)
            verify(dialog)
            mouseClick(b)
            // A page of words to select.
            verify(App.openPath(harness.writeNumberedPdf("words.pdf", 1, "Words ")))
            tryVerify(() => r.win.view !== null && r.win.view.document === App.current
                      && r.win.view.contentHeight > 0)
            r.win.view.selectAllOnPage(0)
            compare(r.win.view.selectedText, "Words 1")
            mouseClick(b)
            compare(dialog.openings, ["", "Words 1"])
        }

        // The image chooser opens; the picture chosen waits to be placed.
        function test_addImage() {
            const r = rowIn("edit")
            mouseClick(button(r.row, "이미지 추가"))
            const dialog = r.win.imageDialog
            tryCompare(dialog, "visible", true)
            dialog.close()
            tryCompare(dialog, "visible", false)
            dialog.selectedFile = "file://" + harness.sourceFile("resources/logo.png")
            dialog.accepted()
            compare(r.win.view.tool, "place")
        }

        // The comments go into the page in one step that the toast's
        // "되돌리기" takes back.
        function test_flatten() {
            const r = rowIn("comment")
            const menu = stampMenuOf(r)
            mouseClick(menu.itemAt(0))
            tryCompare(menu, "visible", false)
            const view = r.win.view
            const spot = view.pageRectToView(0, Qt.rect(100, 100, 1, 1))
            mouseClick(view, spot.x, spot.y)
            tryVerify(() => view.selectedAnnot.id !== undefined)
            const id = view.selectedAnnot.id
            const doc = r.win.doc

            r.win.setMode("edit")
            const loader = findChild(r.win, "toolbarRow")
            tryVerify(() => loader.item !== r.row && loader.item !== null && loader.item.opacity === 1)
            const flatten = button(loader.item, "평면화")
            compare(flatten.tip, "주석을 페이지 내용으로 고정합니다")
            mouseClick(flatten)
            compare(doc.undoLabel, "주석 평면화")
            compare(doc.annots.annotInfo(0, id).id, undefined)
            const toast = toastOf(r.win)
            compare(toast.message, "주석을 페이지에 고정했습니다")
            compare(toast.actionText, "되돌리기")
            mouseClick(findChild(toast, "toastAction"))
            compare(doc.annots.annotInfo(0, id).contents, "스탬프")
        }
    }
}

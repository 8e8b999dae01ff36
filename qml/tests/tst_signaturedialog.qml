import QtQuick
import QtTest
import Kestrel

// The signature dialog over a stand-in window whose view records what it is
// handed, with the real controller behind the pictures: the tabs and what
// enables placing on each, placing into a spot and arming the placing tool,
// the three saved pictures, the seal tab's font list read only once the tab
// has shown, the image tab's switch, the typed faces and the ink.
Item {
    id: root

    width: 800
    height: 700

    readonly property string pngPrefix: "data:image/png;base64,"

    // What the dialog reaches of the main window.
    Window {
        id: win

        property string mode: "view"
        readonly property var view: spyView
        readonly property var saveAsDialog: ({drawn: null})

        function setMode(m) { mode = m }
    }

    // Each call as [kind, url, label, page or mode, rect]; placeImageIn
    // answers `accepts`.
    QtObject {
        id: spyView

        property var calls: []
        property bool accepts: true

        function placeImageIn(url, label, page, rect) {
            calls = calls.concat([["in", url, label, page, rect]])
            return accepts
        }

        function setPlacementImage(url, label) {
            calls = calls.concat([["arm", url, label, win.mode]])
            return true
        }
    }

    Component {
        id: dialogComponent

        SignatureDialog {}
    }

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "SignatureDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            for (const url of App.savedPictures())
                App.forgetPicture(url)
            App.setSetting("signName", "김서명")
            App.setSetting("sealName", "홍길동")
            App.setSetting("sealFont", "")
            App.setSetting("stampClearBackground", true)
            spyView.calls = []
            spyView.accepts = true
            win.mode = "view"
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
        }

        function makeDialog() {
            const dialog = createTemporaryObject(dialogComponent, root)
            verify(dialog)
            return dialog
        }

        function piece(dialog, name) {
            const item = findChild(dialog.contentItem, name)
            verify(item, name)
            return item
        }

        function placeButton(dialog) {
            const item = findChild(dialog, "signaturePlace")
            verify(item)
            return item
        }

        function showTab(dialog, i) {
            dialog.openTab(i)
            tryCompare(dialog, "opened", true)
        }

        function drawStroke(dialog) {
            const pad = piece(dialog, "signaturePad")
            mousePress(pad, 60, 120)
            for (let i = 1; i <= 8; ++i)
                mouseMove(pad, 60 + 25 * i, 120 - 6 * (i % 3), 5)
            mouseRelease(pad, 260, 120)
            return pad
        }

        // What each tab needs before its picture can be placed; the tab bar
        // switches, and the ink row shows only for drawing and typing.
        function test_tabs_data() {
            return [
                {tag: "draw", tab: 0, ink: true},
                {tag: "type", tab: 1, ink: true},
                {tag: "image", tab: 2, ink: false},
                {tag: "seal", tab: 3, ink: false}
            ]
        }

        function test_tabs(data) {
            const dialog = makeDialog()
            showTab(dialog, 0)
            mouseClick(piece(dialog, "tab" + data.tab))
            compare(dialog.tab, data.tab)
            compare(piece(dialog, "inkRow").visible, data.ink)
            const button = placeButton(dialog)
            if (data.tab === 1) {
                piece(dialog, "signNameField").text = "   "
                verify(!button.enabled)
                piece(dialog, "signNameField").text = "Kim"
            } else if (data.tab === 2) {
                verify(!button.enabled)
                dialog.imageUrl = App.fileUrl(harness.writePicture("tab.png", 20, 10, "white"))
            } else if (data.tab === 3) {
                piece(dialog, "sealNameField").text = ""
                verify(!button.enabled)
                // Spaces alone still make a seal (its stand-in character).
                piece(dialog, "sealNameField").text = " "
            } else {
                verify(!button.enabled)
                drawStroke(dialog)
            }
            verify(button.enabled)
        }

        // A drawn stroke enables placing; the eraser empties the pad again.
        function test_drawAndClear() {
            const dialog = makeDialog()
            showTab(dialog, 0)
            const pad = drawStroke(dialog)
            verify(!pad.empty)
            compare(pad.strokeCount, 1)
            mouseClick(piece(dialog, "clearPad"))
            verify(pad.empty)
            verify(!placeButton(dialog).enabled)
        }

        // Into the spot: the picture goes to placeImageIn with the spot's
        // page and rectangle, is saved first whatever the answer, and the
        // spot hears of it only when the view took it. The spot is used
        // once.
        function test_placeIntoSpot_data() {
            return [
                {tag: "taken", accepts: true, placed: 1},
                {tag: "refused", accepts: false, placed: 0}
            ]
        }

        function test_placeIntoSpot(data) {
            const dialog = makeDialog()
            spyView.accepts = data.accepts
            let placed = 0
            const rect = Qt.rect(40, 60, 120, 50)
            dialog.openFor(3, {page: 2, rect: rect, placed: () => ++placed})
            tryCompare(dialog, "opened", true)
            compare(placeButton(dialog).text, "지운 자리에 넣기")
            compare(dialog.subtitle, "만든 서명이나 도장이 지운 자리에 바로 들어갑니다. 다음에도 쓸 수 있게 저장됩니다.")
            piece(dialog, "sealNameField").text = "이몽룡"
            mouseClick(placeButton(dialog))
            tryCompare(dialog, "visible", false)
            compare(spyView.calls.length, 1)
            const call = spyView.calls[0]
            compare(call[0], "in")
            verify(call[1].startsWith(root.pngPrefix))
            compare(call[2], "도장")
            compare(call[3], 2)
            compare(call[4], rect)
            compare(placed, data.placed)
            compare(dialog.saved[0], call[1])
            compare(dialog.target, null)
            compare(win.mode, "view")
            compare(App.setting("sealName", ""), "이몽룡")
        }

        // Without a spot (and after a cancelled opening with one) the window
        // turns to sign mode first, then the view's placing tool takes the
        // picture.
        function test_placeArmsTool() {
            const dialog = makeDialog()
            dialog.openFor(1, {page: 0, rect: Qt.rect(0, 0, 10, 10)})
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog, "signatureCancel"))
            tryCompare(dialog, "visible", false)
            showTab(dialog, 1)
            compare(dialog.target, null)
            compare(placeButton(dialog).text, "넣을 위치 고르기")
            compare(dialog.subtitle, "만든 뒤 페이지에서 넣을 곳을 클릭하세요. 서명과 도장은 다음에도 쓸 수 있게 저장됩니다.")
            compare(piece(dialog, "signNameField").text, "김서명")
            mouseClick(placeButton(dialog))
            tryCompare(dialog, "visible", false)
            compare(spyView.calls.length, 1)
            compare(spyView.calls[0][0], "arm")
            verify(spyView.calls[0][1].startsWith(root.pngPrefix))
            compare(spyView.calls[0][2], "서명")
            compare(spyView.calls[0][3], "sign")
            compare(dialog.saved, [spyView.calls[0][1]])
        }

        // Newest first, three at most, no repeats; a repeat moves to the
        // front; forgetting something not saved changes nothing. A dialog
        // made later reads the same list.
        function test_rememberAndForget() {
            const dialog = makeDialog()
            for (const url of ["data:a", "data:b", "data:c", "data:d"])
                dialog.remember(url)
            compare(dialog.saved, ["data:d", "data:c", "data:b"])
            dialog.remember("data:b")
            compare(dialog.saved, ["data:b", "data:d", "data:c"])
            dialog.forget("data:x")
            compare(dialog.saved, ["data:b", "data:d", "data:c"])
            dialog.forget("data:d")
            compare(dialog.saved, ["data:b", "data:c"])
            compare(makeDialog().saved, ["data:b", "data:c"])
        }

        // The font list and the preview wait for the seal tab; once read,
        // the list stays (showing the tab again reads nothing). The stored
        // font is chosen; picking one stores it, the default as "".
        function test_sealFontsOnceShown() {
            App.setSetting("sealFont", "NanumMyeongjo")
            const dialog = makeDialog()
            const box = piece(dialog, "sealFontBox")
            const preview = piece(dialog, "sealPreview")
            showTab(dialog, 1)
            verify(!dialog.sealShown)
            compare(box.count, 1)
            compare(box.model, ["기본 글꼴"])
            compare(String(preview.source), "")

            mouseClick(piece(dialog, "tab3"))
            verify(dialog.sealShown)
            const families = dialog.sealFamilies
            compare(families[0], "")
            compare(families.slice(1), App.sealFontFamilies())
            const myeongjo = families.indexOf("NanumMyeongjo")
            verify(myeongjo > 0, "the machine's Nanum fonts are listed")
            compare(box.model[myeongjo], "나눔명조")
            compare(box.model[families.indexOf("NanumGothic")], "나눔고딕")
            tryCompare(box, "currentIndex", myeongjo)
            compare(dialog.sealFamily, "NanumMyeongjo")
            verify(String(preview.source).startsWith(root.pngPrefix))

            mouseClick(piece(dialog, "tab0"))
            mouseClick(piece(dialog, "tab3"))
            verify(dialog.sealFamilies === families)

            box.activated(0)
            compare(App.setting("sealFont", "x"), "")
            const gothic = families.indexOf("NanumGothic")
            box.currentIndex = gothic
            box.activated(gothic)
            compare(App.setting("sealFont", ""), "NanumGothic")
            compare(dialog.sealFamily, "NanumGothic")
        }

        // A stored font that is not installed leaves the default entry.
        function test_sealFontMissing() {
            App.setSetting("sealFont", "No Such Family")
            const dialog = makeDialog()
            showTab(dialog, 3)
            wait(0)
            compare(piece(dialog, "sealFontBox").currentIndex, 0)
            compare(dialog.sealFamily, "")
        }

        // The style buttons: the chosen one framed, the other flat; each
        // change draws the preview anew.
        function test_sealStyle() {
            const dialog = makeDialog()
            showTab(dialog, 3)
            const round = piece(dialog, "roundSeal")
            const square = piece(dialog, "squareSeal")
            verify(!round.flat && square.flat)
            const before = String(piece(dialog, "sealPreview").source)
            mouseClick(square)
            compare(dialog.sealStyle, 1)
            verify(round.flat && !square.flat)
            verify(String(piece(dialog, "sealPreview").source) !== before)
        }

        // Switch on: the paper made transparent, a data URL, is shown and
        // saved; off: the file's own URL, and the choice is stored at once.
        function test_imageSwitch() {
            const dialog = makeDialog()
            showTab(dialog, 2)
            const file = App.fileUrl(harness.writePicture("paper.png", 60, 40, "white"))
            verify(!piece(dialog, "checkerboard").visible)
            dialog.imageChooser.selectedFile = file
            dialog.imageChooser.accepted()
            compare(dialog.imageUrl, String(file))
            compare(dialog.imageChooser.nameFilters, ["이미지 (*.png *.jpg *.jpeg *.bmp *.webp)"])
            verify(piece(dialog, "checkerboard").visible)
            const clearSwitch = piece(dialog, "clearBackgroundSwitch")
            verify(clearSwitch.checked)
            verify(dialog.shownImage.startsWith(root.pngPrefix))
            mouseClick(placeButton(dialog))
            tryCompare(dialog, "visible", false)
            verify(dialog.saved[0].startsWith(root.pngPrefix))

            showTab(dialog, 2)
            mouseClick(clearSwitch)
            verify(!clearSwitch.checked)
            compare(App.setting("stampClearBackground", true), false)
            compare(dialog.shownImage, String(file))
            mouseClick(placeButton(dialog))
            tryCompare(dialog, "visible", false)
            compare(dialog.saved[0], String(file))
            compare(spyView.calls.map(call => call[2]), ["서명", "서명"])
        }

        // The faces show the typed name (or "서명") in their families only
        // once the type tab has shown, the first italic; the picked face
        // makes the picture, placed at once, and the name is stored.
        function test_typedFaces() {
            const dialog = makeDialog()
            const faceText = i => findChild(piece(dialog, "face" + i), "faceText")
            compare(faceText(1).font.family, Theme.fontFamily)
            showTab(dialog, 1)
            verify(dialog.typeShown)
            const families = ["Segoe Script", "Gungsuh", "Batang", "Malgun Gothic"]
            for (let i = 0; i < 4; ++i) {
                compare(faceText(i).font.family, App.signatureFamily(families[i]))
                compare(faceText(i).font.italic, i === 0)
                compare(faceText(i).text, "김서명")
                compare(faceText(i).textFormat, Text.PlainText)
            }
            const field = piece(dialog, "signNameField")
            field.text = ""
            compare(faceText(2).text, "서명")
            field.text = "Hong Gildong"
            mouseClick(piece(dialog, "face2"))
            compare(dialog.fontName, "Batang")
            mouseClick(placeButton(dialog))
            tryCompare(dialog, "visible", false)
            compare(spyView.calls[0][1], App.typedSignature("Hong Gildong", "Batang", dialog.ink))
            verify(spyView.calls[0][1].startsWith(root.pngPrefix))
            compare(App.setting("signName", ""), "Hong Gildong")
        }

        // A swatch sets the ink of the pad and the faces at once.
        function test_ink() {
            const dialog = makeDialog()
            showTab(dialog, 1)
            const swatches = piece(dialog, "inkSwatches")
            compare(swatches.colors, ["#16181D", "#1E3A8A", "#3D5AFE", "#B91C1C"])
            const red = Array.from(swatches.children).filter(item => item.c !== undefined)[3]
            mouseClick(red)
            compare(dialog.ink, Qt.color("#B91C1C"))
            compare(piece(dialog, "signaturePad").ink, Qt.color("#B91C1C"))
            compare(findChild(piece(dialog, "face0"), "faceText").color, Qt.color("#B91C1C"))
        }

        // The window's own dialog over the real view: a seal goes into the
        // spot as one undoable step and the spot hears of it; without a
        // spot the window turns to sign mode and the view's placing tool
        // holds the seal.
        function test_realWindow() {
            const main = createTemporaryObject(mainWindow, null)
            verify(main)
            main.width = 1100
            main.height = 800
            main.visible = true
            verify(App.openPath(harness.writePagesPdf("place.pdf", 2)))
            tryVerify(() => main.view !== null && main.view.contentHeight > 0)
            tryVerify(() => main.signatureDialog !== null)
            const dialog = main.signatureDialog
            const doc = App.current
            verify(!doc.canUndo)
            let placed = 0
            dialog.openFor(3, {page: 1, rect: Qt.rect(100, 100, 80, 80), placed: () => ++placed})
            tryCompare(dialog, "opened", true)
            mouseClick(placeButton(dialog))
            tryCompare(dialog, "visible", false)
            compare(placed, 1)
            verify(doc.canUndo)
            // A stamp annotation with its own appearance, as other readers
            // draw it.
            verify(doc.save())
            const qdf = harness.runTool("qpdf", ["--qdf", "--object-streams=disable", doc.filePath, "-"])
            verify(/\/Subtype \/Stamp/.test(qdf), qdf.slice(0, 200))
            verify(/\/AP <<\s*\/N \d+ 0 R/.test(qdf))

            dialog.openTab(3)
            tryCompare(dialog, "opened", true)
            mouseClick(placeButton(dialog))
            tryCompare(dialog, "visible", false)
            compare(main.mode, "sign")
            compare(main.view.tool, "place")
        }
    }
}

import QtQuick
import Kestrel

// The document commands behind the window's functions of the same names, so
// the shortcuts, the command table, the bars and the panels all run the
// same code. Each acts on the window's current document and view, and says
// how it went in a toast.
QtObject {
    id: commands

    // The main window.
    property var host: null

    // A page selection names pages by index: once pages come or go (an
    // insert, a delete, an undo) it would name others, so it is dropped; a
    // move keeps the count and sets its own.
    readonly property int pageCount: host && host.doc ? host.doc.pageCount : 0
    onPageCountChanged: if (host) host.pageSelection = []

    // The selection, else the page the view shows.
    function pagesToActOn() {
        if (host.pageSelection.length > 0)
            return host.pageSelection
        return [host.view ? host.view.currentPage : 0]
    }

    // Needs only a view; the view says itself where to click.
    function pasteImage() {
        const view = host.view
        if (view && !view.placeClipboardImage())
            host.toast(qsTr("붙여 넣을 이미지가 없습니다"))
    }

    // Web addresses go to the desktop at once; addresses of other schemes
    // only once the user has seen the whole address and agreed; files, text
    // without a scheme and scripts never (App.linkTarget decides). An
    // address no program takes is told by App.openLink's toast.
    function openLink(uri) {
        const target = App.linkTarget(uri)
        if (target.kind === "web") {
            App.openLink(target.url)
        } else if (target.kind === "ask") {
            // The question's first line is the title, the address below it
            // (both shown as plain text).
            const question = qsTr("이 링크를 여시겠습니까?\n%1").arg(target.url.toString())
            const cut = question.indexOf("\n")
            host.askQuestion(question.slice(0, cut), question.slice(cut + 1), qsTr("열기"),
                             () => App.openLink(target.url), "external-link")
        } else {
            host.toast(qsTr("열 수 없는 링크입니다: ") + uri)
        }
    }

    function undo() {
        if (!host.doc || !host.doc.canUndo)
            return
        host.doc.undo()
        host.toast(qsTr("실행 취소"))
    }

    function redo() {
        if (!host.doc || !host.doc.canRedo)
            return
        host.doc.redo()
        host.toast(qsTr("다시 실행"))
    }

    // A picture document, edited or not, is written as a new PDF instead.
    function save() {
        if (!host.doc)
            return
        if (host.doc.isPdf && !host.doc.needsSaveAs)
            App.saveCurrent()
        else
            host.saveAs()
    }

    function closeCurrent() {
        if (App.currentIndex >= 0)
            App.closeDocument(App.currentIndex)
    }

    function printDoc() {
        if (host.doc && host.view)
            App.print(host.doc, host.view.currentPage)
    }

    // Favourite pages live in the settings, so only a file can have them.
    function toggleFavorite() {
        const doc = host.doc
        if (!doc || !host.view)
            return
        if (doc.filePath === "") {
            host.toast(qsTr("즐겨찾기는 저장된 파일에만 추가할 수 있습니다. 먼저 저장하세요."))
            return
        }
        const page = host.view.currentPage
        const index = App.favoriteIndex(doc.filePath, page)
        if (index >= 0) {
            App.removeFavorite(index)
            host.toast(qsTr("%1쪽을 즐겨찾기에서 뺐습니다").arg(page + 1))
            return
        }
        App.addFavorite(doc.filePath, page, "")
        host.toast(qsTr("%1쪽을 즐겨찾기에 추가했습니다").arg(page + 1), qsTr("즐겨찾기 보기"), () => {
            commands.host.leftPanel = "favorites"
            commands.host.leftPanelOpen = true
        })
    }

    // The spot is taken before the dialog opens: the view may scroll on
    // (automatic scrolling) while the user types the title.
    function addBookmarkHere() {
        const doc = host.doc
        const view = host.view
        if (!doc || !view)
            return
        const loc = view.currentLocation()
        host.askInput(qsTr("현재 위치로 책갈피 추가"),
                      qsTr("%1쪽의 지금 보이는 위치와 배율(%2%)로 이동하는 책갈피를 만듭니다")
                          .arg(loc.page + 1).arg(Math.round(loc.zoom * 100)),
                      qsTr("%1쪽").arg(loc.page + 1), text => doc.bookmarks.addBookmarkAt(text, loc.page, loc.y, loc.zoom),
                      "bookmark", qsTr("추가"))
    }

    function rotateSelected(delta) {
        if (host.doc)
            host.doc.pages.rotatePages(pagesToActOn(), delta)
    }

    function deleteSelected() {
        if (!host.doc)
            return
        const pages = pagesToActOn()
        if (host.doc.pages.deletePages(pages)) {
            host.pageSelection = []
            host.toast(qsTr("%n개 페이지를 삭제했습니다", "", pages.length), qsTr("되돌리기"), host.undoAction())
        } else {
            host.toast(host.doc.lastError())
        }
    }

    function splitSelectedInHalf(sideBySide, rightFirst) {
        if (!host.doc)
            return
        const pages = pagesToActOn()
        if (host.doc.pages.splitPagesInHalf(pages, sideBySide, rightFirst)) {
            host.pageSelection = []
            host.toast(qsTr("%n개 페이지를 %1개로 나눴습니다", "", pages.length).arg(pages.length * 2), qsTr("되돌리기"),
                       host.undoAction())
        } else {
            host.toast(host.doc.lastError())
        }
    }

    // Right after the last page to act on, in that page's size.
    function insertBlankAfterSelection() {
        const doc = host.doc
        if (doc && !doc.pages.insertBlankPage(Math.max(...pagesToActOn()) + 1))
            host.toast(doc.lastError())
    }

    // The same margin, in points, off every side of each page to act on;
    // a page it would leave too small keeps its box.
    function cropSelected(points) {
        const doc = host.doc
        if (doc && !doc.pages.cropPages(pagesToActOn(), points, points, points, points))
            host.toast(doc.lastError())
    }

    function duplicateSelected() {
        if (!host.doc)
            return
        const pages = pagesToActOn()
        if (host.doc.pages.duplicatePages(pages))
            host.toast(qsTr("%n개 페이지를 복제했습니다", "", pages.length), qsTr("되돌리기"), host.undoAction())
        else
            host.toast(host.doc.lastError())
    }

    function flattenComments() {
        if (!host.doc)
            return
        if (host.doc.annots.flattenAnnotations())
            host.toast(qsTr("주석을 페이지에 고정했습니다"), qsTr("되돌리기"), host.undoAction())
        else
            host.toast(host.doc.lastError())
    }

    function insertQr() {
        if (!host.doc)
            return
        host.askInput(qsTr("QR 코드 넣기"),
                      qsTr("웹 주소, 연락처, 계좌 안내 등 QR 코드로 만들 내용을 입력하세요. 넣을 위치를 클릭하거나 드래그합니다."),
                      "https://", placeQr, "qr-code", qsTr("만들기"))
    }

    // Reversing is quick: a direct call. One page, or an engine failure,
    // leaves the order and says nothing.
    function reverseAll() {
        const doc = host.doc
        if (doc && doc.textEdits.reversePages())
            host.toast(qsTr("페이지 순서를 거꾸로 바꿨습니다"), qsTr("되돌리기"), host.undoAction())
    }

    // The blank pages are found on a worker (every page is rendered); the
    // document current at the start is the one they are deleted from.
    function removeBlankPages() {
        const doc = host.doc
        if (!doc)
            return
        startTool(blankJob, doc, "blank")
    }

    // The addresses are read and linked on a worker. A picture document
    // takes no links.
    function autoLink() {
        const doc = host.doc
        if (!doc)
            return
        if (!doc.isPdf)
            host.toast(qsTr("링크로 만들 새 웹 주소가 없습니다"))
        else
            startTool(linkJob, doc, "autolink")
    }

    // Every page turned gray on a worker, one step of the document current
    // at the start.
    function makeGrayscale() {
        const doc = host.doc
        if (doc)
            startTool(grayJob, doc, "grayscale")
    }

    // The header and footer written on a worker into the document the
    // dialog took, which need not be the current one by then.
    function addHeaderFooter(doc, options) {
        if (doc)
            startTool(headerFooterTool, doc, "headerFooter", {options: options})
    }

    // The watermark and the page numbers likewise, their arguments as
    // PageToolJob takes them.
    function addWatermark(doc, args) {
        if (doc)
            startTool(watermarkTool, doc, "watermark", args)
    }

    function addPageNumbers(doc, args) {
        if (doc)
            startTool(pageNumbersTool, doc, "pageNumbers", args)
    }

    // The headings are found on a worker; an outline already there is
    // replaced by theirs.
    function makeBookmarks() {
        const doc = host.doc
        if (doc)
            startTool(bookmarksJob, doc, "bookmarks", {replace: doc.outline.count > 0})
    }

    // A tool run on its worker, its progress told in a toast whose action
    // stops it.
    function startTool(job, doc, kind, args) {
        job.target = doc
        job.document = doc
        job.start(kind, args ? args : {})
        showProgress(job)
    }

    function showProgress(job) {
        if (job.running)
            host.toast(job.workingText.arg(Math.round(job.progress * 100)), qsTr("취소"), () => job.cancel())
    }

    // The edit's undo goes with the toast only while its document is still
    // the current one: the window's undo acts on that.
    function toastEdit(doc, message) {
        if (doc === host.doc)
            host.toast(message, qsTr("되돌리기"), host.undoAction())
        else
            host.toast(message)
    }

    function blanksFound(doc, blanks) {
        if (blanks.length === 0) {
            host.toast(qsTr("빈 페이지가 없습니다"))
            return
        }
        if (blanks.length >= doc.pageCount) {
            host.toast(qsTr("모든 페이지가 비어 있어 삭제하지 않았습니다"))
            return
        }
        const numbers = blanks.map(page => page + 1).join(", ")
        if (doc.pages.deletePages(blanks))
            toastEdit(doc, qsTr("빈 페이지 %n개를 삭제했습니다 (%1쪽)", "", blanks.length).arg(numbers))
        else
            host.toast(doc.lastError())
    }

    function linksMade(doc, added) {
        if (added > 0)
            toastEdit(doc, qsTr("웹 주소 %n개를 링크로 만들었습니다", "", added))
        else
            host.toast(qsTr("링크로 만들 새 웹 주소가 없습니다"))
    }

    property TextToolJob blankJob: TextToolJob {
        id: blankTool

        property EditorDocument target: null
        readonly property string workingText: qsTr("빈 페이지를 찾는 중입니다… %1%")

        onProgressChanged: commands.showProgress(blankTool)
        onFinished: (kind, result) => {
            const doc = blankTool.target
            blankTool.target = null
            if (doc)
                commands.blanksFound(doc, result)
        }
    }

    property TextToolJob linkJob: TextToolJob {
        id: linkTool

        property EditorDocument target: null
        readonly property string workingText: qsTr("웹 주소를 찾는 중입니다… %1%")

        onProgressChanged: commands.showProgress(linkTool)
        onFinished: (kind, result) => {
            const doc = linkTool.target
            linkTool.target = null
            if (doc)
                commands.linksMade(doc, result)
        }
    }

    // The outline panel shows the current document's outline, so it opens
    // only while the new outline's document is still the current one.
    function bookmarksMade(doc, result) {
        // A write refused without a text was told by the document's
        // bookmarkEditFailed already.
        if (!result.ok || result.count <= 0) {
            if (result.error !== "")
                host.toast(result.error)
            return
        }
        if (doc === host.doc) {
            host.leftPanelOpen = true
            host.leftPanel = "outline"
        }
        toastEdit(doc, qsTr("제목 %n개로 목차를 만들었습니다", "", result.count))
    }

    property PageToolJob grayscaleJob: PageToolJob {
        id: grayJob

        property EditorDocument target: null
        readonly property string workingText: qsTr("흑백으로 바꾸는 중입니다… %1%")

        onProgressChanged: commands.showProgress(grayJob)
        onFinished: (kind, result) => {
            const doc = grayJob.target
            grayJob.target = null
            if (!doc)
                return
            if (result.ok)
                commands.toastEdit(doc, qsTr("문서를 흑백으로 바꿨습니다"))
            else
                commands.host.toast(result.error)
        }
    }

    // A page tool that wrote into the document its dialog took: its undo
    // goes to that document even from another tab. A stop delivers nothing.
    function editFinished(tool, result, doneText) {
        const doc = tool.target
        tool.target = null
        if (!doc)
            return
        if (result.ok)
            commands.host.toast(doneText, qsTr("되돌리기"), commands.host.undoActionFor(doc))
        else if (result.error !== "")
            commands.host.toast(result.error)
    }

    property PageToolJob headerFooterJob: PageToolJob {
        id: headerFooterTool

        property EditorDocument target: null
        readonly property string workingText: qsTr("머리글/바닥글을 넣는 중입니다… %1%")

        onProgressChanged: commands.showProgress(headerFooterTool)
        onFinished: (kind, result) => commands.editFinished(headerFooterTool, result, qsTr("머리글/바닥글을 넣었습니다"))
    }

    property PageToolJob watermarkJob: PageToolJob {
        id: watermarkTool

        property EditorDocument target: null
        readonly property string workingText: qsTr("워터마크를 넣는 중입니다… %1%")

        onProgressChanged: commands.showProgress(watermarkTool)
        onFinished: (kind, result) => commands.editFinished(watermarkTool, result, qsTr("워터마크를 넣었습니다"))
    }

    property PageToolJob pageNumbersJob: PageToolJob {
        id: pageNumbersTool

        property EditorDocument target: null
        readonly property string workingText: qsTr("페이지 번호를 넣는 중입니다… %1%")

        onProgressChanged: commands.showProgress(pageNumbersTool)
        onFinished: (kind, result) => commands.editFinished(pageNumbersTool, result, qsTr("페이지 번호를 넣었습니다"))
    }

    property PageToolJob headingsJob: PageToolJob {
        id: bookmarksJob

        property EditorDocument target: null
        readonly property string workingText: qsTr("제목을 찾는 중입니다… %1%")

        onProgressChanged: commands.showProgress(bookmarksJob)
        onFinished: (kind, result) => {
            const doc = bookmarksJob.target
            bookmarksJob.target = null
            if (doc)
                commands.bookmarksMade(doc, result)
        }
    }

    // An attached file written to path on a pool thread; the toast tells
    // how it went. The message of a failure is a whole sentence already.
    function saveAttachment(doc, key, index, path) {
        attachmentSaveJob.document = doc
        attachmentSaveJob.start(key, index, path)
    }

    property AttachmentSaver attachmentSaver: AttachmentSaver {
        id: attachmentSaveJob

        onFinished: (ok, message, path) => {
            if (ok)
                host.toast(qsTr("첨부 파일을 저장했습니다"), qsTr("폴더 열기"), () => App.showInFolder(path))
            else
                host.toast(message !== "" ? message : qsTr("저장하지 못했습니다"))
        }
    }

    // The user then clicks or drags where the code goes.
    function placeQr(text) {
        const url = App.makeQr(text)
        const view = host.view
        if (url !== "" && view && view.setPlacementImage(url, qsTr("QR 코드"))) {
            if (host.mode === "view")
                host.mode = "edit"
        } else {
            host.toast(qsTr("QR 코드를 만들지 못했습니다"))
        }
    }
}

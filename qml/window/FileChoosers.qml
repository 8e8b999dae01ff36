import QtQuick
import QtQuick.Dialogs
import Kestrel

// The main window's file choosers and the functions that guard and
// prepare them. Each is a FileChooser: the desktop's own dialog where the
// platform offers one, else the drawn chooser below, which they share.
// Every chooser that writes refuses a file open in a tab and asks before it
// replaces an existing file: the desktop's dialog asks nothing, so its
// question is turned off and this one is asked on every platform alike.
// The folders the long jobs of App.tools write into are asked for by a
// FolderChooser (below), which the clean-up dialogs use too.
Item {
    id: choosers

    // The main window, and its document commands for the pages to act on.
    property var host: null
    property var commands: null

    property alias openDialog: openDialog
    property alias newDocDialog: newDocDialog
    property alias saveAsDialog: saveAsDialog
    property alias exportDialog: exportDialog
    property alias officeDialog: officeDialog
    property alias compareDialog: compareDialog
    property alias insertDialog: insertDialog
    property alias extractDialog: extractDialog
    property alias imageDialog: imageDialog
    property alias bookletDialog: bookletDialog
    property alias commentsExportDialog: commentsExportDialog
    property alias nupDialog: nupDialog
    property alias mergeDialog: mergeDialog
    property alias mergeOutDialog: mergeOutDialog
    property alias imagesToPdfDialog: imagesToPdfDialog
    property alias imagesOutDialog: imagesOutDialog
    property alias imagesDirDialog: imagesDirDialog
    property alias splitDialog: splitDialog

    visible: false

    // True when no open document but except has the file; otherwise says
    // so, since writing under another tab would break it.
    function outputFree(url, except) {
        if (!App.isOpenPath(App.localPath(url), except ? except : null))
            return true
        host.toast(qsTr("지금 열려 있는 파일에는 저장할 수 없습니다. 다른 이름을 고르세요."))
        return false
    }

    // Runs write for a chosen file that is free, after asking first when
    // the file exists.
    function writeTo(url, except, write) {
        if (outputFree(url, except))
            replaceAsked(url, write)
    }

    // Runs write at once for a new file, else once the user agrees to
    // replace the one there.
    function replaceAsked(url, write) {
        const path = App.localPath(url)
        if (!App.fileExists(path)) {
            write()
            return
        }
        host.askQuestion(qsTr("이미 있는 파일을 바꿀까요?"),
                         qsTr("'%1' 파일이 이미 있습니다. 바꾸면 지금 내용은 사라집니다.").arg(path),
                         qsTr("바꾸기"), write, "circle-alert")
    }

    // A copy of the document current when its file was chosen, written on
    // its worker to that file once it is free; the question before a
    // replacement may outlast the document's tab.
    function startCopy(job, url, args) {
        const doc = host.doc
        if (!doc)
            return
        const path = App.localPath(url)
        writeTo(url, null, () => {
            if (App.indexOfDocument(doc) < 0)
                return
            job.path = path
            commands.startTool(job, doc, job.kind, Object.assign({path: path}, args))
        })
    }

    // How a copy went: opened from the toast, or why it was not made.
    function copyMade(result, message, path) {
        if (result.ok)
            host.toast(message, qsTr("열기"), () => App.openPath(path))
        else
            host.toast(qsTr("만들지 못했습니다: ") + result.error)
    }

    // A job of App.tools asked for from a chooser; the window's progress
    // dialog follows it.
    function startJob(start) {
        start()
        host.showToolProgress()
    }

    // The second step of a two-step flow, once the first chooser has gone.
    function thenOpen(chooser, inputs) {
        chooser.inputs = inputs
        host.later(() => chooser.open())
    }

    // Without a document there is nothing to save: no chooser.
    function saveAs(options) {
        if (!host.doc)
            return
        saveAsDialog.pendingOptions = options ? options : ({})
        saveAsDialog.pendingDocument = host.doc
        saveAsDialog.forDocument = true
        const suffix = options && options.suffix ? options.suffix : ""
        saveAsDialog.selectedFile = App.suggestedName(host.doc, suffix, "pdf")
        saveAsDialog.open()
    }

    // The extension and name suffix of an export format, or null for a
    // format there is no export of.
    function exportTarget(format) {
        switch (format) {
        case "docx": case "odt": case "txt": case "html": case "png": case "jpg": case "xlsx": case "pptx":
            return {extension: format, suffix: ""}
        // These two suffixes stay as they are in every language.
        case "ocr":
            return {extension: "pdf", suffix: "_ocr"}
        case "pdfa":
            return {extension: "pdf", suffix: "_PDFA"}
        case "outline":
            return {extension: "pdf", suffix: qsTr("_인쇄용")}
        }
        return null
    }

    // Proposes the document's name for the format, under the one filter of
    // its extension, and asks where the export goes.
    function exportAs(format) {
        const doc = host.doc
        const target = exportTarget(format)
        if (!doc || !target)
            return
        exportDialog.format = format
        exportDialog.pendingDocument = doc
        exportDialog.nameFilters = [target.extension.toUpperCase() + " (*." + target.extension + ")"]
        exportDialog.defaultSuffix = target.extension
        exportDialog.selectedFile = App.suggestedName(doc, target.suffix, target.extension)
        exportDialog.open()
    }

    // The background job that writes format; its end reaches the window's
    // finished handler. (App hands its tools out as a plain object.)
    function startExport(doc, format, url) {
        // qmllint disable type
        if (format === "xlsx" || format === "pptx")
            App.tools.exportOffice(doc, format, url)
        else if (format === "outline")
            App.tools.exportOutlined(doc, url)
        else if (format === "pdfa")
            App.tools.exportPdfA(doc, url)
        else
            App.tools.exportDocument(doc, format, url, 150)
        // qmllint enable type
    }

    FileChooser {
        id: newDocDialog

        drawn: drawnChooser
        window: choosers.host
        // A fresh name each time, in the start folder.
        onOpening: selectedFile = ""
        title: qsTr("새 PDF 문서")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: [qsTr("PDF 문서 (*.pdf)")]
        onAccepted: {
            const url = selectedFile
            choosers.writeTo(url, null, () => {
                if (!App.createBlankPdf(url, 1, false))
                    choosers.host.toast(qsTr("새 문서를 만들지 못했습니다"))
            })
        }
    }

    FileChooser {
        id: officeDialog

        drawn: drawnChooser
        window: choosers.host
        title: qsTr("PDF로 바꿀 문서")
        fileMode: FileDialog.OpenFiles
        nameFilters: [qsTr("문서 (*.doc *.docx *.rtf *.odt *.xls *.xlsx *.ods *.csv *.ppt *.pptx *.odp *.hwp *.hwpx)")]
        // One conversion runs at a time: the files follow each other.
        onAccepted: App.convertToPdfInTurn(Array.from(selectedFiles, url => App.localPath(url)))
    }

    FileChooser {
        id: compareDialog

        drawn: drawnChooser
        window: choosers.host
        title: qsTr("비교할 파일 (새 버전)")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("PDF 문서 (*.pdf)"), qsTr("모든 파일 (*)")]
        onAccepted: {
            App.compareWith(selectedFile)
            choosers.host.leftPanelOpen = true
            choosers.host.leftPanel = "compare"
        }
    }

    FileChooser {
        id: openDialog

        drawn: drawnChooser
        window: choosers.host
        title: qsTr("열기")
        fileMode: FileDialog.OpenFiles
        nameFilters: [qsTr("지원하는 모든 파일 (*.pdf *.cbz *.svg *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp *.txt *.doc *.docx *.xls *.xlsx *.ppt *.pptx *.hwp *.hwpx)"),
                      qsTr("PDF 문서 (*.pdf)"),
                      qsTr("이미지 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.gif *.webp)"),
                      qsTr("모든 파일 (*)")]
        onAccepted: App.openUrls(selectedFiles)
    }

    FileChooser {
        id: saveAsDialog

        property var pendingOptions: ({})
        // The document the chooser was opened for (null once its tab
        // closed): another tab may have become current meanwhile.
        property EditorDocument pendingDocument: null
        property bool forDocument: false

        drawn: drawnChooser
        window: choosers.host
        title: qsTr("다른 이름으로 저장")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: [qsTr("PDF 문서 (*.pdf)")]
        // The document may be written over its own file.
        // The options may hold a password: kept no longer than this save.
        onAccepted: {
            const url = selectedFile
            const options = pendingOptions
            pendingOptions = ({})
            const doc = forDocument ? pendingDocument : choosers.host.doc
            if (!doc)
                return
            choosers.writeTo(url, doc, () => {
                const index = App.indexOfDocument(doc)
                if (index < 0)
                    return
                App.currentIndex = index
                App.saveCurrentAs(url, options)
            })
        }
        onRejected: pendingOptions = ({})
    }

    FileChooser {
        id: exportDialog

        property string format: "docx"
        // The document the chooser was opened for (null once its tab
        // closed).
        property EditorDocument pendingDocument: null

        drawn: drawnChooser
        window: choosers.host
        title: qsTr("내보내기")
        fileMode: FileDialog.SaveFile
        // The filter and suffix are the format's, set by exportAs.
        onAccepted: {
            const url = selectedFile
            const doc = pendingDocument
            const kind = format
            if (!doc)
                return
            choosers.writeTo(url, null, () => {
                if (App.indexOfDocument(doc) >= 0)
                    choosers.startJob(() => choosers.startExport(doc, kind, url))
            })
        }
    }

    FileChooser {
        id: insertDialog

        drawn: drawnChooser
        window: choosers.host
        title: qsTr("삽입할 파일 선택")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("PDF와 이미지 (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp)"), qsTr("모든 파일 (*)")]
        onAccepted: {
            const host = choosers.host
            const at = host.view ? host.view.currentPage + 1 : 0
            const n = host.doc.pages.insertFile(App.localPath(selectedFile), at)
            if (n > 0)
                host.toast(qsTr("%n쪽을 삽입했습니다", "", n), qsTr("되돌리기"), host.undoAction())
            else
                host.toast(qsTr("삽입하지 못했습니다: ") + host.doc.lastError())
        }
    }

    FileChooser {
        id: extractDialog

        drawn: drawnChooser
        window: choosers.host
        // "report - pages 3-5.pdf" beside the document.
        onOpening: selectedFile = ChooserSupport.extractName(choosers.host.doc ? choosers.host.doc.filePath : "",
                                                             choosers.commands.pagesToActOn())
        title: qsTr("페이지 추출")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: [qsTr("PDF 문서 (*.pdf)")]
        // The pages are taken when the file is chosen, in the selection's
        // order; the selection stays.
        onAccepted: {
            const url = selectedFile
            const doc = choosers.host.doc
            const pages = choosers.commands.pagesToActOn()
            choosers.writeTo(url, null, () => {
                const host = choosers.host
                // Closed while the question was open.
                if (App.indexOfDocument(doc) < 0)
                    return
                if (doc.pages.extractPages(pages, App.localPath(url)))
                    host.toast(qsTr("%n개 페이지를 새 파일로 저장했습니다", "", pages.length), qsTr("열기"),
                               () => App.openUrls([url]))
                else
                    host.toast(doc.lastError())
            })
        }
    }

    FileChooser {
        id: imageDialog

        drawn: drawnChooser
        window: choosers.host
        title: qsTr("이미지 선택")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("이미지 (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.tif *.tiff)")]
        // The view says itself where to click; a picture it cannot read
        // changes nothing.
        onAccepted: {
            const view = choosers.host.view
            if (view)
                view.setPlacementImage(selectedFile.toString(), "")
        }
    }

    FileChooser {
        id: bookletDialog

        drawn: drawnChooser
        window: choosers.host
        onOpening: selectedFile = App.suggestedName(choosers.host.doc, qsTr("_소책자"), "pdf")
        title: qsTr("소책자 PDF 저장")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: [qsTr("PDF 문서 (*.pdf)")]
        onAccepted: choosers.startCopy(bookletJob, selectedFile, {})
    }

    // The comment list is a new file beside the document, not a document:
    // no tab is refused, but an existing file is replaced only once the
    // user agrees. A name ending in ".csv" gets a table, any other a text.
    FileChooser {
        id: commentsExportDialog

        drawn: drawnChooser
        window: choosers.host
        onOpening: selectedFile = App.suggestedName(choosers.host.doc, qsTr("_주석"), "csv")
        title: qsTr("주석 목록 저장")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "csv"
        nameFilters: [qsTr("Excel용 CSV (*.csv)"), qsTr("텍스트 (*.txt)")]
        onAccepted: {
            const url = selectedFile
            const doc = choosers.host.doc
            if (!doc)
                return
            // Moved over a tab's file, the list would break that tab.
            choosers.writeTo(url, null, () => {
                if (App.indexOfDocument(doc) < 0)
                    return
                commentsJob.path = App.localPath(url)
                choosers.commands.startTool(commentsJob, doc, "comments", {path: commentsJob.path})
            })
        }
    }

    FileChooser {
        id: nupDialog

        // Pages on each sheet, kept from the last start.
        property int perSheet: 2

        // Proposes the document's name with the count, then asks.
        function start(n) {
            const doc = choosers.host.doc
            if (!doc)
                return
            perSheet = n
            selectedFile = App.suggestedName(doc, qsTr("_%1쪽모아").arg(n), "pdf")
            open()
        }

        drawn: drawnChooser
        window: choosers.host
        title: qsTr("모아찍기 문서 저장")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: [qsTr("PDF 문서 (*.pdf)")]
        onAccepted: {
            nupJob.perSheet = perSheet
            choosers.startCopy(nupJob, selectedFile, {perSheet: perSheet})
        }
    }

    // Files merged into one new document, in the order chosen.
    FileChooser {
        id: mergeDialog

        drawn: drawnChooser
        window: choosers.host
        title: qsTr("합칠 파일 선택")
        fileMode: FileDialog.OpenFiles
        nameFilters: [qsTr("PDF와 이미지 (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp)"), qsTr("모든 파일 (*)")]
        onAccepted: choosers.thenOpen(mergeOutDialog, Array.from(selectedFiles))
    }

    FileChooser {
        id: mergeOutDialog

        // The files chosen in the first step.
        property var inputs: []

        drawn: drawnChooser
        window: choosers.host
        onOpening: selectedFile = ""
        title: qsTr("합친 문서 저장")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: [qsTr("PDF 문서 (*.pdf)")]
        onAccepted: {
            const url = selectedFile
            const files = inputs
            choosers.writeTo(url, null, () => choosers.startJob(() => App.tools.mergeFiles(files, url)))
        }
    }

    // Pictures made into one new document, a page each.
    FileChooser {
        id: imagesToPdfDialog

        drawn: drawnChooser
        window: choosers.host
        title: qsTr("PDF로 만들 이미지 선택 (여러 장 가능)")
        fileMode: FileDialog.OpenFiles
        nameFilters: [qsTr("이미지 (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp *.gif)"), qsTr("모든 파일 (*)")]
        onAccepted: choosers.thenOpen(imagesOutDialog, Array.from(selectedFiles))
    }

    FileChooser {
        id: imagesOutDialog

        // The pictures chosen in the first step.
        property var inputs: []

        drawn: drawnChooser
        window: choosers.host
        onOpening: selectedFile = ""
        title: qsTr("만든 PDF 저장")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: [qsTr("PDF 문서 (*.pdf)")]
        onAccepted: {
            const url = selectedFile
            const files = inputs
            choosers.writeTo(url, null, () => choosers.startJob(() => App.tools.imagesToPdf(files, url)))
        }
    }

    // The jobs below write new files into a folder: no file of a tab is
    // replaced there (the jobs give each file a name of its own).
    FolderChooser {
        id: imagesDirDialog

        window: choosers.host
        title: qsTr("이미지를 저장할 폴더")
        onAccepted: {
            const doc = choosers.host.doc
            const folder = selectedFolder
            if (doc)
                choosers.startJob(() => App.tools.extractImages(doc, folder))
        }
    }

    FolderChooser {
        id: splitDialog

        // Pages per part, how to split ("pages", "bookmarks" or "size") and
        // the largest part in megabytes; each kept from the starts before.
        property int every: 1
        property string by: "pages"
        property real maxMB: 10

        // A split by bookmarks takes no value and keeps the others.
        function start(kind, value) {
            if (!choosers.host.doc)
                return
            by = kind
            if (kind === "pages")
                every = value
            else if (kind === "size")
                maxMB = value
            open()
        }

        window: choosers.host
        title: qsTr("나눈 파일을 저장할 폴더")
        onAccepted: {
            const doc = choosers.host.doc
            const folder = selectedFolder
            if (!doc)
                return
            const kind = by
            choosers.startJob(() => {
                if (kind === "bookmarks")
                    App.tools.splitByBookmarks(doc, folder)
                else if (kind === "size")
                    App.tools.splitBySize(doc, maxMB, folder)
                else
                    App.tools.splitDocument(doc, every, folder)
            })
        }
    }

    // The copies and the comment list are written on workers; each answer
    // is about the file its run was started for.
    PageToolJob {
        id: bookletJob

        readonly property string kind: "booklet"
        property EditorDocument target: null
        property string path
        readonly property string workingText: qsTr("소책자를 만드는 중입니다… %1%")

        onProgressChanged: choosers.commands.showProgress(bookletJob)
        onFinished: (kind, result) => {
            bookletJob.target = null
            choosers.copyMade(result, qsTr("소책자를 만들었습니다. 양면 인쇄(짧은 쪽으로 넘김) 후 반으로 접으세요"),
                              bookletJob.path)
        }
    }

    PageToolJob {
        id: nupJob

        readonly property string kind: "nup"
        property EditorDocument target: null
        property string path
        property int perSheet: 2
        readonly property string workingText: qsTr("모아찍기 문서를 만드는 중입니다… %1%")

        onProgressChanged: choosers.commands.showProgress(nupJob)
        onFinished: (kind, result) => {
            nupJob.target = null
            choosers.copyMade(result, qsTr("한 장에 %n쪽씩 모은 PDF를 만들었습니다", "", nupJob.perSheet), nupJob.path)
        }
    }

    PageToolJob {
        id: commentsJob

        property EditorDocument target: null
        property string path
        readonly property string workingText: qsTr("주석 목록을 저장하는 중입니다… %1%")

        onProgressChanged: choosers.commands.showProgress(commentsJob)
        onFinished: (kind, result) => {
            commentsJob.target = null
            const path = commentsJob.path
            if (result.ok && result.count >= 0)
                choosers.host.toast(qsTr("주석 %n개를 저장했습니다", "", result.count), qsTr("폴더 열기"),
                                    () => App.showInFolder(path))
            else
                choosers.host.toast(result.error)
        }
    }

    // A folder to write into: Qt's folder dialog, the desktop's own where the
    // platform offers one, starting where the file choosers start. The
    // answer is selectedFolder, then accepted().
    component FolderChooser: QtObject {
        id: folderChooser

        property string title
        property url selectedFolder
        property Window window: null
        property bool visible: false
        // Made on the first opening.
        property FolderDialog dialog: null

        readonly property Component dialogComponent: Component {
            FolderDialog {
                // qmllint disable unqualified
                title: folderChooser.title
                // The folder shown is the answer until the user picks one
                // inside it: Qt's own dialog would take its first subfolder.
                onCurrentFolderChanged: selectedFolder = currentFolder
                onAccepted: folderChooser.finish(selectedFolder)
                onRejected: folderChooser.finishRejected()
            }
        }

        signal accepted()
        signal rejected()

        function open() {
            const start = ChooserSupport.startFolder("", App.current ? App.current.filePath : "")
            visible = true
            if (!dialog)
                dialog = dialogComponent.createObject(folderChooser, {parentWindow: window}) as FolderDialog
            dialog.currentFolder = App.fileUrl(start)
            dialog.open()
            dialog.selectedFolder = dialog.currentFolder
        }

        function close() {
            visible = false
            if (dialog)
                dialog.close()
        }

        function reject() {
            close()
            rejected()
        }

        function finish(folder) {
            visible = false
            selectedFolder = folder
            ChooserSupport.remember(App.localPath(folder))
            accepted()
        }

        function finishRejected() {
            visible = false
            rejected()
        }
    }

    // The drawn chooser, for where the platform offers no dialog of its own.
    FileChooserDialog {
        id: drawnChooser
    }
}

import QtQuick
import QtQuick.Dialogs
import Kestrel

// One of the window's file choosers, with the members of QtQuick.Dialogs'
// FileDialog the window uses. It shows the desktop's own dialog where the
// platform offers one (ChooserSupport.desktopDialogs), else the drawn
// chooser the window's choosers share; either starts in the folder of its
// preset file (saving), of the current document, the folder last chosen in
// or the home folder, never the program's working folder. FileChoice holds
// the file suggested and the files chosen.
FileChoice {
    id: chooser

    property string title
    property int fileMode: FileDialog.OpenFile
    property var nameFilters: []
    property string defaultSuffix
    // The drawn chooser, and the window the desktop's dialog belongs to.
    property FileChooserDialog drawn: null
    property Window window: null
    property bool visible: false
    // The desktop's dialog, made on its first opening.
    property FileDialog desktopDialog: null

    readonly property Component desktopComponent: Component {
        FileDialog {
            // qmllint disable unqualified
            // (qmllint 6.4 does not see the document's ids inside a component;
            // the engine does.)

            title: chooser.title
            fileMode: chooser.fileMode
            nameFilters: chooser.nameFilters
            defaultSuffix: chooser.defaultSuffix
            options: FileDialog.DontConfirmOverwrite // qmllint disable type
            onAccepted: chooser.finish(Array.from(selectedFiles, url => App.localPath(url)))
            onRejected: chooser.finishRejected()
        }
    }

    signal accepted()
    signal rejected()
    // At every opening, before anything is read: a handler may set the
    // file to suggest (selectedFile).
    signal opening()

    function open() {
        opening()
        const preset = fileMode === FileDialog.SaveFile ? App.localPath(selectedFile) : ""
        const start = ChooserSupport.startFolder(preset, App.current ? App.current.filePath : "")
        visible = true
        if (!ChooserSupport.desktopDialogs) {
            drawn.ask(chooser, start, preset !== "" ? ChooserSupport.fileNameOf(preset) : "")
            return
        }
        if (!desktopDialog)
            desktopDialog = desktopComponent.createObject(chooser, {parentWindow: window}) as FileDialog
        desktopDialog.currentFolder = App.fileUrl(start)
        if (preset !== "")
            desktopDialog.selectedFile = selectedFile
        desktopDialog.open()
    }

    function close() {
        visible = false
        if (drawn && drawn.request === chooser)
            drawn.dismiss()
        if (desktopDialog)
            desktopDialog.close()
    }

    function reject() {
        close()
        rejected()
    }

    // The chooser's answer: absolute paths of the files chosen.
    function finish(paths) {
        visible = false
        ChooserSupport.remember(paths[0])
        setChosen(paths)
        accepted()
    }

    function finishRejected() {
        visible = false
        rejected()
    }
}

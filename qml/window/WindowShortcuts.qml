import QtQuick
import Kestrel

// The window's keyboard shortcuts. A sequence bound both as a literal and
// through a standard key is listed once (KeyBindings.merged), or the toolkit
// finds the press ambiguous and runs nothing. Held keys repeat only zooming
// and moving through the document and the tabs; anything else runs once per
// press, so a held Ctrl+W closes one tab. Escape is one shortcut doing the
// first of its jobs that applies: call off a bookmark drag, stop
// auto-scroll, end the picture-text tool, end the presentation.
Item {
    id: keys

    // The main window, its command palette, its side panel and its
    // presentation.
    required property var win
    required property var commandPalette
    required property var sidePanel
    required property var presenter

    readonly property bool hasDoc: win.doc !== null
    // While a text field has the keys, Home and End move its cursor and the
    // redo keys leave the document alone.
    readonly property bool typing: win.activeFocusItem !== null && win.activeFocusItem.cursorPosition !== undefined
    readonly property bool hasPdf: hasDoc && win.doc.isPdf
    readonly property bool imageTextOpen: win.imageTextDialog !== null && win.imageTextDialog.visible
    readonly property bool endsImageText: win.tool === "imgtext" && !imageTextOpen
    // The outline panel while a bookmark is dragged in it.
    readonly property var bookmarkDrag: sidePanel.panel !== null && sidePanel.panel.objectName === "outlinePanel"
                                        && sidePanel.panel.dragNode >= 0 ? sidePanel.panel : null

    function cycleTabs(step) {
        if (App.count > 1)
            App.currentIndex = (App.currentIndex + step + App.count) % App.count
    }

    function pickTool(mode, tool) {
        win.mode = mode
        win.useTool(tool)
    }

    Shortcut {
        sequence: "Escape"
        autoRepeat: false
        enabled: keys.bookmarkDrag !== null || keys.win.autoScrollSpeed > 0 || keys.endsImageText
                 || keys.win.presentation
        onActivated: {
            if (keys.bookmarkDrag !== null)
                keys.bookmarkDrag.cancelDrag()
            else if (keys.win.autoScrollSpeed > 0)
                keys.win.autoScrollSpeed = 0
            else if (keys.endsImageText)
                keys.win.tool = "select"
            else
                keys.presenter.stop()
        }
    }

    Shortcut {
        sequence: "Ctrl+,"
        autoRepeat: false
        onActivated: keys.win.showSettings()
    }

    Shortcut {
        sequence: "F1"
        autoRepeat: false
        onActivated: keys.win.showShortcuts()
    }

    // The dialog takes the selection's first line as the find text.
    Shortcut {
        sequence: "Ctrl+H"
        autoRepeat: false
        enabled: keys.hasPdf
        onActivated: {
            const view = keys.win.view
            const dialog = keys.win.need(replaceDialogLoader) // qmllint disable unqualified
            if (dialog)
                dialog.openWith(view && view.hasSelection ? view.selectedText : "")
        }
    }

    Shortcut {
        sequence: "Ctrl+N"
        autoRepeat: false
        onActivated: keys.win.newDocDialog.open()
    }

    Shortcut {
        sequence: "Ctrl+Shift+A"
        autoRepeat: false
        enabled: keys.hasDoc
        onActivated: keys.win.toggleAutoScroll()
    }

    Shortcut {
        sequences: KeyBindings.merged([], "Open")
        autoRepeat: false
        onActivated: keys.win.openDialog.open()
    }

    Shortcut {
        sequences: KeyBindings.merged([], "Save")
        autoRepeat: false
        onActivated: keys.win.save()
    }

    Shortcut {
        sequence: "Ctrl+Shift+S"
        autoRepeat: false
        enabled: keys.hasDoc
        onActivated: keys.win.saveAs()
    }

    Shortcut {
        sequences: KeyBindings.merged([], "Print")
        autoRepeat: false
        onActivated: keys.win.printDoc()
    }

    Shortcut {
        sequences: ["Ctrl+W", "Ctrl+F4"]
        autoRepeat: false
        onActivated: keys.win.closeCurrent()
    }

    Shortcut {
        sequence: "Ctrl+Tab"
        onActivated: keys.cycleTabs(1)
    }

    Shortcut {
        sequence: "Ctrl+Shift+Tab"
        onActivated: keys.cycleTabs(-1)
    }

    Shortcut {
        sequences: KeyBindings.merged([], "Find")
        autoRepeat: false
        onActivated: {
            keys.win.leftPanelOpen = true
            keys.win.leftPanel = "search"
            keys.sidePanel.focusSearch()
        }
    }

    // Shows or hides the assistant, with or without a document.
    Shortcut {
        sequence: "Ctrl+J"
        autoRepeat: false
        onActivated: keys.win.aiOpen = !keys.win.aiOpen
    }

    Shortcut {
        sequence: "Ctrl+K"
        autoRepeat: false
        onActivated: keys.commandPalette.openPalette("")
    }

    Shortcut {
        sequence: "Ctrl+G"
        autoRepeat: false
        onActivated: keys.commandPalette.openPalette(":")
    }

    Shortcut {
        sequences: KeyBindings.merged(["Alt+Left"], "Back")
        enabled: keys.win.view !== null
        onActivated: keys.win.view.goBack()
    }

    Shortcut {
        sequences: KeyBindings.merged(["Alt+Right"], "Forward")
        enabled: keys.win.view !== null
        onActivated: keys.win.view.goForward()
    }

    Shortcut {
        sequences: KeyBindings.merged([], "Undo")
        autoRepeat: false
        enabled: keys.hasDoc
        onActivated: keys.win.undo()
    }

    Shortcut {
        sequences: KeyBindings.merged(["Ctrl+Shift+Z", "Ctrl+Y"], "Redo")
        autoRepeat: false
        enabled: keys.hasDoc && !keys.typing
        onActivated: keys.win.redo()
    }

    // As the window's close button: unsaved documents are asked about.
    Shortcut {
        sequences: KeyBindings.merged(["Ctrl+Q"], "Quit")
        autoRepeat: false
        onActivated: Chrome.close()
    }

    // The ends of the document, wherever the focus is but in a text field.
    Shortcut {
        sequence: "Home"
        enabled: keys.win.view !== null && keys.win.mode !== "pages" && !keys.typing
        onActivated: keys.win.view.goToStart()
    }

    Shortcut {
        sequence: "End"
        enabled: keys.win.view !== null && keys.win.mode !== "pages" && !keys.typing
        onActivated: keys.win.view.goToEnd()
    }

    Shortcut {
        sequences: KeyBindings.merged(["Ctrl+=", "Ctrl++"], "ZoomIn")
        onActivated: if (keys.win.view) keys.win.view.zoomIn()
    }

    Shortcut {
        sequences: KeyBindings.merged(["Ctrl+-"], "ZoomOut")
        onActivated: if (keys.win.view) keys.win.view.zoomOut()
    }

    Shortcut {
        sequence: "Ctrl+0"
        autoRepeat: false
        onActivated: if (keys.win.view) keys.win.view.zoomMode = 1
    }

    Shortcut {
        sequence: "Ctrl+9"
        autoRepeat: false
        onActivated: if (keys.win.view) keys.win.view.zoomMode = 2
    }

    Shortcut {
        sequence: "Ctrl+1"
        autoRepeat: false
        onActivated: if (keys.win.view) keys.win.view.zoomTo(1.0, true)
    }

    Shortcut {
        sequence: "F11"
        autoRepeat: false
        onActivated: Chrome.setFullScreen(!Chrome.fullScreen)
    }

    // Pastes a picture onto the page, unless a text field has the focus:
    // there Ctrl+V pastes text.
    Shortcut {
        sequences: KeyBindings.merged([], "Paste")
        autoRepeat: false
        enabled: keys.hasPdf && App.clipboardHasImage && !keys.typing
        onActivated: keys.win.pasteImage()
    }

    Shortcut {
        sequence: "F5"
        autoRepeat: false
        enabled: keys.hasDoc
        onActivated: keys.presenter.start()
    }

    // Under way, the key only pauses and resumes; it never stops reading.
    Shortcut {
        sequence: "F9"
        autoRepeat: false
        enabled: keys.hasDoc
        onActivated: {
            if (App.reader.active)
                App.reader.togglePause()
            else
                keys.win.toggleReading()
        }
    }

    Shortcut {
        sequence: "Ctrl+B"
        autoRepeat: false
        onActivated: keys.win.leftPanelOpen = !keys.win.leftPanelOpen
    }

    Shortcut {
        sequence: "Ctrl+D"
        autoRepeat: false
        enabled: keys.hasDoc
        onActivated: keys.win.toggleFavorite()
    }

    Shortcut {
        sequence: "Ctrl+Shift+D"
        autoRepeat: false
        onActivated: keys.win.darkPages = !keys.win.darkPages
    }

    Shortcut {
        sequence: "Ctrl+R"
        autoRepeat: false
        enabled: keys.hasPdf
        onActivated: keys.win.rotateSelected(90)
    }

    Shortcut {
        sequence: "Ctrl+Shift+R"
        autoRepeat: false
        enabled: keys.hasPdf
        onActivated: keys.win.rotateSelected(-90)
    }

    Shortcut {
        sequence: "V"
        autoRepeat: false
        enabled: keys.hasDoc
        onActivated: keys.win.useTool("select")
    }

    Shortcut {
        sequence: "H"
        autoRepeat: false
        enabled: keys.hasDoc
        onActivated: keys.win.useTool("hand")
    }

    Shortcut {
        sequence: "T"
        autoRepeat: false
        enabled: keys.hasPdf
        onActivated: keys.pickTool("edit", "edittext")
    }

    Shortcut {
        sequence: "U"
        autoRepeat: false
        enabled: keys.hasPdf
        onActivated: keys.pickTool("comment", "highlight")
    }

    Shortcut {
        sequence: "P"
        autoRepeat: false
        enabled: keys.hasPdf
        onActivated: keys.pickTool("comment", "ink")
    }

    Shortcut {
        sequence: "N"
        autoRepeat: false
        enabled: keys.hasPdf
        onActivated: keys.pickTool("comment", "note")
    }

    Shortcut {
        sequence: "R"
        autoRepeat: false
        enabled: keys.hasPdf
        onActivated: keys.pickTool("comment", "square")
    }
}

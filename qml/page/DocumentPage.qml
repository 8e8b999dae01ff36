import QtQuick
import Kestrel

// The view of one open document. While it is the current page it reports
// the tool its view chose by itself, and "select" when a one-shot tool ends,
// so the window's tool follows.
Item {
    id: page

    property PdfDocument pdf
    property bool active: false
    readonly property PdfView view: pageView

    signal toolChosen(string tool)

    PdfView {
        id: pageView

        anchors.fill: parent
        document: page.pdf
        Accessible.role: Accessible.Pane
        Accessible.name: page.pdf ? page.pdf.fileName : ""
        onToolChanged: if (page.active) page.toolChosen(pageView.tool)
        onToolFinished: if (page.active) page.toolChosen("select")
    }

    // ---- The right-click menu and the text box, opened by the view
    PageContextMenu {
        id: contextMenu

        view: pageView
        pdf: page.pdf
        host: page.Window.window
    }

    InlineTextEditor {
        id: editor

        view: pageView
        host: page.Window.window
        pageActive: page.active
        // The window's properties panel, when the window has one.
        panel: typeof propertiesPanel !== "undefined" ? propertiesPanel : null // qmllint disable unqualified
    }

    Connections {
        target: pageView

        function onContextMenuRequested(x, y, onSelection, onAnnot) {
            contextMenu.openAt(x, y, onSelection, onAnnot)
        }

        function onTextInputRequested(kind, text, fontPixelSize, color, multiline, bold) {
            editor.begin(kind, text, fontPixelSize, color, multiline, bold)
        }
    }
}

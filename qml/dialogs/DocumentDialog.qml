import QtQuick
import Kestrel

// A dialog that acts on one document: the window's current document as it
// was when the dialog opened. Whatever the user applies goes to that one,
// even when another tab became current meanwhile, and the dialog closes
// when that document's tab closes.
AppDialog {
    id: dialog

    // The document taken at the opening; null when none was current.
    property EditorDocument document: null
    property bool holdsDocument: false

    // qmllint disable unqualified
    onAboutToShow: {
        document = win.doc
        holdsDocument = document !== null
    }
    // qmllint enable unqualified
    onClosed: holdsDocument = false

    Connections {
        target: App

        function onDocumentsChanged() {
            if (dialog.visible && dialog.holdsDocument
                    && (dialog.document === null || App.indexOfDocument(dialog.document) < 0))
                dialog.close()
        }
    }
}

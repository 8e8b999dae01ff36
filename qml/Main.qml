import QtQuick
import QtQuick.Controls
import Kestrel

// The main window; it does not show itself: main shows it. Its bars, panels
// and pages are added to it as they are written.
ApplicationWindow {
    id: win

    width: 1380
    height: 900
    minimumWidth: 780
    minimumHeight: 520
    title: "Kestrel"
    color: Theme.bg
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontMd

    // The current tab's document, until the window's own page area lands.
    PdfView {
        anchors.fill: parent
        document: App.current
        darkPages: false
        Accessible.role: Accessible.Pane
        Accessible.name: App.current ? App.current.fileName : ""
    }
}

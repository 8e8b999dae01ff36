import QtQuick
import Kestrel

// Presentation: the window's bars hidden, full screen, one fitted page at a
// time. Starting again while presenting changes nothing, so the full-screen
// state to return to stays the one from before the presentation; stopping
// gives the view that was presented the continuous layout at fit width, even
// when another tab became current meanwhile.
QtObject {
    id: presenter

    // The main window: its presentation flag and current view.
    required property var window
    property bool wasFullScreen: false
    property PdfView presented: null

    function start() {
        if (window.presentation)
            return
        wasFullScreen = Chrome.fullScreen
        window.presentation = true
        Chrome.setFullScreen(true)
        presented = window.view
        if (presented) {
            presented.layoutMode = 1
            presented.zoomMode = 2
        }
    }

    function stop() {
        if (!window.presentation)
            return
        window.presentation = false
        Chrome.setFullScreen(wasFullScreen)
        if (!presented)
            presented = window.view
        if (presented) {
            presented.layoutMode = 0
            presented.zoomMode = 1
        }
        presented = null
    }

    objectName: "presentationMode"
}

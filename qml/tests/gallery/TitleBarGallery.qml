import QtQuick
import Kestrel

// The title bar without a document: wide, with the command search box, and at
// the window's least width, with the search button. The window buttons'
// hover and press looks are made by the runner through real input.
Rectangle {
    id: page

    readonly property var interactions: [
        { name: "close-hover", item: "closeButton", action: "hover" },
        { name: "close-press", item: "closeButton", action: "press" },
        { name: "minimize-hover", item: "minimizeButton", action: "hover" },
        { name: "search-hover", item: "searchBox", action: "hover" }
    ]

    width: 1100
    height: 120
    color: Theme.canvas

    Column {
        y: 12
        spacing: 12

        TitleBar {
            width: page.width
        }

        TitleBar {
            width: 780
        }
    }
}

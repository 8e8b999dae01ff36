import QtQuick
import Kestrel

// Turns a text into a stamp picture and lets the user place it on a page.
QtObject {
    // qmllint disable unqualified
    function make(text: string, color: color, boxed: bool) {
        if (text === "" || !win.view)
            return
        win.view.setPlacementImage(App.makeTextStamp(text, color, boxed), qsTr("스탬프"))
    }

    function makeText(text: string, color: color) {
        make(text, color, false)
    }
}

import QtQuick
import Kestrel

// A line of text that may come from a document, a file name or the network:
// shown exactly as written. Qt's default AutoText would apply markup in it
// and fetch the pictures its <img> tags name.
Text {
    font.pixelSize: Theme.fontMd
    font.family: Theme.fontFamily
    color: Theme.text
    textFormat: Text.PlainText
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
}

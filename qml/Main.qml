import QtQuick
import QtQuick.Controls
import Kestrel

// The main window: the screens come in as their issues land.
ApplicationWindow {
    id: win

    width: 1280
    height: 800
    minimumWidth: 720
    minimumHeight: 480
    title: "Kestrel"
    color: Theme.bg
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontMd
}

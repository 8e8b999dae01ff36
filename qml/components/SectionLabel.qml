import QtQuick
import Kestrel

// The small caption above a group of controls.
Text {
    font.pixelSize: Theme.fontXs
    font.weight: Font.DemiBold
    font.family: Theme.fontFamily
    font.letterSpacing: 0.3
    color: Theme.textTertiary
    textFormat: Text.PlainText
}

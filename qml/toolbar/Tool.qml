import QtQuick
import Kestrel

// A toolbar button that makes one tool of the page view active; a second
// click on it goes back to "select". The active styled tool shows its
// colour under the icon.
ToolButton2 {
    // qmllint disable unqualified
    property string toolKey

    checkable: false
    checked: win.tool === toolKey
    swatch: checked && win.toolHasStyle(toolKey) ? win.colorFor(toolKey) : "transparent"
    onClicked: win.useTool(toolKey)
}

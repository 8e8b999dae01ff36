import QtQuick
import Kestrel

// Builds a button's tool tip on demand: nothing exists until active turns
// true (a window holds dozens of buttons, and a tool tip for each slowed
// opening a file), and the tool tip goes again when active turns false.
Loader {
    id: loader

    required property Item button
    property bool shown: false
    property string text
    property string shortcut

    sourceComponent: Component {
        AppToolTip {}
    }

    // Bound here rather than inside the component: the bindings then exist
    // only once the tool tip does.
    onLoaded: {
        const tip = item as AppToolTip
        tip.parent = button
        tip.visible = Qt.binding(() => loader.shown)
        tip.text = Qt.binding(() => loader.text)
        tip.shortcut = Qt.binding(() => loader.shortcut)
    }
}

pragma Singleton
import QtQuick

// Parts of the shared buttons made when first needed, so a button holds
// nothing for them until then: a toolbar holds dozens of buttons, most never
// hovered and most without a colour, and a ButtonToolTip declared in each
// cost it some 4 to 7 KiB, an unused colour bar over 2.
// It imports no module of its own: a singleton importing Kestrel waits on
// the module's types, which wait on it (Qt reports the cycle at start).
QtObject {
    // Loaded at the first hover of any button, with the tool tip's types.
    property Component toolTip: null

    readonly property Component colourBar: Component {
        // 4 px under an 18-pixel icon, as wide.
        Rectangle {
            objectName: "swatchBar"
            y: 19
            width: 18
            height: 3
            radius: 1.5
        }
    }

    // The button's ButtonToolTip, made at its first hover, its state bound
    // to the given functions.
    function attachToolTip(button: Item, active, shown, text, shortcut): Item {
        if (!toolTip)
            toolTip = Qt.createComponent("ButtonToolTip.qml")
        return toolTip.createObject(button, {
            objectName: "tipLoader",
            button: button,
            active: Qt.binding(active),
            shown: Qt.binding(shown),
            text: Qt.binding(text),
            shortcut: Qt.binding(shortcut)
        }) as Item
    }

    // The colour bar under icon, made at its button's first colour, in the
    // colour colour() gives and shown while that is not transparent.
    function attachColourBar(icon: Item, colour): Item {
        return colourBar.createObject(icon, {
            visible: Qt.binding(() => colour().a > 0),
            color: Qt.binding(colour)
        }) as Item
    }
}

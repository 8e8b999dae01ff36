import QtQuick
import QtQuick.Controls.Basic
import Kestrel

// Colour swatch rows and the colour picker, open, in their states; no words
// of its own, so it is drawn in one language. Hover, press and focus are made
// by the gallery runner through real input on the items named in
// interactions.
Rectangle {
    id: page

    // What the runner does, one fresh page per entry: { name, item, action }
    // with action "hover", "press" or "focus" on the item of that objectName.
    readonly property var interactions: [
        { name: "swatch-hover", item: "hoverRow", action: "hover" },
        { name: "hex-focus", item: "hex", action: "focus" },
        { name: "hue-pressed", item: "hueBar", action: "press" }
    ]

    width: 600
    height: 400
    color: Theme.bg

    Component.onCompleted: {
        for (const colour of ["#FFD60A", "#ff8fb1", "#16181D"])
            picker.remember(colour)
        // Opened once the page is in its window.
        Qt.callLater(() => picker.openFor("#3D5AFE"))
    }

    Column {
        x: 16
        y: 16
        width: 250
        spacing: 18

        ColorSwatchRow {
            width: parent.width
            current: "#3D5AFE"
        }

        // A swatch under the pointer grows; the first is ringed.
        ColorSwatchRow {
            objectName: "hoverRow"
            width: parent.width
            colors: Theme.highlightColors
            current: "#FFD60A"
        }

        ColorSwatchRow {
            width: parent.width
            allowNone: true
            colors: Theme.highlightColors
            current: "transparent"
        }

        ColorSwatchRow {
            width: 120
            swatch: 18
            allowNone: true
            current: "#DC2626"
        }

        ColorSwatchRow {
            width: parent.width
            enabled: false
            colors: ["#16A34A", "#F59E0B", "#9333EA"]
            current: "#F59E0B"
        }
    }

    ColorPickerPopup {
        id: picker

        objectName: "shadowed"
        x: 300
        y: 16
        closePolicy: Popup.NoAutoClose
        swatches: Theme.highlightColors
    }
}

import QtQuick
import Kestrel

// The options of the combo or list box just clicked, opened under the field
// with its value checked. Choosing one writes it; however the list closes,
// the view's pending choice ends, so a dismissed list leaves the field as it
// was.
AppMenu {
    id: menu

    objectName: "formChoiceMenu"

    // The page view whose pending choice input the list answers.
    property PdfView view: null

    property var options: []
    property string current

    // The view has made the field its pending input before asking, so its
    // rectangle is the field's.
    function show(opts, cur) {
        options = opts
        current = cur
        const r = view.inputRect
        popup(view, r.x, r.y + r.height + 2)
    }

    // The fade-out delays this past a chosen entry's handler, which has
    // already ended the input: then the cancel finds nothing to end.
    onClosed: if (view) view.cancelTextInput()

    // Each new list of options rebuilds the entries.
    Repeater {
        model: menu.options

        // (Inside the delegate the linter of Qt 6.4 takes the menu for a
        // plain Menu; the engine sees its own properties.)
        // qmllint disable type
        AppMenuItem {
            required property string modelData

            text: modelData
            checkable: true
            checked: modelData === menu.current
            onTriggered: menu.view.commitChoice(modelData)
        }
    }
}

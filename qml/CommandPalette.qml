import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Kestrel

// The command palette: a search field in a card near the window's top. Its
// list of commands comes later. The field is made on the first opening, so
// the window's start lays out none of its text.
Popup {
    id: commandPalette

    property bool built: false
    readonly property AppTextField field: fieldLoader.item as AppTextField

    // Puts prefix into the field, opens and focuses the field.
    function openPalette(prefix) {
        built = true
        field.text = prefix
        open()
        field.forceActiveFocus()
    }

    parent: T.Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    y: Math.round(parent.height * 0.14)
    width: Math.min(620, parent.width - 40)
    modal: true
    focus: true
    padding: 8
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: built = true

    background: Rectangle {
        radius: 14
        color: Theme.surfaceRaised
        border.color: Theme.border
    }

    Loader {
        id: fieldLoader

        width: parent.width
        active: commandPalette.built

        sourceComponent: AppTextField {
            objectName: "paletteField"
            iconName: "search"
            placeholderText: qsTr("무엇을 할까요? 기능 이름이나 쪽 번호를 입력하세요")
            Accessible.name: placeholderText
        }
    }
}

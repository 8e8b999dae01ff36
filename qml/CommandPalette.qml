import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Kestrel

// The command palette: a search field in a card near the window's top. Its
// list of commands comes later.
Popup {
    id: commandPalette

    // Puts prefix into the field, opens and focuses the field.
    function openPalette(prefix) {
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

    background: Rectangle {
        radius: 14
        color: Theme.surfaceRaised
        border.color: Theme.border
    }

    AppTextField {
        id: field

        width: parent.width

        iconName: "search"
        placeholderText: qsTr("무엇을 할까요? 기능 이름이나 쪽 번호를 입력하세요")
        Accessible.name: placeholderText
    }
}

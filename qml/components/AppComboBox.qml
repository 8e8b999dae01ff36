import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Kestrel

// The drop-down list. Its rows exist only while the popup is open, so a
// closed box listing every installed font family holds none of them.
ComboBox {
    id: control

    // Font families parallel to the model: row i is drawn in entry i; a null
    // list, a missing or an empty entry means the box's own family.
    property var itemFonts: null
    // The row of a stored choice, for a box that shows one (-1: none). A
    // model made anew, as a retranslation makes a list of translated texts,
    // puts a combo box back on its first row; this box then shows the
    // choice again.
    property int choice: -1

    function showChoice() {
        if (choice >= 0 && choice < count)
            currentIndex = choice
    }

    onChoiceChanged: showChoice()
    onModelChanged: showChoice()
    Component.onCompleted: showChoice()

    implicitHeight: 36
    hoverEnabled: true
    font.pixelSize: Theme.fontMd
    font.family: Theme.fontFamily
    leftPadding: 12
    rightPadding: 30

    background: Rectangle {
        radius: 9
        color: Theme.surface
        border.width: control.activeFocus ? 1.5 : 1
        border.color: control.activeFocus ? Theme.accent : control.hovered ? Theme.borderStrong : Theme.border
    }

    // Entries may be document text (authors, say): shown as written.
    contentItem: Text {
        text: control.displayText
        textFormat: Text.PlainText
        font: control.font
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: IconImage {
        x: control.width - width - 10
        y: (control.height - height) / 2
        source: Theme.icon("chevron-down")
        sourceSize.width: 16
        sourceSize.height: 16
        color: Theme.textSecondary
    }

    delegate: ItemDelegate {
        id: row

        // qmllint disable unqualified
        // (qmllint 6.4 does not see the document's ids inside a delegate;
        // the engine does.)

        required property int index
        required property var modelData

        x: 6
        width: control.width - 12
        height: 32
        hoverEnabled: true

        contentItem: Text {
            leftPadding: 4
            text: control.textRole === "" ? row.modelData : row.modelData[control.textRole]
            textFormat: Text.PlainText
            font.pixelSize: control.font.pixelSize
            font.family: control.itemFonts && control.itemFonts[row.index] ? control.itemFonts[row.index] : control.font.family
            color: row.index === control.currentIndex ? Theme.accent : Theme.text
            verticalAlignment: Text.AlignVCenter
        }

        background: Rectangle {
            radius: 7
            color: row.hovered ? Theme.hover : "transparent"
        }
        // qmllint enable unqualified
    }

    popup: Popup {
        y: control.height + 4
        width: control.width
        padding: 6
        implicitHeight: Math.min(contentItem.implicitHeight + 12, 320)

        contentItem: ListView {
            objectName: "rows"
            clip: true
            // Rows are built only as they come into view: each may load a
            // font family, and a font list's first open built twice the
            // rows it showed.
            cacheBuffer: 0
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
        }

        background: Item {
            SoftShadow {
                anchors.fill: parent
                blur: 20
                offset: Qt.vector2d(0, 6)
                radius: 10
            }

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: Theme.surfaceRaised
                border.width: 1
                border.color: Theme.border
            }
        }
    }
}

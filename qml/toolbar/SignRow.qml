import QtQuick
import Kestrel

// The toolbar row of one task mode; its controls are added with their mode.
ToolRow {
    // Turns stamp texts into pictures to place.
    property StampMaker stamps

}

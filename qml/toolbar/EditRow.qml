import QtQuick
import Kestrel

// The toolbar row of one task mode; its controls are added with their mode.
ToolRow {
}

import QtQuick
import Kestrel

// The strip under the mode bar with the tools and commands of the current
// task mode: one row per mode, loaded when the mode changes, scrolled
// sideways when even its icons do not fit.
Rectangle {
    id: toolbar

    // The rows read the window they are placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    implicitHeight: Theme.toolbarHeight
    color: Theme.surface

    // Made here so the Comment and Sign rows and the scripted run share it.
    StampMaker {
        id: stampMaker

        objectName: "stampMaker"
    }

    Flickable {
        id: flick

        objectName: "toolbarFlick"
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        contentWidth: rowLoader.item ? (rowLoader.item as ToolRow).width : 0
        contentHeight: height
        clip: true
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds

        SidewaysWheel {
            flickable: flick
        }

        Loader {
            id: rowLoader

            objectName: "toolbarRow"
            height: flick.height
            // By file: a start loads the types of its own mode's row only.
            source: {
                switch (win.mode) {
                case "comment": return "CommentRow.qml"
                case "edit": return "EditRow.qml"
                case "pages": return "PagesRow.qml"
                case "forms": return "FormsRow.qml"
                case "sign": return "SignRow.qml"
                case "protect": return "ProtectRow.qml"
                case "convert": return "ConvertRow.qml"
                case "tools": return "MoreToolsRow.qml"
                default: return "ViewRow.qml"
                }
            }
            onLoaded: {
                const row = item as ToolRow
                row.toolbar = toolbar
                // The Comment and Sign rows place the stamps made here.
                if (win.mode === "comment" || win.mode === "sign")
                    item.stamps = stampMaker // qmllint disable type
                row.opacity = 1
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.border
    }
}

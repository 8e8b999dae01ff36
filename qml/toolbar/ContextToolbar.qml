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
            sourceComponent: {
                switch (win.mode) {
                case "comment": return commentTools
                case "edit": return editTools
                case "pages": return pageTools
                case "forms": return formTools
                case "sign": return signTools
                case "protect": return protectTools
                case "convert": return convertTools
                case "tools": return moreTools
                default: return viewTools
                }
            }
            onLoaded: {
                const row = item as ToolRow
                row.toolbar = toolbar
                row.opacity = 1
            }
        }
    }

    Component { id: viewTools; ViewRow {} }
    Component { id: commentTools; CommentRow { stamps: stampMaker } }
    Component { id: editTools; EditRow {} }
    Component { id: pageTools; PagesRow {} }
    Component { id: formTools; FormsRow {} }
    Component { id: signTools; SignRow { stamps: stampMaker } }
    Component { id: protectTools; ProtectRow {} }
    Component { id: convertTools; ConvertRow {} }
    Component { id: moreTools; MoreToolsRow {} }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.border
    }
}

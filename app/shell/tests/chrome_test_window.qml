import QtQuick
import QtQuick.Controls
import Kestrel

// A frameless window with a caption strip of the kind the main window's
// title bar has: empty caption, a label, a tab, and the three window buttons.
Window {
    width: 800
    height: 600
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "#eeeeee"

    MouseArea {
        objectName: "content"
        anchors.fill: parent
    }

    // A scroll bar's place along the right edge.
    MouseArea {
        objectName: "edgeControl"
        property bool chromeKeepsEdge: true
        x: parent.width - 10
        y: 200
        width: 10
        height: 100
    }

    Rectangle {
        objectName: "titleBar"
        property bool chromeCaption: true
        width: parent.width
        height: Chrome.captionHeight
        color: "#ccccdd"

        Text {
            objectName: "title"
            anchors.centerIn: parent
            text: "Kestrel"
        }
        Text {
            objectName: "captionLabel"
            property bool chromeCaption: true
            x: 10
            y: 10
            text: "caption label"
        }
        Rectangle {
            x: 150
            width: 120
            height: parent.height
            color: "white"
            MouseArea {
                objectName: "tab"
                anchors.fill: parent
            }
        }
        MouseArea {
            objectName: "hiddenArea"
            x: 280
            width: 40
            height: parent.height
            visible: false
        }
        MouseArea {
            objectName: "fadedArea"
            x: 330
            width: 40
            height: parent.height
            opacity: 0
        }
        MouseArea {
            objectName: "disabledArea"
            x: 560
            width: 40
            height: parent.height
            enabled: false
        }
        Item {
            objectName: "clipper"
            x: 430
            width: 20
            height: parent.height
            clip: true
            MouseArea {
                objectName: "clipped"
                width: 60
                height: parent.height
            }
        }
        MouseArea {
            objectName: "raised"
            x: 490
            width: 40
            height: parent.height
            z: 2
        }
        MouseArea {
            objectName: "lowered"
            x: 510
            width: 40
            height: parent.height
            z: 1
        }
        Row {
            anchors.right: parent.right
            height: parent.height
            Button {
                objectName: "minimizeButton"
                width: 46
                height: parent.height
                text: "_"
                onClicked: Chrome.minimize()
            }
            Button {
                objectName: "maxButton"
                property bool chromeMaxButton: true
                width: 46
                height: parent.height
                text: "□"
                onClicked: Chrome.toggleMaximize()
                MouseArea {
                    objectName: "maxBadge"
                    width: 8
                    height: 8
                }
            }
            Button {
                objectName: "closeButton"
                width: 46
                height: parent.height
                text: "×"
                onClicked: Chrome.close()
            }
        }
    }
}

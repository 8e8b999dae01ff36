import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Kestrel

// The short notice at the bottom centre of the window, above everything, with
// one optional action. A new notice replaces the one showing; the pointer
// resting on it keeps it up. Its text and shadow are made with the first
// notice, so the window's start lays out no text for it.
Item {
    id: toast

    property bool shown: false
    property bool built: false
    property string message
    property string actionText
    property var action: null
    readonly property int interval: actionText !== "" ? 5000 : 2600

    function show(msg, actText, act) {
        built = true
        message = msg
        actionText = actText
        action = act
        shown = true
        hideTimer.interval = interval
        hideTimer.restart()
    }

    parent: T.Overlay.overlay
    z: 1000
    width: row.implicitWidth + 32
    height: 44
    x: Math.round((parent.width - width) / 2)
    y: parent.height - height - 56 + (shown ? 0 : 20)
    opacity: shown ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: Theme.normal }
    }

    Behavior on y {
        NumberAnimation { duration: Theme.normal; easing.type: Easing.OutCubic }
    }

    Timer {
        id: hideTimer

        objectName: "toastTimer"
        onTriggered: toast.shown = false
    }

    // Holds the toast while the pointer rests on it; leaving gives the full
    // interval again.
    HoverHandler {
        onHoveredChanged: {
            if (hovered) {
                hideTimer.stop()
            } else if (toast.shown) {
                hideTimer.interval = toast.interval
                hideTimer.restart()
            }
        }
    }

    SoftShadow {
        anchors.fill: parent
        blur: 24
        // The toast is built hidden with the window.
        asynchronous: true
        active: toast.built
        offset: Qt.vector2d(0, 8)
        radius: 12
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.dark ? "#3A3D46" : "#23252B"
    }

    Loader {
        id: row

        anchors.centerIn: parent
        active: toast.built

        sourceComponent: Row {
            // qmllint disable unqualified
            // (qmllint 6.4 does not see the document's ids inside a component;
            // the engine does.)

            spacing: 14

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: toast.message
                textFormat: Text.PlainText
                color: "#F4F5F8"
                font.pixelSize: Theme.fontMd
                font.weight: Font.Medium
            }

            AbstractButton {
                id: actionButton

                objectName: "toastAction"
                anchors.verticalCenter: parent.verticalCenter
                visible: toast.actionText !== ""
                height: 28
                leftPadding: 10
                rightPadding: 10
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: toast.actionText
                onClicked: {
                    const act = toast.action
                    toast.shown = false
                    if (act)
                        act()
                }

                contentItem: Text {
                    text: toast.actionText
                    textFormat: Text.PlainText
                    color: "#8FA2FF"
                    font.pixelSize: Theme.fontMd
                    font.bold: true
                    verticalAlignment: Text.AlignVCenter
                }

                background: Rectangle {
                    radius: 7
                    color: actionButton.hovered ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                }
            }
        }
    }
}

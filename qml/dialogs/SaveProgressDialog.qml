import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// Shown while a save that lasts runs on its worker thread: the window
// keeps drawing, and this card keeps edits and other commands away from the
// document until the file is written.
AppDialog {
    id: dialog

    title: qsTr("저장하는 중…")
    subtitle: Math.round(App.saveProgress * 100) + "%"
    iconName: "save"
    closePolicy: Popup.NoAutoClose

    Connections {
        target: App

        function onSavingChanged() {
            if (App.saving) {
                showLater.start()
            } else {
                showLater.stop()
                dialog.close()
            }
        }
    }

    // Most saves end sooner: the card would only flash.
    Timer {
        id: showLater

        interval: 300
        onTriggered: dialog.open()
    }

    parts: Component {
        DialogParts {
            // qmllint disable unqualified
            // (qmllint 6.4 does not see the document's ids inside a component;
            // the engine does.)

            Rectangle {
                objectName: "progressTrack"
                Layout.fillWidth: true
                implicitHeight: 6
                radius: 3
                color: Theme.border
                Accessible.role: Accessible.ProgressBar
                Accessible.name: dialog.title

                Rectangle {
                    objectName: "progressFill"
                    width: parent.width * Math.max(0, Math.min(1, App.saveProgress))
                    height: parent.height
                    radius: parent.radius
                    color: Theme.accent
                }
            }
        }
    }
}

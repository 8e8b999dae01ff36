import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// Follows the running job of App.tools: its status line as the title, its
// progress as a bar and a percentage. Only the job's end closes it (the
// window's handler of `finished`); "취소" asks the job to stop and leaves the
// card up until the job says it has. It holds neither the window nor its
// keys, as its subtitle says: tabs, Ctrl+Tab and the pages stay usable.
AppDialog {
    id: dialog

    // App hands its tools out as a plain object: their members are found
    // by name as the dialog runs.
    readonly property var tools: App.tools
    // The job's fraction done, kept within the bar.
    readonly property real progress: Math.max(0, Math.min(1, tools.progress))
    readonly property string status: tools.status

    title: status !== "" ? status : qsTr("처리 중")
    subtitle: qsTr("다른 문서는 계속 볼 수 있습니다.")
    iconName: "loader-circle"
    closePolicy: Popup.NoAutoClose
    modal: false
    focus: false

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

                // A sliver always shows, so a job that has just begun
                // still looks alive.
                Rectangle {
                    objectName: "progressFill"
                    width: parent.width * Math.max(0.02, dialog.progress)
                    height: parent.height
                    radius: parent.radius
                    color: Theme.accent

                    Behavior on width {
                        NumberAnimation { duration: 160 }
                    }
                }
            }

            Text {
                objectName: "progressPercent"
                text: Math.round(dialog.progress * 100) + "%"
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSm
                font.family: Theme.fontFamily
                color: Theme.textSecondary
            }

            footer: [
                SecondaryButton {
                    objectName: "progressCancelButton"
                    text: qsTr("취소")
                    onClicked: dialog.tools.cancel()
                }
            ]
        }
    }
}

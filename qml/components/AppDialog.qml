import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Layouts
import Kestrel

// The frame of every dialog: a card over the window with a title row, a body
// and a footer bar holding the dialog's buttons at its right end. The body
// scrolls only when the dialog would not fit into the window, so the title
// and the buttons stay reachable. Texts and buttons come from the dialog.
Popup {
    id: dialog

    property string title
    property string subtitle
    property string iconName
    property color iconTint: Theme.accent
    property alias footer: footerRow.data
    default property alias content: body.data
    property int dialogWidth: 440
    property bool movable: false
    // A dialog built with the window gives its body and footer here, as a
    // DialogParts, instead of as its children: they and the title row are
    // made the first time it shows (or by build()), so the window's start
    // neither builds them nor lays out their text.
    property Component parts: null
    property DialogParts madeParts: null
    readonly property bool built: parts === null || madeParts !== null
    // The button of the dialog's main action, which Return and Enter press
    // while it is enabled (a dialog with parts names it there).
    property Button defaultButton: null
    // The window's queue of modal requests, for a dialog that answers them:
    // the dialog shows a request when its turn comes, and its closing,
    // however it closes, lets the next one show.
    property DialogQueue queue: null
    // True from the start of a close until the next opening: Return does
    // nothing more once the dialog has answered.
    property bool closing: false

    // A request's turn came: the dialog shows it.
    signal turn(var request)

    // Makes the parts now; a dialog calls it before it reaches into them.
    function build() {
        if (built)
            return
        const made = parts.createObject(dialog)
        if (!made)
            return
        madeParts = made
        for (let i = 0; i < made.body.length; ++i)
            made.body[i].parent = body
        for (let i = 0; i < made.footer.length; ++i)
            made.footer[i].parent = footerRow
        if (made.defaultButton)
            defaultButton = made.defaultButton
    }

    // Return and Enter press the footer button that has the keyboard focus,
    // else the default button.
    function pressDefault() {
        const focused = footerRow.Window.activeFocusItem
        const button = focused && focused.parent === footerRow ? focused as Button : defaultButton
        if (!closing && button && button.visible && button.enabled)
            button.clicked()
    }

    parent: Overlay.overlay
    anchors.centerIn: movable ? undefined : parent
    modal: true
    focus: true
    padding: 0
    width: dialogWidth
    closePolicy: Popup.CloseOnEscape
    onAboutToShow: {
        build()
        closing = false
        if (queue)
            queue.opened(dialog)
    }
    onAboutToHide: closing = true
    onClosed: if (queue) queue.closed(dialog)

    Connections {
        target: dialog.queue

        function onTurn(shown: QtObject, request: var) {
            if (shown === dialog)
                dialog.turn(request)
        }
    }

    Overlay.modal: Rectangle {
        id: dim

        color: Theme.overlay

        // The software scene graph repaints the whole window for each step
        // of a fade over it (7-8 ms a frame over a scanned page): there the
        // dim comes at once and only the dialog fades in.
        Behavior on opacity {
            enabled: dim.GraphicsInfo.api !== GraphicsInfo.Software
            NumberAnimation { duration: Theme.normal }
        }
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.normal; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: Theme.normal; easing.type: Easing.OutCubic }
        }
    }

    exit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.fast }
            NumberAnimation { property: "scale"; from: 1; to: 0.98; duration: Theme.fast }
        }
    }

    // Named parts of this item are read from outside it, so it is built at
    // once rather than deferred.
    // qmllint disable deferred-property-id
    background: Item {
        SoftShadow {
            anchors.fill: card
            blur: 40
            // Dialogs are built closed, most of them with the window: their
            // images come in the background instead of holding its first
            // frame, and for a dialog with parts only once it shows.
            asynchronous: true
            active: dialog.built
            offset: Qt.vector2d(0, 12)
            radius: card.radius
            color: Theme.shadow
        }

        Rectangle {
            id: card

            anchors.fill: parent
            radius: Theme.radiusLg
            color: Theme.surface
            border.color: Theme.border
            border.width: Theme.dark ? 1 : 0
        }

        // The drag handle over the title area; the body and footer lie below it.
        MouseArea {
            property point start

            objectName: "dragHandle"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: titleRow.implicitHeight + 28
            visible: dialog.movable
            cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            onPressed: mouse => start = Qt.point(mouse.x, mouse.y)
            onPositionChanged: mouse => {
                const bounds = dialog.parent
                if (!pressed || !bounds)
                    return
                // The lower bound last: a dialog larger than the window stays at 0.
                dialog.x = Math.max(0, Math.min(bounds.width - dialog.width, dialog.x + mouse.x - start.x))
                dialog.y = Math.max(0, Math.min(bounds.height - dialog.height, dialog.y + mouse.y - start.y))
            }
        }
    }

    // Named parts of this item are read from outside it, so it is built at
    // once rather than deferred.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        spacing: 0
        // The keys of the dialog's fields come here when the fields leave
        // them, and so do the dialog's own when no field has the focus.
        focus: true
        Keys.onReturnPressed: dialog.pressDefault()
        Keys.onEnterPressed: dialog.pressDefault()
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.title
        Accessible.description: dialog.subtitle

        // Built with the dialog's parts.
        Loader {
            id: titleRow

            Layout.fillWidth: true
            Layout.leftMargin: 22
            Layout.topMargin: 22
            Layout.rightMargin: 22
            Layout.bottomMargin: 6
            active: dialog.built

            sourceComponent: RowLayout {
                // qmllint disable unqualified
                // (qmllint 6.4 does not see the document's ids inside a component;
                // the engine does.)

                spacing: 12

                Rectangle {
                    objectName: "iconTile"
                    visible: dialog.iconName !== ""
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: 36
                    implicitHeight: 36
                    radius: 10
                    color: Theme.alpha(dialog.iconTint, 0.12)

                    IconImage {
                        anchors.centerIn: parent
                        source: dialog.iconName !== "" ? Theme.icon(dialog.iconName) : ""
                        // Built closed, like the shadow.
                        asynchronous: true
                        sourceSize.width: 18
                        sourceSize.height: 18
                        color: dialog.iconTint
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 3

                    Text {
                        objectName: "titleText"
                        Layout.fillWidth: true
                        text: dialog.title
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontLg + 1
                        font.bold: true
                        font.family: Theme.fontFamily
                        color: Theme.text
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }

                    Text {
                        objectName: "subtitleText"
                        Layout.fillWidth: true
                        visible: dialog.subtitle !== ""
                        text: dialog.subtitle
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontMd
                        font.family: Theme.fontFamily
                        color: Theme.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        Flickable {
            id: bodyScroll

            // The tallest the body may be: the window less the title row, the
            // footer bar and 100, so a cut body leaves 20 of overlay above and
            // below a centred dialog.
            readonly property real maxHeight: dialog.parent
                ? Math.max(120, dialog.parent.height - titleRow.implicitHeight - footerBar.implicitHeight - 100)
                : 100000
            readonly property bool scrolls: contentHeight > height + 1

            objectName: "bodyScroll"
            Layout.fillWidth: true
            // A dialog with nothing in its body (a question and its buttons)
            // leaves no empty band, not even the body's top margin. The body
            // stays visible, so it notices content that shows later.
            Layout.topMargin: body.implicitHeight > 0 ? 12 : 0
            Layout.preferredHeight: Math.min(body.implicitHeight, maxHeight)
            contentWidth: width
            contentHeight: body.implicitHeight
            clip: scrolls
            interactive: scrolls
            boundsBehavior: Flickable.StopAtBounds

            ScrollBar.vertical: ScrollBar {
                policy: bodyScroll.scrolls ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: body

                x: 22
                width: bodyScroll.width - 44
                spacing: 12
            }
        }

        Rectangle {
            id: footerBar

            Layout.fillWidth: true
            Layout.topMargin: 20
            implicitHeight: footerRow.implicitHeight + 28
            color: Theme.surfaceAlt
            radius: Theme.radiusLg

            // Squares off the bar's upper corners: only the lower ones follow the card.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: Theme.radiusLg
                color: footerBar.color
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 1
                color: Theme.border
            }

            RowLayout {
                id: footerRow

                anchors.right: parent.right
                anchors.rightMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
            }
        }
    }
}

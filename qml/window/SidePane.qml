import QtQuick
import QtQuick.Controls.impl
import Kestrel

// The right-hand side of side-by-side reading: a header choosing which other
// open document shows, linking its scrolling and closing the split, over a
// plain page view of that document. The view lives as long as the window;
// only its document changes. With the link on, every move of the main view
// puts this one at the same fraction of its own document; nothing moves the
// other way.
Rectangle {
    id: pane

    // The open documents other than the current one, in tab order.
    property var candidates: []
    property EditorDocument document: null
    property bool syncScroll: true
    property bool darkPages: false
    // Pixels along the right edge a panel laid over the pane covers.
    property real covered: 0
    // The current document's view, which this one follows.
    property PdfView source: null
    readonly property PdfView view: sideView

    signal chosen(EditorDocument document)
    signal syncToggled()
    signal closeRequested()

    color: Theme.canvas

    Rectangle {
        id: sideHeader

        anchors.left: parent.left
        anchors.right: parent.right
        height: 40
        color: Theme.surface

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.border
        }

        Row {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 6 + pane.covered
            spacing: 6

            IconImage {
                anchors.verticalCenter: parent.verticalCenter
                source: Theme.icon("columns-2")
                sourceSize.width: 16
                sourceSize.height: 16
                color: Theme.textSecondary
            }

            AppComboBox {
                id: sideCombo

                objectName: "sideCombo"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 16 - syncButton.width - closeButton.width - 3 * parent.spacing
                implicitHeight: 30
                model: pane.candidates.map(candidate => candidate.fileName)
                currentIndex: pane.candidates.indexOf(pane.document)
                Accessible.name: qsTr("나란히 볼 문서")
                onActivated: (index) => pane.chosen(pane.candidates[index])
            }

            ToolButton2 {
                id: syncButton

                objectName: "syncScrollButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "link"
                compact: true
                tip: qsTr("함께 스크롤")
                checked: pane.syncScroll
                onClicked: pane.syncToggled()
            }

            IconButton {
                id: closeButton

                objectName: "closeSideButton"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "x"
                size: 28
                tip: qsTr("나란히 보기 닫기")
                onClicked: pane.closeRequested()
            }
        }
    }

    PdfView {
        id: sideView

        objectName: "sideView"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: sideHeader.bottom
        anchors.bottom: parent.bottom
        clip: true
        document: pane.document
        accentColor: Theme.accent
        darkPages: pane.darkPages
        coveredRight: pane.covered
        Accessible.role: Accessible.Pane
        Accessible.name: pane.document ? pane.document.fileName : ""
        Component.onCompleted: zoomMode = 1
    }

    Connections {
        target: pane.source
        enabled: pane.document !== null && pane.syncScroll

        function onViewportChanged() {
            if (pane.source.contentHeight > 0)
                sideView.contentY = pane.source.contentY / pane.source.contentHeight * sideView.contentHeight
        }
    }
}

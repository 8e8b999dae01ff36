import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The bar along the window's bottom: history, page turning and the page
// field, the file's size line, and zoom, fit and the two-page view. It keeps
// no state of its own: every value follows the active tab's view and document.
Rectangle {
    id: bar

    property PdfView view: null
    property EditorDocument doc: null

    // The zoom slider's range, natural logarithms of 10 % and 800 %.
    readonly property real zoomLow: Math.log(0.1)
    readonly property real zoomHigh: Math.log(8)

    implicitHeight: Theme.statusBarHeight
    color: Theme.surface

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.border
    }

    // Number fields keep one width whatever their digits: the interface
    // font has no tabular figures to ask for, so the width is measured.
    TextMetrics {
        id: digits

        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSm
        text: "0000"
    }

    component BarButton: IconButton {
        size: 24
        iconSize: 15
        Layout.alignment: Qt.AlignVCenter
    }

    component BarDivider: Divider {
        vertical: true
        implicitHeight: 14
        Layout.alignment: Qt.AlignVCenter
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 4

        BarButton {
            objectName: "backButton"
            iconName: "arrow-left"
            tip: qsTr("뒤로")
            shortcutText: "Alt+←"
            enabled: bar.view !== null && bar.view.canGoBack
            onClicked: bar.view.goBack()
        }

        BarButton {
            objectName: "forwardButton"
            iconName: "arrow-right"
            tip: qsTr("앞으로")
            shortcutText: "Alt+→"
            enabled: bar.view !== null && bar.view.canGoForward
            onClicked: bar.view.goForward()
        }

        BarDivider {
            Layout.leftMargin: 4
            Layout.rightMargin: 4
        }

        BarButton {
            objectName: "previousPageButton"
            iconName: "chevron-left"
            tip: qsTr("이전 쪽")
            onClicked: if (bar.view) bar.view.previousPage()
        }

        TextField {
            id: pageField

            readonly property bool labeled: bar.doc !== null && bar.doc.labels.hasPageLabels

            function boundText() {
                if (!bar.view)
                    return ""
                // The revision is read so that edits, which may change the
                // labels, bring a fresh one.
                if (labeled && bar.doc.revision >= 0)
                    return bar.doc.labels.pageLabel(bar.view.currentPage)
                return String(bar.view.currentPage + 1)
            }

            objectName: "pageField"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: Math.max(38, digits.advanceWidth + 16, contentWidth + 16)
            implicitHeight: 22
            padding: 0
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSm
            color: Theme.text
            selectByMouse: true
            text: boundText()
            Accessible.name: qsTr("쪽 번호")

            background: Rectangle {
                radius: 6
                color: pageField.activeFocus ? Theme.surface : Theme.surfaceAlt
                border.width: 1
                border.color: pageField.activeFocus ? Theme.accent : Theme.border
            }

            onAccepted: {
                const page = bar.doc ? bar.doc.labels.pageForLabel(text) : -1
                if (page >= 0 && bar.view)
                    bar.view.jumpTo(page)
                text = Qt.binding(boundText)
                if (bar.view)
                    bar.view.forceActiveFocus()
            }
        }

        Text {
            objectName: "pageCount"
            Layout.alignment: Qt.AlignVCenter
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSm
            color: Theme.textSecondary
            text: pageField.labeled
                  ? "(" + (bar.view ? bar.view.currentPage + 1 : 0) + " / " + bar.doc.pageCount + ")"
                  : "/ " + (bar.doc ? bar.doc.pageCount : 0)
        }

        BarButton {
            objectName: "nextPageButton"
            iconName: "chevron-right"
            tip: qsTr("다음 쪽")
            onClicked: if (bar.view) bar.view.nextPage()
        }

        BarDivider {
            Layout.leftMargin: 8
            Layout.rightMargin: 8
        }

        PlainLabel {
            // The link under the pointer, else the file's size and marks.
            readonly property bool showsLink: !!bar.view && bar.view.hoverLink !== ""

            objectName: "infoLine"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            font.pixelSize: Theme.fontSm
            maximumLineCount: 1
            color: showsLink ? Theme.accent : Theme.textTertiary
            text: {
                if (showsLink)
                    return bar.view.hoverLink
                if (!bar.doc)
                    return ""
                let line = App.formatSize(bar.doc.fileSize)
                if (bar.doc.encrypted)
                    line += "  ·  " + qsTr("암호 보호됨")
                if (bar.doc.modified)
                    line += "  ·  " + qsTr("저장하지 않은 변경 사항")
                return line
            }
        }

        BarButton {
            objectName: "zoomOutButton"
            iconName: "zoom-out"
            tip: qsTr("축소")
            onClicked: if (bar.view) bar.view.zoomOut()
        }

        AppSlider {
            objectName: "zoomSlider"
            Layout.preferredWidth: 120
            Layout.alignment: Qt.AlignVCenter
            from: bar.zoomLow
            to: bar.zoomHigh
            value: bar.view ? Math.log(bar.view.zoom) : 0
            focusPolicy: Qt.NoFocus
            Accessible.name: qsTr("확대/축소 배율")
            // Each step of a drag zooms at once, without animation; the
            // view's render queue coalesces the requests the steps make.
            onMoved: {
                if (bar.view)
                    bar.view.zoomTo(Math.exp(value), false)
            }
        }

        BarButton {
            objectName: "zoomInButton"
            iconName: "zoom-in"
            tip: qsTr("확대")
            onClicked: if (bar.view) bar.view.zoomIn()
        }

        Text {
            objectName: "zoomPercent"
            Layout.preferredWidth: 44
            Layout.alignment: Qt.AlignVCenter
            horizontalAlignment: Text.AlignRight
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSm
            font.weight: Font.DemiBold
            color: Theme.text
            text: bar.view ? Math.round(bar.view.zoom * 100) + "%" : ""
        }

        BarDivider {
            Layout.leftMargin: 6
            Layout.rightMargin: 4
        }

        BarButton {
            objectName: "fitWidthButton"
            iconName: "move-horizontal"
            tip: qsTr("너비에 맞추기")
            checked: bar.view !== null && bar.view.zoomMode === 1
            onClicked: if (bar.view) bar.view.zoomMode = 1
        }

        BarButton {
            objectName: "fitPageButton"
            iconName: "expand"
            tip: qsTr("페이지에 맞추기")
            checked: bar.view !== null && bar.view.zoomMode === 2
            onClicked: if (bar.view) bar.view.zoomMode = 2
        }

        BarButton {
            objectName: "twoPageButton"
            iconName: "columns-2"
            tip: qsTr("두 쪽 보기")
            checked: bar.view !== null && bar.view.layoutMode >= 2
            onClicked: if (bar.view) bar.view.layoutMode = bar.view.layoutMode >= 2 ? 0 : 2
        }
    }
}

import QtQuick
import QtQuick.Controls.impl
import Kestrel

// The banner of a page that is a photo or a scan: it offers to read the
// page's text, or a dragged part of it. It rests on a check of the current
// page that runs once the page has settled for 250 ms; the document answers
// on a worker, so paging through a long file never waits for it. Only the
// buttons take presses: elsewhere on the banner they reach the page view.
// The window (`win`) is read by name, as the page does.
// qmllint disable unqualified
Rectangle {
    id: banner

    // The page the banner belongs to (it holds the check's results) and
    // its document.
    property var docPage: null
    property EditorDocument pdf: null
    readonly property PdfView view: docPage ? docPage.view : null
    // (App hands its tools out as a plain object.)
    readonly property bool recognizing: App.tools.recognizing // qmllint disable type

    // Asks the document about the current page; the answer comes back as
    // its recognition's imagePageChecked. A document without pages has no
    // picture page.
    function check() {
        if (!pdf || pdf.pageCount === 0) {
            docPage.imagePage = false
            return
        }
        pdf.recognition.checkImagePage(view.currentPage)
    }

    objectName: "ocrBanner"
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    visible: docPage !== null && docPage.imagePage && !docPage.imageHintClosed && win.mode !== "pages"
             && win.tool !== "ocrarea" && win.tool !== "imgtext"
    width: ocrRow.implicitWidth + 20
    height: 40
    radius: 20
    color: Theme.surfaceRaised
    border.width: 1
    border.color: Theme.border

    SoftShadow {
        anchors.fill: parent
        // Under the banner's own fill.
        z: -1
        radius: banner.radius
        blur: 18
        offset: Qt.vector2d(0, 3)
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.5 : 0.18)
        active: banner.visible
    }

    Row {
        id: ocrRow

        anchors.centerIn: parent
        spacing: 6

        // The icon with a margin of 6 on its left.
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 16 + 6
            height: 16

            IconImage {
                anchors.right: parent.right
                width: 16
                height: 16
                source: Theme.icon("scan-text")
                sourceSize.width: 16
                sourceSize.height: 16
                color: Theme.accent
            }
        }

        Text {
            objectName: "ocrBannerText"
            anchors.verticalCenter: parent.verticalCenter
            // A right margin of 4 beside the row's spacing.
            rightPadding: 4
            text: banner.docPage && banner.docPage.pageHasText ? qsTr("사진·스캔으로 된 쪽입니다")
                                                               : qsTr("이미지로 된 쪽이라 글자를 선택할 수 없습니다")
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSm
            font.weight: Font.DemiBold
            color: Theme.text
        }

        SecondaryButton {
            objectName: "imageTextButton"
            anchors.verticalCenter: parent.verticalCenter
            implicitHeight: 28
            text: qsTr("글자 고치기")
            Accessible.name: text
            onClicked: {
                win.useTool("imgtext")
                win.toast(qsTr("고칠 글자를 드래그해서 감싸 주세요"))
            }
        }

        SecondaryButton {
            objectName: "ocrAreaButton"
            anchors.verticalCenter: parent.verticalCenter
            implicitHeight: 28
            text: qsTr("영역 글자 인식")
            Accessible.name: text
            onClicked: win.useTool("ocrarea")
        }

        PrimaryButton {
            objectName: "ocrPageButton"
            anchors.verticalCenter: parent.verticalCenter
            implicitHeight: 28
            text: banner.recognizing ? qsTr("인식 중…") : qsTr("이 쪽 글자 읽기")
            enabled: !banner.recognizing
            Accessible.name: text
            onClicked: win.recognizeArea(banner.pdf, banner.view.currentPage, Qt.rect(0, 0, 0, 0))
        }

        IconButton {
            objectName: "ocrBannerClose"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "x"
            size: 26
            tip: qsTr("닫기")
            onClicked: banner.docPage.imageHintClosed = true
        }
    }

    // Runs once 250 ms after the page becomes the active one; a change of
    // page or of the document's pages counts the 250 ms anew, active or not.
    Timer {
        id: imageCheck

        objectName: "imageCheck"
        interval: 250
        running: banner.docPage !== null && banner.docPage.active
        onTriggered: banner.check()
    }

    Connections {
        target: banner.view

        function onCurrentPageChanged() {
            imageCheck.restart()
        }
    }

    Connections {
        target: banner.pdf

        function onPagesChanged() {
            imageCheck.restart()
        }
    }

    Connections {
        target: banner.pdf ? banner.pdf.recognition : null

        // An answer for a page no longer current is dropped: the page change
        // has asked again already.
        function onImagePageChecked(page, hasText, imagePage) {
            if (!banner.view || page !== banner.view.currentPage)
                return
            banner.docPage.pageHasText = hasText
            banner.docPage.imagePage = imagePage
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Kestrel

// The banners floating at the top centre of a document page, over the page
// view: each a slot of one column, one below the other, so a banner that
// does not show takes no room and the next moves up. The first slot says
// whether the document's signatures still hold; a click on it opens the
// signature list; the next one offers to read a picture page's text. The
// window (`win`) is read by name, as the page does.
// qmllint disable unqualified
Item {
    id: banners

    // The page the banners belong to, and its document.
    property Item docPage
    property PdfDocument pdf: null

    // Read again at every change of the document and whenever a
    // verification finishes (the epoch).
    property var sigs: pdf && pdf.isPdf && pdf.revision >= 0 && pdf.signatureEpoch >= 0 ? pdf.signatures() : []
    readonly property var signedSigs: sigs.filter(s => s.signed === true)
    // Any verdict still coming: the banner says so rather than guess.
    readonly property bool sigsChecking: signedSigs.some(s => s.checking === true)
    // Good only when every signature is intact, covers the whole file and
    // has a trusted certificate: a self-signed one could be anyone's.
    readonly property bool sigsOk: signedSigs.length > 0 && !sigsChecking
                                   && signedSigs.every(s => s.intact === true && s.changedAfter !== true
                                                       && s.trusted === true)

    objectName: "pageBanners"
    anchors.fill: parent
    z: 5
    visible: win.mode !== "pages"

    Column {
        id: stack

        objectName: "bannerStack"
        anchors.top: parent.top
        anchors.topMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10

        Rectangle {
            id: sigBanner

            readonly property color tintColor: banners.sigsOk ? Theme.success : Theme.warning
            readonly property real tintAlpha: Theme.dark ? 0.22 : (banners.sigsOk ? 0.12 : 0.14)

            objectName: "sigBanner"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: banners.signedSigs.length > 0
            width: bannerRow.implicitWidth + 28
            height: 34
            radius: 17
            // Opaque, so it reads over white pages in the dark theme too.
            color: banners.sigsChecking ? Theme.surfaceRaised
                                        : Qt.tint(Theme.surfaceRaised, Theme.alpha(tintColor, tintAlpha))
            border.width: 1
            border.color: banners.sigsChecking ? Theme.border
                        : banners.sigsOk ? Theme.alpha(Theme.success, 0.45) : Theme.alpha(Theme.warning, 0.5)
            Accessible.role: Accessible.Button
            Accessible.name: bannerText.text
            Accessible.onPressAction: sigBanner.openList()

            function openList() {
                win.leftPanelOpen = true
                win.leftPanel = "signatures"
            }

            Row {
                id: bannerRow

                anchors.centerIn: parent
                spacing: 8

                IconImage {
                    objectName: "sigBannerIcon"
                    readonly property string iconName: banners.sigsChecking ? "clock"
                                                       : banners.sigsOk ? "badge-check" : "circle-alert"

                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    source: Theme.icon(iconName)
                    sourceSize.width: 16
                    sourceSize.height: 16
                    color: banners.sigsChecking ? Theme.textSecondary
                         : banners.sigsOk ? Theme.success : Theme.warning
                }

                Text {
                    id: bannerText

                    objectName: "sigBannerText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: banners.sigsChecking ? qsTr("서명을 확인하는 중…")
                        : banners.sigsOk ? qsTr("디지털 서명 %n개 · 서명 후 바뀐 내용 없음", "", banners.signedSigs.length)
                        : qsTr("서명 후 문서가 바뀌었거나 확인할 수 없는 서명이 있습니다")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSm
                    font.weight: Font.DemiBold
                    color: Theme.text
                }
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                cursorShape: Qt.PointingHandCursor
                onClicked: sigBanner.openList()
            }
        }

        // While the picture-text tool is on: what to do next, and the way out.
        Rectangle {
            id: editBanner

            objectName: "imageTextBanner"
            anchors.horizontalCenter: parent.horizontalCenter
            // (The page is handed in as a plain item.)
            visible: banners.docPage !== null && banners.docPage.active && win.tool === "imgtext" // qmllint disable type
            width: editRow.implicitWidth + 20
            height: 40
            radius: 20
            color: Theme.accentFill

            SoftShadow {
                anchors.fill: parent
                z: -1
                radius: editBanner.radius
                blur: 18
                offset: Qt.vector2d(0, 3)
                color: Qt.rgba(0, 0, 0, 0.25)
                active: editBanner.visible
            }

            Row {
                id: editRow

                anchors.centerIn: parent
                spacing: 8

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
                        color: "white"
                    }
                }

                Text {
                    objectName: "imageTextBannerText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: App.tools.recognizing ? qsTr("글자를 읽는 중입니다…") // qmllint disable type
                                                : qsTr("글자 고치기 중 · 고칠 글자를 드래그하세요")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSm
                    font.weight: Font.DemiBold
                    color: "white"
                }

                AbstractButton {
                    id: doneBtn

                    objectName: "doneBtn"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: contentItem.implicitWidth + 20
                    implicitHeight: 28
                    hoverEnabled: true
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.Button
                    text: qsTr("끝내기 (Esc)")
                    Accessible.name: text
                    onClicked: win.tool = "select" // qmllint disable unqualified

                    background: Rectangle {
                        radius: 14
                        color: Qt.rgba(1, 1, 1, doneBtn.hovered ? 0.28 : 0.18)
                    }

                    contentItem: Text {
                        objectName: "doneText"
                        text: doneBtn.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSm
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
            }
        }

        PictureBanner {
            docPage: banners.docPage
            pdf: banners.pdf
        }
    }
}

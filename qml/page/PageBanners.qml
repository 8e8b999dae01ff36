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
    property EditorDocument pdf: null

    // Read again at every change of the document and whenever a
    // verification finishes (the epoch).
    property var sigs: pdf && pdf.isPdf && pdf.revision >= 0 && pdf.signing.signatureEpoch >= 0
                       ? pdf.signing.signatures() : []
    // What the banner says of them, and in which form: "none", "checking",
    // "good" (intact, over the whole file, trusted) or "doubt".
    readonly property var summary: pdf ? pdf.signing.signatureSummary(sigs) : ({state: "none", text: ""})
    readonly property bool sigsChecking: summary.state === "checking"
    readonly property bool sigsOk: summary.state === "good"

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
            visible: banners.summary.state !== "none"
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
                    // A long list of doubts is cut short on a narrow page; the
                    // banner's name keeps all of it.
                    width: Math.min(implicitWidth, banners.width - 80)
                    text: banners.summary.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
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

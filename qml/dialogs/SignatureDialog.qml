import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Dialogs
import QtQuick.Layouts
import Kestrel

// Makes a picture to put on a page: a signature drawn on the pad, a name
// typed in one of four faces, a photo or scan of a signature or seal (its
// paper made transparent), or a name seal drawn by the program. The picture
// goes straight into a spot the caller gave, or the view's placing tool
// takes it; the last three placed are kept for the sign toolbar, the erase
// bar and the seal-on-every-page dialog.
AppDialog {
    id: dialog

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    // 0 draw, 1 type, 2 image, 3 seal.
    property int tab: 0
    property color ink: "#16181D"
    // Newest first, at most three; kept in a file of their own, not in the
    // settings.
    property var saved: App.savedPictures()
    // The image file chosen on the image tab, as a URL.
    property string imageUrl: ""
    // The image tab's picture as it will be placed: the file itself, or with
    // the switch on its paper made transparent (a data URL).
    readonly property string shownImage: imageUrl === "" ? ""
                                         : clearSwitch.checked ? App.clearBackground(imageUrl) : imageUrl
    // Where the picture goes at once ({page, rect, placed}); null lets the
    // user pick the place on the page.
    property var target: null
    // Both become true for good the first time their tab shows: the seal
    // font list and the typing faces are costly to load, so a dialog that
    // never shows them never loads them.
    property bool sealShown: false
    property bool typeShown: false
    property string fontName: "Segoe Script"
    // 0 round (personal), 1 square (corporate); not stored.
    property int sealStyle: 0
    // The seal font box's entries: the seal's own default (""), then, once
    // the seal tab has shown, the installed Hangul families.
    property var sealFamilies: [""]
    readonly property string sealFamily: sealFamilies[Math.max(0, sealFontBox.currentIndex)] || ""
    readonly property bool canPlace: tab === 0 ? !pad.empty
                                   : tab === 1 ? nameField.text.trim() !== ""
                                   : tab === 2 ? imageUrl !== ""
                                   : sealNameField.text !== ""

    readonly property var typingFamilies: ["Segoe Script", "Gungsuh", "Batang", "Malgun Gothic"]
    readonly property var inks: ["#16181D", "#1E3A8A", "#3D5AFE", "#B91C1C"]
    readonly property var familyLabels: ({
        "Batang": qsTr("바탕"),
        "BatangChe": qsTr("바탕체"),
        "Gungsuh": qsTr("궁서"),
        "GungsuhChe": qsTr("궁서체"),
        "Malgun Gothic": qsTr("맑은 고딕"),
        "Gulim": qsTr("굴림"),
        "GulimChe": qsTr("굴림체"),
        "Dotum": qsTr("돋움"),
        "DotumChe": qsTr("돋움체"),
        "NanumMyeongjo": qsTr("나눔명조"),
        "NanumGothic": qsTr("나눔고딕")
    })

    title: qsTr("서명과 도장")
    subtitle: target ? qsTr("만든 서명이나 도장이 지운 자리에 바로 들어갑니다. 다음에도 쓸 수 있게 저장됩니다.")
                     : qsTr("만든 뒤 페이지에서 넣을 곳을 클릭하세요. 서명과 도장은 다음에도 쓸 수 있게 저장됩니다.")
    iconName: "signature"
    dialogWidth: 600
    defaultButton: placeButton

    function openTab(i) {
        target = null
        tab = i
        open()
    }

    function openFor(i, spot) {
        target = spot
        tab = i
        open()
    }

    function remember(url) { saved = App.rememberPicture(url) }
    function forget(url) { saved = App.forgetPicture(url) }

    // The picture is saved before it is placed, whatever the placing gives.
    function place(url, label) {
        close()
        remember(url)
        const spot = target
        target = null
        if (spot) {
            if (win.view.placeImageIn(url, label, spot.page, spot.rect) && typeof spot.placed === "function")
                spot.placed()
            return
        }
        win.setMode("sign")
        win.view.setPlacementImage(url, label)
    }

    function placeCurrent() {
        if (!canPlace)
            return
        if (tab === 0) {
            place(pad.toDataUrl(), qsTr("서명"))
        } else if (tab === 1) {
            App.setSetting("signName", nameField.text)
            place(App.typedSignature(nameField.text, fontName, ink), qsTr("서명"))
        } else if (tab === 2) {
            place(shownImage, qsTr("서명"))
        } else {
            App.setSetting("sealName", sealNameField.text)
            // A new seal, not the preview: each one has its own wear.
            place(App.makeSeal(sealNameField.text, sealStyle, sealFamily), qsTr("도장"))
        }
    }

    function familyLabel(family) {
        if (family === "")
            return qsTr("기본 글꼴")
        return familyLabels[family] !== undefined ? familyLabels[family] : family
    }

    // The stored seal font, or the default entry when it is not installed.
    function restoreSealFont() {
        const index = Math.max(0, sealFamilies.indexOf(String(App.setting("sealFont", ""))))
        sealFontBox.choice = index
        sealFontBox.showChoice()
    }

    onTabChanged: {
        if (tab === 1)
            typeShown = true
        if (tab === 3)
            sealShown = true
    }
    onSealShownChanged: {
        if (sealShown)
            sealFamilies = ["", ...App.sealFontFamilies()]
    }
    // The box has put itself on its first row by then.
    onSealFamiliesChanged: Qt.callLater(restoreSealFont) // qmllint disable type

    readonly property FileChooser imageChooser: FileChooser {
        drawn: win.saveAsDialog.drawn
        window: win
        title: qsTr("서명·도장 이미지 선택")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("이미지 (*.png *.jpg *.jpeg *.bmp *.webp)")]
        onAccepted: dialog.imageUrl = String(selectedFile)
    }

    RowLayout {
        objectName: "tabBar"
        spacing: 4

        Repeater {
            model: [qsTr("그리기"), qsTr("입력"), qsTr("이미지"), qsTr("도장")]

            delegate: AbstractButton {
                id: tabButton

                required property int index
                required property string modelData
                readonly property bool selected: dialog.tab === index

                objectName: "tab" + index
                implicitWidth: 90
                implicitHeight: 32
                hoverEnabled: true
                text: modelData
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                Accessible.selected: selected
                onClicked: dialog.tab = index

                background: Rectangle {
                    radius: 8
                    color: tabButton.selected ? Theme.accentSoft : tabButton.hovered ? Theme.hover : "transparent"
                }

                contentItem: Text {
                    text: tabButton.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.fontMd
                    font.family: Theme.fontFamily
                    font.weight: tabButton.selected ? Font.Bold : Font.Medium
                    color: tabButton.selected ? Theme.accent : Theme.textSecondary
                }
            }
        }
    }

    StackLayout {
        objectName: "tabArea"
        Layout.fillWidth: true
        Layout.preferredHeight: 220
        currentIndex: dialog.tab

        // ---- Draw
        Rectangle {
            objectName: "drawPanel"
            radius: 12
            color: "white"
            border.color: Theme.border

            Text {
                anchors.centerIn: parent
                visible: pad.empty
                text: qsTr("여기에 서명하세요")
                textFormat: Text.PlainText
                color: "#9CA3AF"
                font.pixelSize: Theme.fontLg
                font.family: Theme.fontFamily
            }

            // Where to sign; left out of the picture.
            Rectangle {
                x: 40
                width: parent.width - 80
                height: 1
                y: parent.height - 56 - height
                color: "#D1D5DB"
            }

            SignaturePad {
                id: pad

                objectName: "signaturePad"
                anchors.fill: parent
                ink: dialog.ink
                Accessible.role: Accessible.Canvas
                Accessible.name: qsTr("서명 그리는 곳")

                HoverHandler {
                    cursorShape: Qt.CrossCursor
                }
            }

            IconButton {
                objectName: "clearPad"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                iconName: "eraser"
                tip: qsTr("지우기")
                Accessible.name: tip
                onClicked: pad.clear()
            }
        }

        // ---- Type
        ColumnLayout {
            spacing: 10

            AppTextField {
                id: nameField

                objectName: "signNameField"
                Layout.fillWidth: true
                placeholderText: qsTr("이름")
                Accessible.name: qsTr("이름")
                text: String(App.setting("signName", App.userName))
                onTextEdited: App.setSetting("signName", text)
            }

            GridLayout {
                Layout.fillWidth: true
                columns: 2
                rowSpacing: 8
                columnSpacing: 8

                Repeater {
                    model: dialog.typingFamilies

                    delegate: AbstractButton {
                        id: faceButton

                        required property int index
                        required property string modelData
                        readonly property bool chosen: dialog.fontName === modelData

                        objectName: "face" + index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 64
                        text: nameField.text !== "" ? nameField.text : qsTr("서명")
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData
                        Accessible.checked: chosen
                        onClicked: dialog.fontName = modelData

                        background: Rectangle {
                            radius: 10
                            color: "white"
                            border.width: faceButton.chosen ? 2 : 1
                            border.color: faceButton.chosen ? Theme.accent : Theme.border
                        }

                        contentItem: Text {
                            objectName: "faceText"
                            leftPadding: 10
                            rightPadding: 10
                            text: faceButton.text
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            font.pixelSize: 30
                            font.family: dialog.typeShown ? App.signatureFamily(faceButton.modelData) : Theme.fontFamily
                            font.italic: faceButton.modelData === "Segoe Script"
                            color: dialog.ink
                        }
                    }
                }
            }

            Item { Layout.fillHeight: true }
        }

        // ---- Image
        Rectangle {
            objectName: "imagePanel"
            radius: 12
            color: Theme.surfaceAlt
            border.color: Theme.border

            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width - 40
                visible: dialog.imageUrl === ""
                spacing: 10

                IconImage {
                    Layout.alignment: Qt.AlignHCenter
                    source: Theme.icon("image")
                    sourceSize.width: 28
                    sourceSize.height: 28
                    color: Theme.textTertiary
                }

                SecondaryButton {
                    objectName: "chooseImage"
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("서명·도장 이미지 선택…")
                    onClicked: dialog.imageChooser.open()
                }

                Text {
                    Layout.fillWidth: true
                    text: qsTr("종이에 찍은 도장을 사진 찍거나 스캔한 것도 됩니다. 흰 바탕은 저절로 투명해집니다.")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.fontSm
                    font.family: Theme.fontFamily
                    color: Theme.textTertiary
                }
            }

            // Shows the transparent parts; its squares exist only while a
            // picture is shown.
            Item {
                id: checkerboard

                readonly property int columns: Math.ceil(width / 12)
                readonly property int rows: Math.ceil(height / 12)

                objectName: "checkerboard"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                visible: dialog.imageUrl !== ""

                Grid {
                    columns: checkerboard.columns

                    Repeater {
                        model: checkerboard.visible ? checkerboard.columns * checkerboard.rows : 0

                        delegate: Rectangle {
                            required property int index

                            width: 12
                            height: 12
                            color: (index % checkerboard.columns + Math.floor(index / checkerboard.columns)) % 2 === 1
                                   ? "#FFFFFF" : "#E5E7EB"
                        }
                    }
                }
            }

            Image {
                objectName: "shownImage"
                anchors.fill: parent
                anchors.margins: 16
                anchors.bottomMargin: 44
                visible: dialog.imageUrl !== ""
                source: dialog.shownImage
                fillMode: Image.PreserveAspectFit
                smooth: true
                asynchronous: true
            }

            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 8
                visible: dialog.imageUrl !== ""

                AppSwitch {
                    id: clearSwitch

                    objectName: "clearBackgroundSwitch"
                    text: qsTr("흰 바탕 투명하게 (도장·서명 사진)")
                    Accessible.name: text
                    checked: App.setting("stampClearBackground", true)
                    onToggled: App.setSetting("stampClearBackground", checked)
                }

                Item { Layout.fillWidth: true }

                SecondaryButton {
                    objectName: "otherImage"
                    text: qsTr("다른 이미지…")
                    onClicked: dialog.imageChooser.open()
                }
            }
        }

        // ---- Seal
        RowLayout {
            spacing: 20

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 10

                AppTextField {
                    id: sealNameField

                    objectName: "sealNameField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("이름 또는 회사명")
                    Accessible.name: qsTr("도장 이름")
                    text: String(App.setting("sealName", App.setting("signName", App.userName)))
                    onTextEdited: App.setSetting("sealName", text)
                }

                RowLayout {
                    spacing: 6

                    SecondaryButton {
                        objectName: "roundSeal"
                        text: qsTr("원형 (개인)")
                        flat: dialog.sealStyle !== 0
                        Accessible.checked: dialog.sealStyle === 0
                        onClicked: dialog.sealStyle = 0
                    }

                    SecondaryButton {
                        objectName: "squareSeal"
                        text: qsTr("사각 (법인)")
                        flat: dialog.sealStyle !== 1
                        Accessible.checked: dialog.sealStyle === 1
                        onClicked: dialog.sealStyle = 1
                    }
                }

                AppComboBox {
                    id: sealFontBox

                    objectName: "sealFontBox"
                    Layout.fillWidth: true
                    implicitHeight: 32
                    model: dialog.sealFamilies.map(family => dialog.familyLabel(family))
                    itemFonts: dialog.sealFamilies
                    font.family: dialog.sealFamily !== "" ? dialog.sealFamily : Theme.fontFamily
                    Accessible.name: qsTr("도장 글꼴")
                    onActivated: index => {
                        choice = index
                        App.setSetting("sealFont", dialog.sealFamilies[index] || "")
                    }
                }

                Text {
                    Layout.fillWidth: true
                    text: qsTr("이 컴퓨터에 설치된 한글 글꼴은 모두 고를 수 있습니다. 새로 설치한 글꼴은 프로그램을 다시 켜면 나타납니다. 공식 인감 대신 쓸 수는 없습니다.")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.fontSm
                    font.family: Theme.fontFamily
                    color: Theme.textTertiary
                }
            }

            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 180
                implicitHeight: 180
                radius: 12
                color: "white"
                border.color: Theme.border

                Image {
                    objectName: "sealPreview"
                    anchors.fill: parent
                    anchors.margins: 18
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    source: dialog.sealShown
                            ? App.makeSeal(sealNameField.text, dialog.sealStyle, dialog.sealFamily) : ""
                    Accessible.role: Accessible.Graphic
                    Accessible.name: qsTr("도장 미리 보기")
                }
            }
        }
    }

    RowLayout {
        objectName: "inkRow"
        Layout.fillWidth: true
        visible: dialog.tab === 0 || dialog.tab === 1
        spacing: 12

        SectionLabel {
            text: qsTr("잉크")
        }

        ColorSwatchRow {
            objectName: "inkSwatches"
            Layout.fillWidth: true
            colors: dialog.inks
            current: dialog.ink
            onPicked: c => dialog.ink = c
        }
    }

    footer: [
        SecondaryButton {
            objectName: "signatureCancel"
            text: qsTr("취소")
            onClicked: dialog.close()
        },
        PrimaryButton {
            id: placeButton

            objectName: "signaturePlace"
            text: dialog.target ? qsTr("지운 자리에 넣기") : qsTr("넣을 위치 고르기")
            Accessible.name: text
            enabled: dialog.canPlace
            onClicked: dialog.placeCurrent()
        }
    ]
}

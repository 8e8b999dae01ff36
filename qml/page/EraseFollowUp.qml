import QtQml
import QtQuick
import QtQuick.Layouts
import Kestrel

// Over the spot the erase tool just cleared: a frame around it and a small
// bar beside it with what usually goes there next, the mark "(인)" typed in
// the size of the text that was there. It holds no state of its own: it
// follows the page's erase record, which its buttons advance or end. A seal
// or signature goes in through a menu: one saved before, or one made in the
// signature dialog, which places it into the spot. A child
// of the page view, which it fills, so view and overlay coordinates agree.
Item {
    id: eraseNext

    // Sets the window's tool (`win`) by name, as the rest of the page does.
    // qmllint disable unqualified

    // The document page that keeps the record (untyped: the page holds
    // this overlay), and its view.
    property var docPage: null
    property PdfView view: null

    readonly property var record: docPage ? docPage.erased : null
    // The spot in view coordinates; re-read when the view scrolls or zooms.
    readonly property rect vr: record && view ? (view.contentX, view.contentY, view.zoom,
                                                 view.pageRectToView(record.page, record.rect))
                                              : Qt.rect(0, 0, 0, 0)
    // Set once the bar has opened the "(인)" input, until another input
    // opens: only that input, written into the spot, completes the step.
    property bool textPending: false

    // The pictures placed last, newest first; none before the signature
    // dialog is built.
    readonly property var savedPictures: win.signatureDialog ? win.signatureDialog.saved : []

    // A saved picture fitted into the spot; a failure is the view's to tell.
    function placeSaved(url) {
        const e = record
        if (!e || !view)
            return
        if (view.placeImageIn(url, qsTr("도장"), e.page, e.rect))
            docPage.eraseStep("stampDone")
    }

    // e is kept: the input may outlive the record it was opened for.
    function addText() {
        const e = record
        if (!e || !view)
            return
        win.tool = "addtext"
        textPending = false
        view.beginTextAt(e.page, e.rect, qsTr("(인)"), e.fontSize, e.color)
        textPending = true
    }

    objectName: "eraseNext"
    anchors.fill: parent
    z: 41
    // Hidden while an annotation is selected: the bar would cover its handles.
    visible: record !== null && docPage.active === true && view !== null && view.selectedAnnot.id === undefined

    Connections {
        target: eraseNext.view

        // Any other input (a note, a field, a new text box) is not the
        // bar's: what it writes leaves the offer.
        function onTextInputRequested() {
            eraseNext.textPending = false
        }

        function onTextWritten(pageNo, rect) {
            const e = eraseNext.record
            if (!eraseNext.textPending || !e || e.page !== pageNo)
                return
            eraseNext.textPending = false
            // Moved out of the spot before it was put in, it is just text.
            if (rect.x < e.rect.x + e.rect.width && e.rect.x < rect.x + rect.width
                    && rect.y < e.rect.y + e.rect.height && e.rect.y < rect.y + rect.height)
                eraseNext.docPage.eraseStep("textDone")
        }
    }

    Rectangle {
        objectName: "eraseNextFrame"
        x: eraseNext.vr.x - 2
        y: eraseNext.vr.y - 2
        width: eraseNext.vr.width + 4
        height: eraseNext.vr.height + 4
        radius: 3
        color: "transparent"
        border.width: 1
        border.color: Theme.alpha(Theme.accent, 0.6)
    }

    SoftShadow {
        x: eraseBar.x
        y: eraseBar.y
        width: eraseBar.width
        height: eraseBar.height
        radius: eraseBar.radius
        blur: 18
        offset: Qt.vector2d(0, 3)
        color: Qt.rgba(0, 0, 0, 0.22)
    }

    Rectangle {
        id: eraseBar

        // The top of the bar when it sits under the spot.
        readonly property real below: eraseNext.vr.y + eraseNext.vr.height + 8

        objectName: "eraseNextBar"
        width: eraseRow.implicitWidth + 12
        height: 42
        radius: 12
        color: Theme.surfaceRaised
        border.width: 1
        border.color: Theme.border
        // Centred on the spot, kept 6 pixels inside the part of the view no
        // panel covers; the left limit wins in a view too narrow for the bar.
        x: Math.max(6, Math.min(eraseNext.width - (eraseNext.view ? eraseNext.view.coveredRight : 0) - width - 6,
                                eraseNext.vr.x + eraseNext.vr.width / 2 - width / 2))
        y: below + height + 6 < eraseNext.height ? below : Math.max(6, eraseNext.vr.y - height - 8)

        // A press between the buttons stays with the bar, not the page.
        MouseArea {
            anchors.fill: parent
        }

        RowLayout {
            id: eraseRow

            anchors.centerIn: parent
            spacing: 2

            ToolButton2 {
                objectName: "eraseAddText"
                visible: eraseNext.record !== null && !eraseNext.record.textDone
                iconName: "type"
                text: qsTr("(인) 글자 넣기")
                tip: qsTr("지운 자리에 글자를 씁니다. 원래 글자 크기에 맞춰집니다.")
                onClicked: eraseNext.addText()
            }

            ToolButton2 {
                id: eraseStampBtn

                objectName: "eraseAddStamp"
                visible: eraseNext.record !== null && !eraseNext.record.stampDone
                iconName: "stamp"
                text: qsTr("도장 넣기")
                tip: qsTr("지운 자리에 도장이나 서명을 넣습니다. 넣은 뒤 위쪽 동그라미로 돌릴 수 있습니다.")
                onClicked: eraseStampMenu.popup(eraseStampBtn, 0, eraseStampBtn.height + 4)
            }

            IconButton {
                objectName: "eraseNextClose"
                iconName: "x"
                tip: qsTr("닫기")
                onClicked: eraseNext.docPage.erased = null
            }
        }
    }

    AppMenu {
        id: eraseStampMenu

        objectName: "eraseStampMenu"

        // Put in place by index: a menu appends what a repeater makes
        // after the entries declared below.
        Instantiator {
            model: eraseNext.savedPictures
            onObjectAdded: (index, object) => eraseStampMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => eraseStampMenu.removeItem(object)

            AppMenuItem {
                required property string modelData
                required property int index

                iconName: "clock"
                text: qsTr("저장한 서명·도장 %1").arg(index + 1)
                onTriggered: eraseNext.placeSaved(modelData)
            }
        }

        AppMenuItem {
            objectName: "eraseStampImage"
            iconName: "image"
            text: qsTr("도장 사진·스캔 불러오기…")
            onTriggered: eraseNext.docPage.stampErased(2)
        }

        AppMenuItem {
            objectName: "eraseStampMake"
            iconName: "stamp"
            text: qsTr("도장 만들기…")
            onTriggered: eraseNext.docPage.stampErased(3)
        }

        AppMenuItem {
            objectName: "eraseStampDraw"
            iconName: "signature"
            text: qsTr("서명 그리기…")
            onTriggered: eraseNext.docPage.stampErased(0)
        }
    }
}

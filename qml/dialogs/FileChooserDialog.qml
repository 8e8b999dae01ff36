import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Layouts
import Kestrel

// The program's own file chooser, drawn where the platform offers no
// desktop dialog (ChooserSupport.desktopDialogs). One serves all the
// window's choosers: ask() shows it for a FileChooser, which then gets the
// files chosen or the cancel. The name and location fields take a name or
// a path, relative or absolute: a folder is gone to, a file chosen. Enter
// accepts, Escape cancels; in the list the arrows move, Enter opens,
// Backspace goes to the folder above, as Alt+Up does from anywhere.
AppDialog {
    id: dialog

    // The FileChooser being answered, and what it asked for.
    property var request: null
    property int mode: ChooserSupport.OpenFile
    property string defaultSuffix
    property var filters: []
    // The folder shown.
    property string folder
    // The file name to save under, given back after a typed folder.
    property string savedName
    // Why the text typed last chose nothing.
    property string message
    // The folder left for the one above, marked once that is listed.
    property string markName
    property var placeRows: []
    readonly property bool saving: mode === ChooserSupport.SaveFile
    readonly property bool many: mode === ChooserSupport.OpenFiles
    readonly property FolderModel folderModel: FolderModel {
        onListed: dialog.listed()
    }
    // The parts, once made.
    property AppTextField nameField: null
    property AppTextField locationField: null
    property ListView fileList: null
    property AppComboBox filterBox: null

    // A good share of the window, however large.
    readonly property real listHeight: parent ? Math.max(160, Math.round(parent.height * 0.82) - 300) : 360

    dialogWidth: parent ? Math.max(360, Math.min(parent.width - 48, Math.max(680, Math.round(parent.width * 0.72))))
                        : 720

    function ask(chooser, start, name) {
        if (request && request !== chooser)
            cancelRequest()
        build()
        request = chooser
        title = chooser.title
        mode = chooser.fileMode
        defaultSuffix = chooser.defaultSuffix
        filters = chooser.nameFilters
        placeRows = ChooserSupport.places()
        savedName = name
        filterBox.currentIndex = 0
        folderModel.nameFilters = ChooserSupport.patternsOf(filters.length > 0 ? filters[0] : "")
        goTo(start, "")
        nameField.text = name
        open()
        nameField.forceActiveFocus()
        // The name without its suffix, ready to be typed over.
        const dot = name.lastIndexOf(".")
        nameField.select(0, dot > 0 ? dot : name.length)
    }

    // Closes without an answer to the chooser (it closed itself).
    function dismiss() {
        request = null
        close()
    }

    function cancelRequest() {
        const asked = request
        request = null
        if (asked)
            asked.finishRejected()
    }

    function finish(files) {
        const asked = request
        request = null
        close()
        if (asked)
            asked.finish(files)
    }

    function goTo(path, mark) {
        message = ""
        markName = mark
        folder = path
        locationField.text = path
        fileList.currentIndex = -1
        if (folderModel.folder === path)
            folderModel.refresh()
        else
            folderModel.folder = path
    }

    function goUp() {
        const up = ChooserSupport.parentOf(folder)
        if (up !== "")
            goTo(up, ChooserSupport.fileNameOf(folder))
    }

    function listed() {
        const row = markName !== "" ? folderModel.rowOf(markName) : -1
        fileList.currentIndex = row
        if (row >= 0) {
            folderModel.choose(row)
            fileList.positionViewAtIndex(row, ListView.Contain)
        }
    }

    // Text typed into the name or location field, or the name field's
    // text when the accept button is pressed.
    function typed(text) {
        if (text.trim() === "") {
            openChosen()
            return
        }
        // Names taken from the list are those files, whatever blanks or
        // quotes they hold; only text typed is read as names and paths. The
        // choice is of the folder listed, not of one still being read.
        const chosen = folderModel.chosenFiles()
        if (chosen.length > 0 && !folderModel.loading && text === folderModel.chosenText()
                && (!saving || chosen.length === 1)) {
            finish(chosen)
            return
        }
        const outcome = ChooserSupport.resolve(text, folder, mode, defaultSuffix)
        if (outcome.kind === "folder") {
            goTo(outcome.folder, "")
            nameField.text = saving ? savedName : ""
        } else if (outcome.kind === "files") {
            finish(outcome.files)
        } else if (outcome.kind === "error") {
            message = outcome.message
        }
    }

    // Enter or a double click on a row: a folder is gone into, a file
    // taken with the others chosen.
    function activate(row) {
        const sub = folderModel.folderAt(row)
        if (sub !== "")
            goTo(sub, "")
        else if (row >= 0)
            typed(nameField.text)
    }

    // The accept button with no name typed: a folder chosen is gone into,
    // files chosen are opened.
    function openChosen() {
        const sub = folderModel.folderAt(fileList.currentIndex)
        if (sub !== "") {
            goTo(sub, "")
            return
        }
        const files = folderModel.chosenFiles()
        if (files.length > 0 && !saving)
            finish(files)
    }

    function chooseRow(row, toggle, extend) {
        fileList.currentIndex = row
        folderModel.choose(row, many && toggle, many && extend)
        const text = folderModel.chosenText()
        if (text !== "") {
            nameField.text = text
            if (saving)
                savedName = text
        }
    }

    // The row a moving key leads to from row.
    function stepped(row, key) {
        const last = folderModel.count - 1
        const page = Math.max(1, Math.floor(fileList.height / 32) - 1)
        switch (key) {
        case Qt.Key_Up: return Math.max(0, row - 1)
        case Qt.Key_Down: return Math.min(last, row + 1)
        case Qt.Key_PageUp: return Math.max(0, row - page)
        case Qt.Key_PageDown: return Math.min(last, row + page)
        case Qt.Key_Home: return 0
        default: return last
        }
    }

    objectName: "fileChooserDialog"
    onClosed: cancelRequest()

    parts: Component {
        DialogParts {
            // qmllint disable unqualified
            // (qmllint 6.4 does not see the document's ids inside a component;
            // the engine does.)

            ColumnLayout {
                objectName: "chooserBody"
                Layout.fillWidth: true
                spacing: 10
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Up && (event.modifiers & Qt.AltModifier)) {
                        dialog.goUp()
                        event.accepted = true
                    } else if (event.key === Qt.Key_L && (event.modifiers & Qt.ControlModifier)) {
                        locationField.forceActiveFocus()
                        locationField.selectAll()
                        event.accepted = true
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    IconButton {
                        objectName: "upButton"
                        iconName: "chevron-up"
                        tip: qsTr("상위 폴더")
                        shortcutText: "Alt+↑"
                        enabled: dialog.folder !== "/"
                        onClicked: dialog.goUp()
                    }

                    AppTextField {
                        id: location

                        objectName: "locationField"
                        Layout.fillWidth: true
                        iconName: "folder-open"
                        Accessible.name: qsTr("위치")
                        onAccepted: dialog.typed(text)
                        Component.onCompleted: dialog.locationField = location
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    ColumnLayout {
                        objectName: "places"
                        // Its rows fill it; it stays as wide as this.
                        Layout.fillWidth: false
                        Layout.preferredWidth: 150
                        Layout.alignment: Qt.AlignTop
                        spacing: 2

                        Repeater {
                            model: dialog.placeRows

                            delegate: AbstractButton {
                                id: place

                                required property var modelData

                                objectName: "place"
                                Layout.fillWidth: true
                                implicitHeight: 32
                                text: modelData.name
                                focusPolicy: Qt.TabFocus
                                hoverEnabled: true
                                checked: dialog.folder === modelData.path
                                Accessible.role: Accessible.Button
                                Accessible.name: text
                                onClicked: dialog.goTo(modelData.path, "")

                                background: Rectangle {
                                    radius: Theme.radiusSm
                                    color: place.checked ? Theme.accentSoft : place.hovered ? Theme.hover : "transparent"
                                    border.width: place.visualFocus ? 1.5 : 0
                                    border.color: Theme.accent
                                }

                                contentItem: RowLayout {
                                    spacing: 8

                                    IconImage {
                                        Layout.leftMargin: 8
                                        source: Theme.icon(place.modelData.icon)
                                        sourceSize.width: 16
                                        sourceSize.height: 16
                                        color: place.checked ? Theme.accent : Theme.textSecondary
                                    }

                                    PlainLabel {
                                        Layout.fillWidth: true
                                        text: place.text
                                        color: place.checked ? Theme.accent : Theme.text
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: dialog.listHeight
                        radius: 9
                        color: Theme.surface
                        border.width: list.activeFocus ? 1.5 : 1
                        border.color: list.activeFocus ? Theme.accent : Theme.border

                        RowLayout {
                            id: header

                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.leftMargin: 40
                            anchors.rightMargin: 16
                            height: 30
                            spacing: 10

                            SectionLabel {
                                Layout.fillWidth: true
                                text: qsTr("이름")
                            }

                            SectionLabel {
                                Layout.preferredWidth: 80
                                horizontalAlignment: Text.AlignRight
                                text: qsTr("크기")
                            }

                            SectionLabel {
                                Layout.preferredWidth: 150
                                text: qsTr("수정한 날짜")
                            }
                        }

                        ListView {
                            id: list

                            objectName: "fileList"
                            anchors.fill: parent
                            anchors.topMargin: header.height
                            anchors.margins: 6
                            clip: true
                            activeFocusOnTab: true
                            boundsBehavior: Flickable.StopAtBounds
                            currentIndex: -1
                            highlightFollowsCurrentItem: false
                            model: dialog.folderModel
                            Accessible.role: Accessible.List
                            Accessible.name: qsTr("파일 목록")
                            Component.onCompleted: dialog.fileList = list

                            ScrollBar.vertical: ScrollBar {}

                            delegate: FileChooserRow {
                                width: ListView.view.width
                                current: ListView.isCurrentItem && list.activeFocus
                                onClicked: (row, modifiers) => {
                                    list.forceActiveFocus()
                                    dialog.chooseRow(row, modifiers & Qt.ControlModifier, modifiers & Qt.ShiftModifier)
                                }
                                onDoubleClicked: row => dialog.activate(row)
                            }

                            Keys.onPressed: event => {
                                const key = event.key
                                if (key === Qt.Key_Return || key === Qt.Key_Enter) {
                                    dialog.activate(currentIndex)
                                } else if (key === Qt.Key_Backspace) {
                                    dialog.goUp()
                                } else if (key === Qt.Key_A && (event.modifiers & Qt.ControlModifier) && dialog.many) {
                                    dialog.folderModel.chooseAll()
                                    dialog.nameField.text = dialog.folderModel.chosenText()
                                } else if ([Qt.Key_Up, Qt.Key_Down, Qt.Key_PageUp, Qt.Key_PageDown, Qt.Key_Home,
                                            Qt.Key_End].includes(key) && count > 0
                                           && !(event.modifiers & Qt.AltModifier)) {
                                    const row = currentIndex < 0 ? 0 : dialog.stepped(currentIndex, key)
                                    dialog.chooseRow(row, false, event.modifiers & Qt.ShiftModifier)
                                    positionViewAtIndex(row, ListView.Contain)
                                } else {
                                    return
                                }
                                event.accepted = true
                            }
                        }

                        PlainLabel {
                            objectName: "listState"
                            anchors.centerIn: parent
                            visible: text !== ""
                            color: Theme.textTertiary
                            text: dialog.folderModel.loading ? qsTr("불러오는 중…")
                                  : dialog.folderModel.unreadable ? qsTr("이 폴더를 열 수 없습니다.")
                                  : dialog.folderModel.count === 0 ? qsTr("맞는 파일이 없습니다.")
                                  : ""
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    PlainLabel {
                        Layout.preferredWidth: 150
                        text: qsTr("파일 이름")
                        color: Theme.textSecondary
                    }

                    AppTextField {
                        id: name

                        objectName: "nameField"
                        Layout.fillWidth: true
                        Accessible.name: qsTr("파일 이름")
                        placeholderText: qsTr("이름이나 경로를 입력하세요")
                        onAccepted: dialog.typed(text)
                        onTextEdited: dialog.message = ""
                        Keys.onDownPressed: {
                            list.forceActiveFocus()
                            if (list.currentIndex < 0 && list.count > 0)
                                dialog.chooseRow(0, false, false)
                        }
                        Component.onCompleted: dialog.nameField = name
                    }

                    AppComboBox {
                        id: filter

                        objectName: "filterBox"
                        Layout.preferredWidth: 220
                        model: dialog.filters
                        Accessible.name: qsTr("파일 형식")
                        onActivated: index => dialog.folderModel.nameFilters = ChooserSupport.patternsOf(dialog.filters[index])
                        Component.onCompleted: dialog.filterBox = filter
                    }
                }

                PlainLabel {
                    objectName: "messageText"
                    Layout.fillWidth: true
                    visible: dialog.message !== ""
                    text: dialog.message
                    color: Theme.danger
                    wrapMode: Text.Wrap
                }
            }

            footer: [
                SecondaryButton {
                    objectName: "cancelButton"
                    text: qsTr("취소")
                    onClicked: dialog.close()
                },
                PrimaryButton {
                    objectName: "acceptButton"
                    text: dialog.saving ? qsTr("저장") : qsTr("열기")
                    enabled: name.text.trim() !== "" || dialog.folderModel.selectedCount > 0
                    onClicked: dialog.typed(name.text)
                }
            ]
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Layouts
import Kestrel

// The strip under the title bar: the nine task modes on the left, the
// document actions that stay the same in every mode on the right. It holds
// no state: everything shown is bound to the window and its document.
Rectangle {
    id: bar

    // The bar reads the window it is placed in (`win`, `openDialog`) by
    // name, as the window's other parts do.
    // qmllint disable unqualified

    // Modes flagged pdf need a document read from a PDF file.
    readonly property var modes: [
        { key: "view", label: qsTr("보기"), icon: "book-open" },
        { key: "comment", label: qsTr("주석"), icon: "message-square", pdf: true },
        { key: "edit", label: qsTr("편집"), icon: "file-pen-line", pdf: true },
        { key: "pages", label: qsTr("페이지"), icon: "layout-grid", pdf: true },
        { key: "forms", label: qsTr("양식"), icon: "text-cursor-input", pdf: true },
        { key: "sign", label: qsTr("서명"), icon: "signature", pdf: true },
        { key: "protect", label: qsTr("보호"), icon: "lock", pdf: true },
        { key: "convert", label: qsTr("변환"), icon: "file-output" },
        { key: "tools", label: qsTr("도구"), icon: "wand-sparkles" }
    ]
    readonly property string filePath: win.doc ? win.doc.filePath : ""

    // The modes give way so that the actions always fit, down to the
    // window's minimum width: first their padding tightens, then they show
    // their icons alone and their labels as tool tips.
    readonly property real labelsWidth: {
        // Read here so that the sum follows the font.
        const font = labelMetrics.font
        let sum = 0
        for (const m of modes)
            sum += labelMetrics.advanceWidth(m.label)
        return font.pixelSize > 0 ? sum : 0
    }
    // What the modes may take: the row less its margins, the actions, the
    // gaps between the row's items and a little air before the actions.
    readonly property real roomForModes: width - content.anchors.leftMargin - content.anchors.rightMargin
                                         - actions.implicitWidth - (modes.length + 1) * content.spacing - 8
    readonly property bool iconOnly: labelsWidth + modes.length * (2 * 6 + 16 + 7) > roomForModes
    readonly property int modePadding: iconOnly ? 9
                                     : labelsWidth + modes.length * (2 * 12 + 16 + 7) > roomForModes ? 6 : 12

    implicitHeight: Theme.modeBarHeight
    color: Theme.surface

    FontMetrics {
        id: labelMetrics

        // The widest form, as an active label is drawn.
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontMd
        font.weight: Font.Bold
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.border
    }

    RowLayout {
        id: content

        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 10
        spacing: 2

        Repeater {
            model: bar.modes

            delegate: AbstractButton {
                id: modeButton

                required property var modelData
                readonly property bool active: win.mode === modelData.key

                objectName: "mode_" + modelData.key
                Layout.fillHeight: true
                enabled: !modelData.pdf || (win.doc !== null && win.doc.isPdf)
                leftPadding: bar.modePadding
                rightPadding: bar.modePadding
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                onClicked: win.setMode(modelData.key)

                background: Item {
                    Rectangle {
                        anchors.fill: parent
                        anchors.topMargin: 5
                        anchors.bottomMargin: 5
                        radius: 8
                        color: modeButton.hovered && !modeButton.active ? Theme.hover : "transparent"
                    }

                    Rectangle {
                        objectName: "underline"
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        height: 2.5
                        radius: 1.25
                        color: Theme.accent
                        width: modeButton.active ? modeButton.width - 18 : 0

                        Behavior on width {
                            NumberAnimation { duration: Theme.normal; easing.type: Easing.OutCubic }
                        }
                    }
                }

                contentItem: Row {
                    spacing: 7

                    IconImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        sourceSize.width: 16
                        sourceSize.height: 16
                        source: Theme.icon(modeButton.modelData.icon)
                        color: !modeButton.enabled ? Theme.textTertiary
                             : modeButton.active ? Theme.accent
                             : Theme.textSecondary
                    }

                    Text {
                        objectName: "label"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !bar.iconOnly
                        text: modeButton.modelData.label
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontMd
                        font.weight: modeButton.active ? Font.Bold : Font.Medium
                        color: !modeButton.enabled ? Theme.textTertiary
                             : modeButton.active ? Theme.text
                             : Theme.textSecondary
                    }
                }

                ButtonToolTip {
                    objectName: "tipLoader"
                    button: modeButton
                    active: bar.iconOnly && modeButton.hovered
                    shown: modeButton.hovered
                    text: modeButton.modelData.label
                }
            }
        }

        Item {
            Layout.fillWidth: true
        }

        // The document actions, measured as one group so the modes know
        // what is left for them.
        RowLayout {
            id: actions

            Layout.fillHeight: true
            spacing: content.spacing

            IconButton {
                objectName: "undoButton"
                iconName: "undo-2"
                enabled: win.doc !== null && win.doc.canUndo
                tip: win.doc && win.doc.canUndo && win.doc.undoLabel !== ""
                     ? qsTr("실행 취소: ") + win.doc.undoLabel : qsTr("실행 취소")
                shortcutText: "Ctrl+Z"
                onClicked: win.undo()
            }

            IconButton {
                objectName: "redoButton"
                iconName: "redo-2"
                enabled: win.doc !== null && win.doc.canRedo
                tip: qsTr("다시 실행")
                // The redo key of X11 desktops.
                shortcutText: "Ctrl+Shift+Z"
                onClicked: win.redo()
            }

            Divider {
                vertical: true
                Layout.leftMargin: 6
                Layout.rightMargin: 6
            }

            IconButton {
                objectName: "printButton"
                iconName: "printer"
                tip: qsTr("인쇄")
                shortcutText: "Ctrl+P"
                onClicked: win.printDoc()
            }

            IconButton {
                objectName: "findButton"
                iconName: "search"
                tip: qsTr("찾기")
                shortcutText: "Ctrl+F"
                onClicked: {
                    win.leftPanelOpen = true
                    win.leftPanel = "search"
                    sidePanel.focusSearch()
                }
            }

            // The assistant's pill: filled while its panel is open.
            AbstractButton {
                id: aiPill

                objectName: "aiPill"
                Layout.leftMargin: 4
                implicitHeight: 32
                implicitWidth: aiPillRow.implicitWidth + 20
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("AI 도우미 · 요약, 질문, 번역")
                onClicked: win.aiOpen = !win.aiOpen

                background: Rectangle {
                    radius: 16
                    border.width: 1
                    color: win.aiOpen ? Theme.accentSoft : aiPill.hovered ? Theme.hover : "transparent"
                    border.color: win.aiOpen ? Theme.alpha(Theme.accent, 0.4) : Theme.border
                }

                // The row is measured from outside, so it is built at once.

                // qmllint disable deferred-property-id

                contentItem: Item {
                    Row {
                        id: aiPillRow

                        anchors.centerIn: parent
                        spacing: 5

                        IconImage {
                            anchors.verticalCenter: parent.verticalCenter
                            source: Theme.icon("sparkles")
                            sourceSize.width: 15
                            sourceSize.height: 15
                            color: "#7C3AED"
                        }

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "AI"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontMd
                            font.weight: Font.DemiBold
                            color: Theme.text
                        }
                    }
                }

                AppToolTip {
                    visible: aiPill.hovered
                    text: qsTr("AI 도우미 · 요약, 질문, 번역")
                    shortcut: "Ctrl+J"
                }
            }

            PrimaryButton {
                id: saveButton

                objectName: "saveButton"
                Layout.leftMargin: 6
                implicitHeight: 30
                leftPadding: 14
                rightPadding: 14
                iconName: "save"
                text: qsTr("저장")
                enabled: win.doc !== null && (win.doc.modified || !win.doc.isPdf)
                onClicked: win.save()

                AppToolTip {
                    visible: saveButton.hovered
                    text: qsTr("저장")
                    shortcut: "Ctrl+S"
                }
            }

            IconButton {
                id: moreButton

                objectName: "moreButton"
                iconName: "ellipsis"
                tip: qsTr("더 보기")
                onClicked: fileMenu.popup(moreButton, 0, moreButton.height + 4)

                AppMenu {
                    id: fileMenu

                    objectName: "fileMenu"

                    entries: Component {
                        MenuEntries {
                            AppMenuItem {
                                text: qsTr("열기…")
                                iconName: "folder-open"
                                shortcutText: "Ctrl+O"
                                onTriggered: openDialog.open()
                            }

                            AppMenuItem {
                                text: qsTr("다른 이름으로 저장…")
                                iconName: "file-down"
                                shortcutText: "Ctrl+Shift+S"
                                onTriggered: win.saveAs()
                            }

                            AppMenuItem {
                                objectName: "compressItem"
                                text: qsTr("압축하여 저장…")
                                iconName: "archive"
                                onTriggered: win.need(saveOptionsDialogLoader).openCompress()
                            }

                            AppMenuItem {
                                objectName: "protectItem"
                                text: qsTr("암호로 보호…")
                                iconName: "lock"
                                onTriggered: win.need(saveOptionsDialogLoader).openEncrypt()
                            }

                            AppMenuSeparator {}

                            AppMenuItem {
                                objectName: "showInFolderItem"
                                text: qsTr("폴더에서 보기")
                                iconName: "external-link"
                                enabled: bar.filePath !== ""
                                onTriggered: App.showInFolder(bar.filePath)
                            }

                            AppMenuItem {
                                objectName: "copyPathItem"
                                text: qsTr("경로 복사")
                                iconName: "clipboard"
                                enabled: bar.filePath !== ""
                                onTriggered: {
                                    App.copyText(bar.filePath)
                                    win.toast(qsTr("경로를 복사했습니다"))
                                }
                            }

                            AppMenuItem {
                                objectName: "propertiesItem"
                                text: qsTr("문서 속성")
                                iconName: "info"
                                onTriggered: win.need(metadataDialogLoader).open()
                            }

                            AppMenuSeparator {}

                            AppMenuItem {
                                text: qsTr("닫기")
                                iconName: "x"
                                shortcutText: "Ctrl+W"
                                onTriggered: win.closeCurrent()
                            }

                            AppMenuSeparator {}

                            AppMenuItem {
                                objectName: "aboutItem"
                                text: qsTr("Kestrel 정보")
                                iconName: "info"
                                onTriggered: win.showAbout()
                            }
                        }
                    }
                }
            }
        }
    }
}

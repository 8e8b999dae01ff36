import QtQuick
import QtQuick.Layouts
import Kestrel

// The key card: the keys the window and the page bind, in four groups. It
// only shows them; actions and key names are in the language of the moment,
// each translation short enough for its row.
AppDialog {
    id: dialog

    // Group names, actions and key names are translated (the keys mostly
    // as printed on the keyboard, the mouse wheel by its name). Redo is
    // named by Ctrl+Shift+Z and Ctrl+Y, which the window binds on every
    // platform.
    readonly property var groups: [
        { name: qsTr("파일"), items: [
            [qsTr("Ctrl+O"), qsTr("열기")],
            [qsTr("Ctrl+N"), qsTr("새 빈 문서")],
            [qsTr("Ctrl+S"), qsTr("저장")],
            [qsTr("Ctrl+Shift+S"), qsTr("다른 이름으로 저장")],
            [qsTr("Ctrl+P"), qsTr("인쇄")],
            [qsTr("Ctrl+W"), qsTr("탭 닫기")],
            [qsTr("Ctrl+Tab"), qsTr("다음 탭")],
            [qsTr("Ctrl+Q"), qsTr("끝내기")]
        ] },
        { name: qsTr("보기"), items: [
            [qsTr("Ctrl+K"), qsTr("명령 팔레트")],
            [qsTr("Ctrl+F"), qsTr("찾기")],
            [qsTr("Ctrl+G"), qsTr("쪽으로 이동")],
            [qsTr("Alt+← / →"), qsTr("뒤로 · 앞으로 (이동 기록)")],
            [qsTr("Ctrl + 휠"), qsTr("확대/축소")],
            [qsTr("Ctrl+0 / 9 / 1"), qsTr("너비 · 쪽 맞춤 · 100%")],
            [qsTr("F5"), qsTr("발표 모드")],
            [qsTr("F11"), qsTr("전체 화면")],
            [qsTr("Ctrl+B"), qsTr("사이드 패널")],
            [qsTr("Ctrl+D"), qsTr("즐겨찾기 추가·해제")],
            [qsTr("Ctrl+Shift+D"), qsTr("야간 모드")],
            [qsTr("Ctrl+Shift+A"), qsTr("자동 스크롤")],
            [qsTr("Home / End"), qsTr("문서 처음 · 끝")]
        ] },
        { name: qsTr("도구"), items: [
            [qsTr("V"), qsTr("선택")],
            [qsTr("H"), qsTr("이동(손)")],
            [qsTr("T"), qsTr("텍스트 편집")],
            [qsTr("U"), qsTr("형광펜")],
            [qsTr("P"), qsTr("펜")],
            [qsTr("N"), qsTr("메모")],
            [qsTr("R"), qsTr("사각형")],
            [qsTr("Esc"), qsTr("선택 해제 · 도구 끄기")],
            [qsTr("Delete"), qsTr("선택한 주석 삭제")]
        ] },
        { name: qsTr("편집"), items: [
            [qsTr("Ctrl+Z"), qsTr("실행 취소")],
            [qsTr("Ctrl+Shift+Z"), qsTr("다시 실행")],
            [qsTr("Ctrl+Y"), qsTr("다시 실행")],
            [qsTr("Ctrl+C"), qsTr("복사")],
            [qsTr("Ctrl+A"), qsTr("쪽 전체 선택")],
            [qsTr("Ctrl+R"), qsTr("쪽 회전")],
            [qsTr("Ctrl+Enter"), qsTr("문단 편집 적용")],
            [qsTr("Ctrl+H"), qsTr("찾아 바꾸기")],
            [qsTr("[ / ]"), qsTr("선택한 서명·도장 1° 돌리기 (Shift: 15°)")]
        ] }
    ]

    title: qsTr("단축키")
    iconName: "keyboard"
    dialogWidth: 640

    GridLayout {
        objectName: "keyGrid"
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 28
        rowSpacing: 16

        Repeater {
            model: dialog.groups

            ColumnLayout {
                id: group

                required property var modelData

                objectName: "keyGroup"
                Layout.fillWidth: true
                // Both columns equally wide, whatever their texts.
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 6

                SectionLabel {
                    text: group.modelData.name
                }

                Repeater {
                    model: group.modelData.items

                    RowLayout {
                        id: pair

                        required property var modelData

                        objectName: "keyRow"
                        Layout.fillWidth: true
                        spacing: 8

                        Text {
                            objectName: "keyAction"
                            Layout.fillWidth: true
                            text: pair.modelData[1]
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.fontMd
                            font.family: Theme.fontFamily
                            color: Theme.text
                        }

                        Rectangle {
                            objectName: "keyCap"
                            Layout.preferredWidth: capText.implicitWidth + 12
                            Layout.preferredHeight: 22
                            radius: 6
                            color: Theme.surfaceAlt
                            border.color: Theme.border

                            Text {
                                id: capText

                                objectName: "keyText"
                                anchors.centerIn: parent
                                text: pair.modelData[0]
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontSm
                                font.weight: Font.DemiBold
                                font.family: Theme.fontFamily
                                color: Theme.textSecondary
                            }
                        }
                    }
                }
            }
        }
    }

    defaultButton: closeButton
    footer: [
        PrimaryButton {
            id: closeButton

            objectName: "closeButton"
            text: qsTr("닫기")
            onClicked: dialog.close()
        }
    ]
}

import QtQuick
import QtQuick.Layouts
import Kestrel

// The key card: the keys the window and the page bind, in four groups. It
// only shows them; the key texts stay as written in every language.
AppDialog {
    id: dialog

    // Group names and actions are translated, keys never. Redo is named by
    // Ctrl+Shift+Z and Ctrl+Y, which the window binds on every platform.
    readonly property var groups: [
        { name: qsTr("파일"), items: [
            ["Ctrl+O", qsTr("열기")],
            ["Ctrl+N", qsTr("새 빈 문서")],
            ["Ctrl+S", qsTr("저장")],
            ["Ctrl+Shift+S", qsTr("다른 이름으로 저장")],
            ["Ctrl+P", qsTr("인쇄")],
            ["Ctrl+W", qsTr("탭 닫기")],
            ["Ctrl+Tab", qsTr("다음 탭")],
            ["Ctrl+Q", qsTr("끝내기")]
        ] },
        { name: qsTr("보기"), items: [
            ["Ctrl+K", qsTr("명령 팔레트")],
            ["Ctrl+F", qsTr("찾기")],
            ["Ctrl+G", qsTr("쪽으로 이동")],
            ["Alt+← / →", qsTr("뒤로 · 앞으로 (이동 기록)")],
            ["Ctrl + 휠", qsTr("확대/축소")],
            ["Ctrl+0 / 9 / 1", qsTr("너비 · 쪽 맞춤 · 100%")],
            ["F5", qsTr("발표 모드")],
            ["F11", qsTr("전체 화면")],
            ["Ctrl+B", qsTr("사이드 패널")],
            ["Ctrl+D", qsTr("즐겨찾기 추가·해제")],
            ["Ctrl+Shift+D", qsTr("야간 모드")],
            ["Ctrl+Shift+A", qsTr("자동 스크롤")],
            ["Home / End", qsTr("문서 처음 · 끝")]
        ] },
        { name: qsTr("도구"), items: [
            ["V", qsTr("선택")],
            ["H", qsTr("이동(손)")],
            ["U", qsTr("형광펜")],
            ["P", qsTr("펜")],
            ["N", qsTr("메모")],
            ["R", qsTr("사각형")],
            ["Esc", qsTr("선택 해제 · 도구 끄기")],
            ["Delete", qsTr("선택한 주석 삭제")]
        ] },
        { name: qsTr("편집"), items: [
            ["Ctrl+Z", qsTr("실행 취소")],
            ["Ctrl+Shift+Z", qsTr("다시 실행")],
            ["Ctrl+Y", qsTr("다시 실행")],
            ["Ctrl+C", qsTr("복사")],
            ["Ctrl+A", qsTr("쪽 전체 선택")],
            ["Ctrl+R", qsTr("쪽 회전")],
            ["[ / ]", qsTr("선택한 서명·도장 1° 돌리기 (Shift: 15°)")]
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

    footer: [
        PrimaryButton {
            objectName: "closeButton"
            text: qsTr("닫기")
            onClicked: dialog.close()
        }
    ]
}

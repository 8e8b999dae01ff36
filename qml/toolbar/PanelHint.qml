import QtQuick
import Kestrel

// The panel's last line in tool and typing mode: how the tool is used, or
// what the panel does to the text being typed.
Text {
    id: hint

    required property var panel

    readonly property string hintText: {
        if (panel.styling)
            return qsTr("여기서 고른 크기와 색이 쓰고 있는 글자에 바로 반영됩니다. 다 쓰면 글 상자 아래 안내대로 넣고, Esc를 누르면 취소됩니다.")
        switch (panel.toolKey) {
        case "highlight": case "underline": case "strikeout": case "squiggly":
            return qsTr("표시할 글자를 드래그하세요. 두 번 클릭하면 단어 단위로 선택됩니다.")
        case "ink": return qsTr("페이지에 자유롭게 그리세요. 잠시 멈추면 한 묶음으로 저장됩니다.")
        case "square": case "circle": return qsTr("드래그해서 크기를 정하세요. 클릭만 하면 기본 크기로 들어갑니다.")
        case "line": case "arrow": return qsTr("시작점에서 끝점까지 드래그하세요.")
        case "freetext": return qsTr("상자를 드래그하거나 클릭한 뒤 내용을 입력하세요.")
        case "addtext":
            return qsTr("글자를 넣을 곳을 클릭하세요. 페이지 내용으로 들어가 어디서나 똑같이 보입니다. 넣은 글자를 다시 클릭하면 내용·크기·색을 고칠 수 있습니다.")
        case "edittext": return qsTr("고칠 글자를 클릭하세요. 고치는 동안 여기서 글자 크기와 색도 바꿀 수 있습니다.")
        case "note": return qsTr("메모를 붙일 곳을 클릭하세요.")
        case "cloud": return qsTr("드래그해서 구름 모양 테두리의 사각형을 그리세요. 검토 의견을 표시할 때 씁니다.")
        case "area":
            return qsTr("꼭짓점을 차례로 클릭하세요. 두 번 클릭하거나 Enter를 누르면 면적이 표시됩니다. Backspace는 마지막 점을 지우고 Esc는 취소합니다.")
        case "perimeter": return qsTr("점을 차례로 클릭하세요. 두 번 클릭하거나 Enter를 누르면 전체 길이가 표시됩니다.")
        default: return ""
        }
    }

    objectName: "propertiesHint"
    visible: !panel.hasAnnot && hintText !== ""
    topPadding: 6
    text: hintText
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    lineHeight: 1.35
    font.pixelSize: Theme.fontSm
    font.family: Theme.fontFamily
    color: Theme.textTertiary
}

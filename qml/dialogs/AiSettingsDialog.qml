import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// The choice of the service that answers in the assistant: a cloud service
// with the user's own key, a model server on this PC, or any server that
// speaks the OpenAI interface. Every setting lives in Ai; the dialog keeps
// only what is typed until it is stored.
AppDialog {
    id: dlg

    // The dialog reads the window it is placed in (`win`) by name, as the
    // window's other parts do.
    // qmllint disable unqualified

    readonly property var providerList: Ai.providers()
    // The card selected here; Save makes it the service in use.
    property string sel: Ai.provider
    readonly property var cur: {
        for (const record of providerList) {
            if (record.id === sel)
                return record
        }
        return ({})
    }
    property var models: []
    property string message: ""
    property bool messageOk: false
    // What each local server reported while the dialog existed.
    property var localModels: ({})
    property bool pickPending: false
    property bool verifyAfterSave: false
    // Until a provider is saved, the first local server found running is
    // selected, unless the user picked a card first.
    property bool adoptLocal: false
    readonly property bool showsAddress: cur.local === true || sel === "custom"
    // Read again at every settings change of Ai (hasKey itself notifies nothing).
    readonly property bool keyStored: Ai.revision >= 0 && Ai.hasKey(sel)

    // A key is written only when something was typed; false when it could
    // not be stored, after saying why.
    function storeTypedKey() {
        if (keyField.text.trim() === "")
            return true
        if (Ai.setApiKey(sel, keyField.text))
            return true
        messageOk = false
        message = qsTr("키를 저장하지 못했습니다: %1").arg(Ai.keyError())
        return false
    }

    function refresh() {
        keyField.text = ""
        modelField.text = Ai.modelFor(sel)
        baseField.text = Ai.baseUrl(sel)
        models = localModels[sel] || []
        message = ""
    }

    function save() {
        if (!storeTypedKey())
            return false
        Ai.setModelFor(sel, modelField.text)
        if (showsAddress)
            Ai.setBaseUrl(sel, baseField.text)
        Ai.provider = sel
        if (cur.needsKey === true && Ai.hasKey(sel)) {
            verifyAfterSave = true
            Ai.testConnection(sel)
        }
        return true
    }

    title: qsTr("AI 설정")
    subtitle: qsTr("쓸 AI 서비스를 고르세요. 클라우드 서비스는 본인의 API 키로 연결되고, 키는 이 PC에 암호화해 저장합니다.")
    iconName: "sparkles"
    dialogWidth: 580
    defaultButton: saveButton

    onOpened: {
        adoptLocal = !Ai.providerStored()
        sel = Ai.provider
        refresh()
        Ai.detectLocal()
    }
    onSelChanged: refresh()

    Connections {
        target: Ai

        function onModelsFetched(provider, list, error) {
            if (provider !== dlg.sel)
                return
            dlg.models = list
            dlg.messageOk = error === ""
            dlg.message = error !== "" ? error : qsTr("모델 %n개를 불러왔습니다", "", list.length)
            if (list.length > 0 && modelField.text === "")
                modelField.text = Ai.bestModel(provider, list)
            if (dlg.pickPending && list.length > 0)
                modelMenu.popup(pickBtn, 0, pickBtn.height + 4)
            dlg.pickPending = false
        }

        function onTestResult(provider, ok, msg) {
            if (provider !== dlg.sel)
                return
            dlg.messageOk = ok
            dlg.message = msg
            if (ok)
                modelField.text = Ai.modelFor(provider)
            if (dlg.verifyAfterSave) {
                dlg.verifyAfterSave = false
                win.toast(ok ? qsTr("%1 연결됨 · %2").arg(Ai.providerName(provider)).arg(Ai.modelFor(provider)) : msg)
            }
        }

        function onLocalFound(provider, list) {
            const found = Object.assign({}, dlg.localModels)
            found[provider] = list
            dlg.localModels = found
            if (dlg.adoptLocal) {
                dlg.adoptLocal = false
                dlg.sel = provider
            }
            if (provider === dlg.sel) {
                dlg.models = list
                if (modelField.text === "")
                    modelField.text = list[0]
            }
        }
    }

    GridLayout {
        objectName: "aiProviderCards"
        Layout.fillWidth: true
        columns: 3
        columnSpacing: 8
        rowSpacing: 8

        Repeater {
            model: dlg.providerList

            delegate: AbstractButton {
                id: card

                required property var modelData
                readonly property bool selected: dlg.sel === modelData.id
                readonly property bool running: dlg.localModels[modelData.id] !== undefined
                readonly property bool keySaved: Ai.revision >= 0 && Ai.hasKey(modelData.id)
                readonly property string status: modelData.local
                                                 ? (running ? qsTr("● 실행 중 · 내 PC") : qsTr("내 PC에서 처리"))
                                                 : modelData.needsKey
                                                   ? (keySaved ? qsTr("● 키 저장됨") : qsTr("API 키 필요"))
                                                   : qsTr("직접 주소 입력")

                objectName: "aiProvider_" + modelData.id
                Layout.fillWidth: true
                implicitHeight: 54
                hoverEnabled: true
                Accessible.name: modelData.name + ", " + status
                onClicked: {
                    dlg.adoptLocal = false
                    dlg.sel = modelData.id
                }

                background: Rectangle {
                    radius: 10
                    color: card.selected ? Theme.accentSofter : card.hovered ? Theme.hover : Theme.surface
                    border.width: card.selected ? 1.5 : 1
                    border.color: card.selected ? Theme.accent : Theme.border
                }

                contentItem: ColumnLayout {
                    spacing: 2

                    Text {
                        Layout.fillWidth: true
                        Layout.leftMargin: 10
                        text: card.modelData.name
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSm + 1
                        font.weight: Font.DemiBold
                        font.family: Theme.fontFamily
                        color: Theme.text
                        elide: Text.ElideRight
                    }

                    Text {
                        objectName: "aiProviderStatus"
                        Layout.fillWidth: true
                        Layout.leftMargin: 10
                        text: card.status
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.family: Theme.fontFamily
                        color: (card.modelData.local && card.running) || (card.modelData.needsKey && card.keySaved)
                               ? Theme.success : Theme.textTertiary
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }

    GridLayout {
        Layout.fillWidth: true
        Layout.topMargin: 4
        columns: 2
        columnSpacing: 10
        rowSpacing: 8

        Text {
            visible: dlg.cur.needsKey === true
            text: qsTr("API 키")
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }

        RowLayout {
            visible: dlg.cur.needsKey === true
            Layout.fillWidth: true

            AppTextField {
                id: keyField

                objectName: "aiKeyField"
                Layout.fillWidth: true
                echoMode: TextInput.Password
                placeholderText: dlg.keyStored ? qsTr("저장됨 · 바꾸려면 새 키를 붙여 넣으세요") : qsTr("키를 붙여 넣으세요")
                Accessible.name: qsTr("API 키")
            }

            SecondaryButton {
                objectName: "aiKeyPage"
                text: qsTr("키 발급")
                onClicked: Qt.openUrlExternally(dlg.cur.keyUrl)
            }

            SecondaryButton {
                objectName: "aiClearKey"
                visible: dlg.keyStored
                text: qsTr("지우기")
                onClicked: Ai.setApiKey(dlg.sel, "")
            }
        }

        Text {
            text: qsTr("모델")
            // Beside the field, over the hint below it.
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: modelField.implicitHeight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }

        // The hint goes under the model row, in the fields' column: in the
        // labels' column its unwrapped width widened that column and left the
        // fields no room.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            RowLayout {
                Layout.fillWidth: true

                AppTextField {
                    id: modelField

                    objectName: "aiModelField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("모델 이름")
                    Accessible.name: qsTr("모델")
                }

                SecondaryButton {
                    id: pickBtn

                    objectName: "aiPickButton"
                    text: qsTr("목록에서 고르기")
                    onClicked: {
                        if (!dlg.storeTypedKey())
                            return
                        if (dlg.showsAddress)
                            Ai.setBaseUrl(dlg.sel, baseField.text)
                        dlg.message = qsTr("모델 목록을 불러오는 중…")
                        dlg.messageOk = true
                        dlg.pickPending = true
                        Ai.fetchModels(dlg.sel)
                    }

                    AppMenu {
                        id: modelMenu

                        objectName: "aiModelMenu"

                        Repeater {
                            model: dlg.models

                            delegate: AppMenuItem {
                                required property string modelData

                                text: modelData
                                onTriggered: modelField.text = modelData
                            }
                        }
                    }
                }
            }

            Text {
                objectName: "aiModelHint"
                visible: dlg.cur.needsKey === true
                Layout.fillWidth: true
                text: qsTr("기본은 빠르고 요금이 싼 모델입니다(요약·질문에 충분). 더 어려운 문서는 목록에서 상위 모델을 고르세요.")
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontXs
                font.family: Theme.fontFamily
                color: Theme.textTertiary
            }
        }

        Text {
            visible: baseField.visible
            text: qsTr("서버 주소")
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }

        AppTextField {
            id: baseField

            objectName: "aiBaseField"
            visible: dlg.showsAddress
            Layout.fillWidth: true
            Accessible.name: qsTr("서버 주소")
        }
    }

    RowLayout {
        Layout.fillWidth: true

        SecondaryButton {
            objectName: "aiTestButton"
            text: qsTr("연결 확인")
            iconName: "plug"
            onClicked: {
                if (!dlg.storeTypedKey())
                    return
                if (dlg.showsAddress)
                    Ai.setBaseUrl(dlg.sel, baseField.text)
                if (modelField.text.trim() !== "")
                    Ai.setModelFor(dlg.sel, modelField.text)
                dlg.message = qsTr("확인하는 중…")
                dlg.messageOk = true
                Ai.testConnection(dlg.sel)
            }
        }

        Text {
            objectName: "aiMessage"
            Layout.fillWidth: true
            text: dlg.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: dlg.messageOk ? Theme.success : Theme.danger
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.border
    }

    AppSwitch {
        objectName: "aiMaskSwitch"
        Layout.fillWidth: true
        text: qsTr("클라우드로 보낼 때 개인정보(주민번호·전화·계좌 등) 가리기")
        checked: Ai.maskPersonal
        onToggled: Ai.maskPersonal = checked
    }

    Text {
        objectName: "aiPrivacyNote"
        Layout.fillWidth: true
        text: dlg.cur.local === true
              ? qsTr("내 PC에서 실행되는 모델이라 문서가 밖으로 나가지 않습니다. %1을(를) 설치하고 모델을 받아 두세요.").arg(dlg.cur.name)
              : qsTr("질문할 때만 필요한 쪽의 글자를 보냅니다. 처음 보낼 때 한 번 더 확인합니다.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
        color: Theme.textTertiary
    }

    footer: [
        SecondaryButton {
            objectName: "aiGetServer"
            visible: dlg.cur.local === true
            text: qsTr("%1 받기").arg(dlg.cur.name || "")
            onClicked: Qt.openUrlExternally(dlg.cur.keyUrl)
        },
        SecondaryButton {
            objectName: "aiCancel"
            text: qsTr("취소")
            onClicked: dlg.close()
        },
        PrimaryButton {
            id: saveButton

            objectName: "aiSave"
            text: qsTr("저장")
            iconName: "check"
            onClicked: {
                if (!dlg.save())
                    return
                dlg.close()
                if (!dlg.verifyAfterSave)
                    win.toast(qsTr("AI 설정을 저장했습니다"))
            }
        }
    ]
}

import QtQuick
import QtQuick.Controls.impl
import QtQuick.Layouts
import Kestrel

// The one page of preferences. What the back end notifies is bound; the
// plain settings (App.setting does not notify) are read again at every
// opening, so a change made elsewhere (the update card, the signature
// dialog) shows the next time.
AppDialog {
    id: dialog

    // The version the user chose not to hear about, and the last successful
    // check as "yyyy-MM-dd HH:mm" (empty when unknown).
    property string skipped
    property string lastCheck
    readonly property var languageCodes: ["auto", "ko", "en", "ja", "zh_CN"]
    readonly property var intervalDays: [0, 1, 7]
    // The stored check interval's row.
    property int intervalIndex: 0
    // How the area eraser fills the spot it cleared, and the stored one's row.
    readonly property var eraseFills: ["auto", "paper", "blend"]
    property int eraseFillIndex: 0
    // The autosave intervals offered, in minutes.
    readonly property var autosaveMinutes: [1, 3, 5, 10, 15, 30]
    readonly property bool aiVoiceReady: App.reader.pack.installed
    readonly property bool aiVoiceChosen: aiVoiceReady && App.reader.engine === "ai"
    // The natural voice can be offered: installed, or fetchable.
    readonly property bool aiVoiceOffered: aiVoiceReady || App.reader.pack.available
    readonly property bool hasServer: Updater.serverHost !== ""

    // The footer's "Kestrel 정보": the window opens its about dialog.
    signal aboutRequested()
    // The natural voice was asked for while it is not installed: the window
    // offers it, without reading afterwards.
    signal voiceOfferRequested()

    title: qsTr("설정")
    iconName: "settings"
    dialogWidth: 480

    // Reads every value that does not notify.
    function readStored() {
        skipped = App.setting("updateDismissed", "")
        const checked = new Date(App.setting("lastUpdateCheck", ""))
        lastCheck = isNaN(checked.getTime()) ? "" : Qt.formatDateTime(checked, "yyyy-MM-dd HH:mm")
        darkPagesSwitch.checked = App.setting("startDarkPages", false)
        checkUpdatesSwitch.checked = App.setting("checkUpdates", true)
        intervalIndex = Math.max(0, intervalDays.indexOf(App.setting("updateIntervalDays", 1)))
        eraseFillIndex = Math.max(0, eraseFills.indexOf(App.setting("eraseFill", "auto")))
        signNameField.text = App.setting("signName", App.userName)
        clearBackgroundSwitch.checked = App.setting("stampClearBackground", true)
        // The natural voice is offered while its pack is installed, which
        // another window may have changed.
        App.reader.pack.refresh()
    }

    onAboutToShow: readStored()

    // The natural voice picked before its pack is installed: the box goes
    // back to the system voice and the window offers the download.
    function pickEngine(natural) {
        if (natural && !aiVoiceReady) {
            readEngineBox.showChoice()
            close()
            voiceOfferRequested()
            return
        }
        App.reader.engine = natural ? "ai" : "system"
    }

    Connections {
        target: Updater

        function onFinished(manual) {
            if (manual)
                updateRow.asked = true
        }
    }

    component Note: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontSm
        font.family: Theme.fontFamily
        color: Theme.textTertiary
    }

    component RowLabel: Text {
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontMd
        font.family: Theme.fontFamily
        color: Theme.text
    }

    component Section: SectionLabel {
        Layout.topMargin: 6
    }

    SectionLabel {
        text: qsTr("테마")
    }

    RowLayout {
        spacing: 8

        Repeater {
            model: [
                { mode: "system", icon: "monitor", label: qsTr("시스템") },
                { mode: "light", icon: "sun", label: qsTr("라이트") },
                { mode: "dark", icon: "moon", label: qsTr("다크") }
            ]

            ToolButton2 {
                required property var modelData

                objectName: "theme_" + modelData.mode
                iconName: modelData.icon
                text: modelData.label
                checked: App.themeMode === modelData.mode
                onClicked: App.themeMode = modelData.mode
            }
        }
    }

    Section {
        text: qsTr("언어 · Language")
    }

    AppComboBox {
        objectName: "languageBox"
        Layout.fillWidth: true
        Accessible.name: qsTr("언어 · Language")
        // Each language in its own words, the first line translated.
        model: [qsTr("시스템 언어 따르기"), "한국어", "English", "日本語", "简体中文"]
        choice: Math.max(0, dialog.languageCodes.indexOf(App.language))
        onActivated: index => App.language = dialog.languageCodes[index]
    }

    Section {
        text: qsTr("문서를 열 때 확대")
    }

    AppComboBox {
        objectName: "zoomModeBox"
        Layout.fillWidth: true
        Accessible.name: qsTr("문서를 열 때 확대")
        model: [qsTr("직접 지정 (100%)"), qsTr("너비에 맞추기"), qsTr("페이지에 맞추기")]
        choice: App.defaultZoomMode
        onActivated: index => App.defaultZoomMode = index
    }

    Section {
        text: qsTr("기본 PDF 프로그램")
    }

    RowLayout {
        spacing: 10

        IconImage {
            objectName: "defaultAppIcon"
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            sourceSize.width: 18
            sourceSize.height: 18
            source: Theme.icon(App.defaultPdfApp ? "circle-check" : "info")
            color: App.defaultPdfApp ? Theme.success : Theme.textSecondary
        }

        Text {
            objectName: "defaultAppText"
            Layout.fillWidth: true
            text: App.defaultPdfApp ? qsTr("PDF 파일을 두 번 클릭하면 Kestrel로 열립니다.")
                                    : qsTr("지금은 PDF 파일이 다른 프로그램으로 열립니다.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontMd
            font.family: Theme.fontFamily
            color: Theme.text
        }

        SecondaryButton {
            objectName: "defaultAppButton"
            visible: !App.defaultPdfApp
            text: qsTr("기본 프로그램으로 설정")
            onClicked: App.makeDefaultPdfApp()
        }
    }

    Section {
        text: qsTr("동작")
    }

    AppSwitch {
        objectName: "restoreSessionSwitch"
        Layout.fillWidth: true
        text: qsTr("다시 실행하면 지난번에 열었던 문서 열기")
        checked: App.restoreSession
        onToggled: App.restoreSession = checked
    }

    AppSwitch {
        id: darkPagesSwitch

        objectName: "startDarkPagesSwitch"
        Layout.fillWidth: true
        text: qsTr("문서 여백을 어둡게 표시하는 야간 모드로 시작")
        onToggled: App.setSetting("startDarkPages", checked)
    }

    // Offered only with KestrelThumb beside the program. The switch shows
    // the file in effect after every write, so a failed one shows the
    // state it left.
    AppSwitch {
        objectName: "thumbnailsSwitch"
        Layout.fillWidth: true
        visible: App.explorerThumbnailsOffered
        enabled: !App.explorerThumbnailsForAll
        text: qsTr("파일 관리자에서 PDF 첫 쪽을 미리보기 그림(썸네일)으로 표시")
        checked: App.explorerThumbnails
        onToggled: App.explorerThumbnails = checked
    }

    Note {
        objectName: "thumbnailsForAllNote"
        visible: App.explorerThumbnailsOffered && App.explorerThumbnailsForAll
        text: qsTr("이 컴퓨터의 모든 사용자에게 켜져 있습니다.")
    }

    Section {
        text: qsTr("업데이트")
    }

    // Without an update server nothing is asked, so only the version shows.
    AppSwitch {
        id: checkUpdatesSwitch

        objectName: "checkUpdatesSwitch"
        Layout.fillWidth: true
        visible: dialog.hasServer
        text: qsTr("새 버전이 나오면 알려 주기")
        onToggled: App.setSetting("checkUpdates", checked)
    }

    RowLayout {
        objectName: "updateIntervalRow"
        visible: dialog.hasServer
        enabled: checkUpdatesSwitch.checked
        opacity: enabled ? 1 : 0.5
        spacing: 8

        RowLabel {
            text: qsTr("확인 주기")
        }

        AppComboBox {
            objectName: "updateIntervalBox"
            Layout.fillWidth: true
            Accessible.name: qsTr("확인 주기")
            model: [qsTr("프로그램을 켤 때마다"), qsTr("하루에 한 번"), qsTr("일주일에 한 번")]
            choice: dialog.intervalIndex
            onActivated: index => {
                App.setSetting("updateIntervalDays", dialog.intervalDays[index])
                dialog.intervalIndex = index
            }
        }
    }

    Note {
        objectName: "updateNote"
        visible: dialog.hasServer
        text: checkUpdatesSwitch.checked
              ? qsTr("확인할 때 %1에 지금 쓰는 버전 번호만 보냅니다. 새 버전은 저절로 설치되지 않고, 알림에서 '받기'를 눌러야 내려받는 곳이 열립니다.").arg(Updater.serverHost)
              : qsTr("%1에 접속하지 않습니다. 새 버전은 아래 '지금 확인'으로 언제든 직접 확인할 수 있습니다.").arg(Updater.serverHost)
    }

    RowLayout {
        id: updateRow

        // A manual check has ended since the dialog was made, whoever
        // started it; never reset.
        property bool asked: false
        readonly property bool showsResult: asked && dialog.hasServer

        spacing: 10

        SecondaryButton {
            objectName: "checkNowButton"
            visible: dialog.hasServer
            iconName: "refresh-cw"
            text: Updater.checking ? qsTr("확인 중…") : qsTr("지금 확인")
            enabled: !Updater.checking
            onClicked: Updater.check(true)
        }

        Text {
            objectName: "updateStatus"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            text: !updateRow.showsResult
                  ? (dialog.lastCheck !== "" && dialog.hasServer
                     ? qsTr("지금 버전 v%1 · 마지막 확인 %2").arg(Updater.currentVersion).arg(dialog.lastCheck)
                     : qsTr("지금 버전 v%1").arg(Updater.currentVersion))
                  : Updater.error !== "" ? Updater.error
                  : Updater.available ? qsTr("새 버전 v%1이 나왔습니다").arg(Updater.latestVersion)
                  : qsTr("최신 버전을 쓰고 있습니다 (v%1)").arg(Updater.currentVersion)
            color: updateRow.showsResult && Updater.error !== "" ? Theme.danger : Theme.textSecondary
        }

        PrimaryButton {
            objectName: "getUpdateButton"
            visible: updateRow.showsResult && Updater.available && !Updater.checking
            iconName: "external-link"
            text: qsTr("받기")
            onClicked: Updater.openDownloadPage()
        }
    }

    RowLayout {
        objectName: "skippedUpdateRow"
        visible: dialog.skipped !== ""
        spacing: 10

        Text {
            objectName: "skippedText"
            Layout.fillWidth: true
            text: qsTr("v%1은 알리지 않도록 건너뛰었습니다.").arg(dialog.skipped)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textSecondary
        }

        SecondaryButton {
            objectName: "notifyAgainButton"
            text: qsTr("다시 알리기")
            onClicked: {
                App.setSetting("updateDismissed", "")
                dialog.skipped = ""
            }
        }
    }

    Section {
        text: qsTr("편집")
    }

    // The label above its box: the choices are long, English ones longer.
    ColumnLayout {
        spacing: 6

        RowLabel {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("영역 지우기로 지운 자리")
        }

        AppComboBox {
            objectName: "eraseFillBox"
            Layout.fillWidth: true
            Accessible.name: qsTr("영역 지우기로 지운 자리")
            model: [qsTr("자동 (배경에 맞춰 고름)"), qsTr("배경색으로 채우기"), qsTr("옆 배경을 복사해 채우기")]
            choice: dialog.eraseFillIndex
            onActivated: index => {
                App.setSetting("eraseFill", dialog.eraseFills[index])
                dialog.eraseFillIndex = index
            }
        }
    }

    Note {
        objectName: "eraseFillNote"
        text: qsTr("자동: 둘레가 한 가지 색이면 그 색으로 채우고, 무늬·선·스캔 잡티가 있으면 글자가 없는 옆 부분을 복사해 이어 붙입니다.")
    }

    AppSwitch {
        id: clearBackgroundSwitch

        objectName: "clearBackgroundSetting"
        Layout.fillWidth: true
        text: qsTr("도장·서명 사진을 넣을 때 흰 바탕을 투명하게")
        Accessible.name: text
        onToggled: App.setSetting("stampClearBackground", checked)
    }

    Section {
        text: qsTr("자동 저장 · 복구")
    }

    AppSwitch {
        objectName: "autosaveSwitch"
        Layout.fillWidth: true
        text: qsTr("편집 중인 문서를 자동으로 백업 (프로그램이 갑자기 꺼져도 복구)")
        Accessible.name: text
        checked: App.recovery.enabled // qmllint disable type
        onToggled: App.recovery.enabled = checked
    }

    RowLayout {
        objectName: "autosaveRow"
        spacing: 8
        enabled: App.recovery.enabled // qmllint disable type
        opacity: enabled ? 1 : 0.5

        RowLabel {
            text: qsTr("백업 간격")
        }

        AppComboBox {
            objectName: "autosaveMinutes"
            Layout.fillWidth: true
            Accessible.name: qsTr("백업 간격")
            model: dialog.autosaveMinutes.map(minutes => qsTr("%n분마다", "", minutes))
            // A stored interval the list does not offer shows the first item
            // and keeps working until another is picked.
            choice: Math.max(0, dialog.autosaveMinutes.indexOf(App.recovery.minutes)) // qmllint disable type
            onActivated: index => App.recovery.minutes = dialog.autosaveMinutes[index]
        }
    }

    Note {
        objectName: "autosaveNote"
        text: qsTr("편집을 %n번 할 때마다도 백업합니다. 원본 파일은 저장할 때만 바뀝니다.", "", App.recovery.edits) // qmllint disable type
    }

    Section {
        text: qsTr("소리 내어 읽기")
    }

    RowLayout {
        spacing: 8

        AppComboBox {
            id: readEngineBox

            objectName: "readEngineBox"
            Layout.fillWidth: true
            Accessible.name: qsTr("소리 내어 읽기")
            // The AI voice shows as chosen only while its pack is installed;
            // picked before, it is offered for download.
            model: dialog.aiVoiceOffered ? [qsTr("AI 음성 (자연스러움)"), qsTr("시스템 기본 음성")] : [qsTr("시스템 기본 음성")]
            choice: dialog.aiVoiceOffered && !dialog.aiVoiceChosen ? 1 : 0
            onActivated: index => dialog.pickEngine(dialog.aiVoiceOffered && index === 0)
        }

        AppComboBox {
            id: readVoiceBox

            objectName: "readVoiceBox"
            visible: dialog.aiVoiceChosen
            Layout.preferredWidth: 104
            Accessible.name: qsTr("목소리")
            model: App.reader.voiceNames
            choice: App.reader.voice
            onActivated: index => App.reader.voice = index
        }

        IconButton {
            objectName: "readPreviewButton"
            visible: dialog.aiVoiceChosen
            iconName: "play"
            tip: qsTr("이 목소리 들어 보기")
            onClicked: App.reader.preview(readVoiceBox.currentIndex)
        }
    }

    RowLayout {
        objectName: "voicePackRow"
        visible: dialog.aiVoiceOffered
        spacing: 8

        Text {
            objectName: "voicePackText"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSm
            font.family: Theme.fontFamily
            color: Theme.textTertiary
            text: dialog.aiVoiceReady
                  ? qsTr("AI 음성이 설치되어 있습니다 (%1MB)").arg(Math.round(App.reader.pack.diskBytes / 1048576))
                  : qsTr("AI 음성은 필요할 때 한 번만 받습니다 (약 %1MB)").arg(Math.round(App.reader.pack.downloadBytes / 1048576))
        }

        SecondaryButton {
            objectName: "voicePackButton"
            text: dialog.aiVoiceReady ? qsTr("지우기") : qsTr("받기")
            onClicked: {
                if (dialog.aiVoiceReady) {
                    App.reader.removeAi()
                } else {
                    dialog.close()
                    dialog.voiceOfferRequested()
                }
            }
        }
    }

    Section {
        text: qsTr("서명 이름")
    }

    AppTextField {
        id: signNameField

        objectName: "signNameField"
        Layout.fillWidth: true
        Accessible.name: qsTr("서명 이름")
        onEditingFinished: App.setSetting("signName", text)
    }

    defaultButton: closeButton
    footer: [
        SecondaryButton {
            objectName: "makerButton"
            visible: App.makerSite !== ""
            iconName: "external-link"
            text: App.makerName
            onClicked: Qt.openUrlExternally(App.makerSite)
        },
        SecondaryButton {
            objectName: "aboutButton"
            iconName: "info"
            text: qsTr("Kestrel 정보")
            onClicked: {
                dialog.close()
                dialog.aboutRequested()
            }
        },
        PrimaryButton {
            id: closeButton

            objectName: "closeButton"
            text: qsTr("닫기")
            onClicked: dialog.close()
        }
    ]
}

import QtQuick
import QtTest
import Kestrel

// The assistant's settings in the real window, opened from the palette, on
// the real Ai against a loopback server of the test's own speaking the
// services' model lists (ai_mock_server.py): local servers found running or
// not, keys pasted, stored, refused and cleared, picking from a model list,
// the connection test and what Save tests and says.
Item {
    id: root

    width: 400
    height: 300

    property string mock: ""

    Component {
        id: mainWindow

        Main {}
    }

    KestrelTestCase {
        name: "AiSettingsDialog"
        when: windowShown

        function initTestCase() {
            root.mock = harness.startAiMock()
            verify(root.mock !== "")
        }

        function init() {
            failOnWarning(/.?/)
            Ai.provider = "anthropic"
            Ai.maskPersonal = true
            // A fresh installation: no provider stored, no key, no model.
            harness.removeSetting("ai")
            harness.startAiMock()
            Ai.setBaseUrl("ollama", harness.closedLoopbackAddress())
            Ai.setBaseUrl("lmstudio", harness.closedLoopbackAddress())
            for (const id of ["anthropic", "openai", "gemini", "custom"])
                Ai.setBaseUrl(id, root.mock)
        }

        function cleanup() {
            harness.removeSetting("ai")
            harness.setFileMode(harness.secretKeyPath(), 0o600)
            Ai.setApiKey("anthropic", "")
            App.language = "ko"
        }

        function paletteRun(win, name) {
            keySequence("Ctrl+K")
            const field = findChild(win.contentItem.parent, "paletteField")
            tryVerify(() => field && field.activeFocus)
            field.text = name
            keyClick(Qt.Key_Return)
            tryVerify(() => !findChild(win, "palette").visible)
        }

        // The window with the dialog opened from the palette.
        function opened() {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.width = 1100
            win.height = 800
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            paletteRun(win, "AI 설정 (Claude·ChatGPT·Gemini·로컬)")
            tryVerify(() => win.aiSettings !== null && win.aiSettings.opened)
            compare(win.aiSettings.objectName, "aiSettings")
            return win
        }

        function part(win, name) {
            const found = findChild(win.aiSettings.contentItem, name)
            verify(found, name)
            return found
        }

        function footerPart(win, name) {
            const found = findChild(win.aiSettings, name)
            verify(found, name)
            return found
        }

        function status(win, id) {
            return findChild(part(win, "aiProvider_" + id), "aiProviderStatus")
        }

        function click(win, name) {
            const item = findChild(win.aiSettings.contentItem, name) || findChild(win.aiSettings, name)
            verify(item && item.visible, name)
            mouseClick(item)
        }

        function toastOf(win) {
            return findChild(win.contentItem.parent, "toast")
        }

        function requests(path) {
            return harness.aiMockLog().filter(entry => entry.path.startsWith(path))
        }

        function serveOllama(models) {
            Ai.setBaseUrl("ollama", root.mock)
            harness.scriptAiMock([{path: "/api/tags", models: models}, {path: "/api/tags", models: models}])
        }

        // In the window of a 1280x800 screen every label shows whole, in
        // Korean and in the longer English, with a key stored: the model
        // hint under the model field leaves the key and model fields their
        // room, so the stored key's placeholder is not cut.
        function test_labelsWhole_data() {
            return [{tag: "ko", language: "ko"}, {tag: "en", language: "en"}]
        }

        function test_labelsWhole(data) {
            verify(Ai.setApiKey("anthropic", "sk-ant-test"))
            const win = opened()
            win.width = 1280
            App.language = data.language
            tryCompare(win.aiSettings, "keyStored", true)
            verify(part(win, "aiClearKey").visible)
            verify(part(win, "aiModelHint").visible)
            laidOut(win.aiSettings.contentItem)
            compare(cutLabels(win.aiSettings.contentItem), [])
        }

        // A fresh installation takes the first local server found running;
        // the card turns green and the empty model field gets its first model.
        function test_localServerFound() {
            serveOllama(["qwen2.5:7b", "llama3.2:3b"])
            const win = opened()
            tryCompare(win.aiSettings, "sel", "ollama")
            tryCompare(status(win, "ollama"), "text", "● 실행 중 · 내 PC")
            compare(status(win, "ollama").color, Theme.success)
            compare(win.aiSettings.models, ["qwen2.5:7b", "llama3.2:3b"])
            compare(part(win, "aiModelField").text, "qwen2.5:7b")
            verify(part(win, "aiBaseField").visible)
            verify(!part(win, "aiKeyField").visible)
            verify(footerPart(win, "aiGetServer").visible)
            compare(footerPart(win, "aiGetServer").text, "Ollama (내 PC) 받기")
            compare(part(win, "aiPrivacyNote").text,
                    "내 PC에서 실행되는 모델이라 문서가 밖으로 나가지 않습니다. Ollama (내 PC)을(를) 설치하고 모델을 받아 두세요.")
            compare(status(win, "lmstudio").text, "내 PC에서 처리")
            // Save makes it the provider in use and tests nothing.
            click(win, "aiSave")
            tryVerify(() => !win.aiSettings.visible)
            compare(Ai.provider, "ollama")
            compare(Ai.modelFor("ollama"), "qwen2.5:7b")
            compare(toastOf(win).message, "AI 설정을 저장했습니다")
            compare(requests("/api/tags").length, 1)
        }

        // Nothing running: no message, anthropic stays selected, and a pick
        // on the local card says the server is not running, with no menu.
        function test_localServerNotRunning() {
            const win = opened()
            wait(300)
            compare(win.aiSettings.sel, "anthropic")
            compare(win.aiSettings.message, "")
            compare(status(win, "ollama").text, "내 PC에서 처리")
            compare(status(win, "anthropic").text, "API 키 필요")
            click(win, "aiProvider_ollama")
            click(win, "aiPickButton")
            tryCompare(part(win, "aiMessage"), "text",
                       "Ollama (내 PC)이(가) 실행 중이 아닙니다. 프로그램을 켠 뒤 다시 시도하세요.")
            compare(part(win, "aiMessage").color, Theme.danger)
            verify(!win.aiSettings.pickPending)
            verify(!findChild(win.aiSettings, "aiModelMenu").opened)
        }

        // A pasted key is stored before the list is fetched and sent with
        // it; the list opens the menu and a pick fills the model field.
        function test_pickWithAPastedKey() {
            harness.scriptAiMock([{path: "/v1/models", models: ["claude-sonnet-4-5", "claude-haiku-4-5-20251001"]}])
            const win = opened()
            compare(part(win, "aiKeyField").placeholderText, "키를 붙여 넣으세요")
            part(win, "aiKeyField").text = "sk-test-123"
            click(win, "aiPickButton")
            verify(Ai.hasKey("anthropic"))
            compare(part(win, "aiKeyField").text, "sk-test-123")
            compare(status(win, "anthropic").text, "● 키 저장됨")
            compare(status(win, "anthropic").color, Theme.success)
            const menu = findChild(win.aiSettings, "aiModelMenu")
            tryVerify(() => menu.opened)
            compare(part(win, "aiMessage").text, "모델 2개를 불러왔습니다")
            compare(requests("/v1/models")[0].headers["x-api-key"], "sk-test-123")
            let item = null
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).text === "claude-sonnet-4-5")
                    item = menu.itemAt(i)
            }
            verify(item)
            item.triggered()
            compare(part(win, "aiModelField").text, "claude-sonnet-4-5")
        }

        // Spaces are no key, for Save, the pick and the test alike; a test
        // without a key asks for one and sends nothing.
        function test_noKey() {
            const win = opened()
            part(win, "aiKeyField").text = "    "
            click(win, "aiTestButton")
            tryCompare(part(win, "aiMessage"), "text", "API 키를 먼저 넣어 주세요.")
            compare(part(win, "aiMessage").color, Theme.danger)
            click(win, "aiPickButton")
            click(win, "aiSave")
            verify(!Ai.hasKey("anthropic"))
            compare(requests("/v1").filter(entry => entry.headers["x-api-key"] !== undefined).length, 0)
        }

        function test_saveTestsACloudService_data() {
            return [
                {tag: "connected", behaviours: [{path: "/v1/models", models: ["claude-haiku-4-5-20251001"]}],
                 toast: "Claude (Anthropic) 연결됨 · claude-haiku-4-5-20251001"},
                {tag: "refused key", behaviours: [{path: "/v1/models", status: 401,
                                                   body: "{\"error\":{\"message\":\"bad key\"}}"}],
                 toast: "bad key"}
            ]
        }

        // Save with a key tests at once and says so in one toast after the
        // dialog closed, never "saved".
        function test_saveTestsACloudService(data) {
            harness.scriptAiMock(data.behaviours)
            const win = opened()
            part(win, "aiKeyField").text = "sk-live"
            click(win, "aiSave")
            tryVerify(() => !win.aiSettings.visible)
            tryCompare(toastOf(win), "message", data.toast)
            verify(!win.aiSettings.verifyAfterSave)
            compare(Ai.provider, "anthropic")
            verify(Ai.hasKey("anthropic"))
        }

        // "지우기" deletes at once and stays deleted after Cancel; a card
        // change dropped by Cancel leaves the provider, which the next
        // opening selects; an empty model is stored as empty.
        function test_clearCancelAndEmptyModel() {
            verify(Ai.setApiKey("openai", "sk-old"))
            Ai.provider = "openai"
            const win = opened()
            compare(win.aiSettings.sel, "openai")
            compare(part(win, "aiKeyField").placeholderText, "저장됨 · 바꾸려면 새 키를 붙여 넣으세요")
            click(win, "aiClearKey")
            verify(!Ai.hasKey("openai"))
            verify(!part(win, "aiClearKey").visible)
            compare(status(win, "openai").text, "API 키 필요")
            click(win, "aiProvider_gemini")
            compare(win.aiSettings.sel, "gemini")
            click(win, "aiCancel")
            tryVerify(() => !win.aiSettings.visible)
            compare(Ai.provider, "openai")
            verify(!Ai.hasKey("openai"))
            win.aiSettings.open()
            tryVerify(() => win.aiSettings.opened)
            compare(win.aiSettings.sel, "openai")
            click(win, "aiProvider_custom")
            verify(part(win, "aiBaseField").visible)
            verify(!part(win, "aiKeyField").visible)
            part(win, "aiModelField").text = ""
            click(win, "aiSave")
            compare(Ai.provider, "custom")
            compare(Ai.modelFor("custom"), "")
            compare(toastOf(win).message, "AI 설정을 저장했습니다")
        }

        // A list that arrives for a card no longer selected opens nothing.
        function test_listForAnotherCardIgnored() {
            harness.scriptAiMock([{path: "/v1/models", models: ["gpt-4.1-mini"], delay_ms: 400}])
            verify(Ai.setApiKey("openai", "sk-o"))
            const win = opened()
            click(win, "aiProvider_openai")
            click(win, "aiPickButton")
            click(win, "aiProvider_gemini")
            tryVerify(() => requests("/v1/models").length === 1 && requests("/v1/models")[0].ended !== undefined)
            wait(200)
            verify(!findChild(win.aiSettings, "aiModelMenu").opened)
            compare(win.aiSettings.models, [])
            verify(win.aiSettings.pickPending)
        }

        // A key that cannot be sealed (the key file opened to others) is not
        // stored, and the dialog says why.
        function test_keyNotStored() {
            verify(Ai.setApiKey("gemini", "first"))
            verify(harness.setFileMode(harness.secretKeyPath(), 0o644))
            const win = opened()
            click(win, "aiProvider_gemini")
            part(win, "aiKeyField").text = "second"
            click(win, "aiSave")
            verify(win.aiSettings.visible)
            verify(part(win, "aiMessage").text.startsWith("키를 저장하지 못했습니다: "))
            compare(part(win, "aiMessage").color, Theme.danger)
        }

        // A stored provider the table lacks selects no card and shows the
        // cloud note without key, hint or address rows.
        function test_unknownStoredProvider() {
            Ai.provider = "retired"
            const win = opened()
            compare(win.aiSettings.sel, "retired")
            verify(!part(win, "aiKeyField").visible)
            verify(!part(win, "aiModelHint").visible)
            verify(!part(win, "aiBaseField").visible)
            verify(!footerPart(win, "aiGetServer").visible)
            compare(part(win, "aiPrivacyNote").text,
                    "질문할 때만 필요한 쪽의 글자를 보냅니다. 처음 보낼 때 한 번 더 확인합니다.")
        }

        function test_maskSwitch() {
            const win = opened()
            const sw = part(win, "aiMaskSwitch")
            verify(sw.checked)
            mouseClick(sw)
            verify(!Ai.maskPersonal)
            click(win, "aiCancel")
            verify(!Ai.maskPersonal)
        }
    }
}

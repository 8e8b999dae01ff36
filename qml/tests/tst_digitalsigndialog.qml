import QtQuick
import QtTest
import Kestrel

// The certificate signature dialog over a stand-in window, with the real
// certificate store (a certificate made with the openssl command): the
// empty store's message and disabled button, the request left in `pending`
// for a store certificate and for a PFX file, a row click giving up the
// file, a reopening keeping the file and its password, the password
// cleared once the signing no longer needs it, the rows' texts, and the
// warning over a document certified against changes.
Item {
    id: root

    width: 800
    height: 700

    readonly property string storeFolder: harness.dataHome() + "/Kestrel/certificates"

    // What the dialog reaches of the main window.
    Window {
        id: win

        property string mode: "view"
        property string tool: "select"
        property var toasts: []
        property EditorDocument doc: null
        readonly property var saveAsDialog: ({drawn: null})

        function setMode(m) { mode = m }
        function toast(message, actionText, action) { toasts = toasts.concat([message]) }
    }

    Component {
        id: dialogComponent

        DigitalSignDialog {}
    }

    KestrelTestCase {
        name: "DigitalSignDialog"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            win.mode = "view"
            win.tool = "select"
            win.toasts = []
        }

        function cleanup() {
            win.doc = null
            while (App.count > 0)
                App.closeDocument(0, true)
            harness.runTool("rm", ["-rf", root.storeFolder])
        }

        // One certificate "Kim Test" with its key in the store, as an import
        // leaves it: its thumbprint.
        function storeCertificate() {
            const script = 'set -e; mkdir -p "$1"; chmod 700 "$1"; cd "$1";'
                + ' openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 30'
                + ' -subj "/CN=Kim Test" 2>/dev/null;'
                + ' tp=$(openssl x509 -in cert.pem -noout -fingerprint -sha1 | sed "s/.*=//; s/://g" | tr A-F a-f);'
                + ' mv cert.pem "$tp.pem"; openssl pkcs12 -export -inkey key.pem -in "$tp.pem" -passout pass:pw'
                + ' -out "$tp.p12"; rm key.pem; chmod 600 "$tp.pem" "$tp.p12"; printf %s "$tp"'
            const thumbprint = harness.runTool("sh", ["-c", script, "sh", root.storeFolder])
            compare(thumbprint.length, 40)
            return thumbprint
        }

        function makeDialog() {
            const dialog = createTemporaryObject(dialogComponent, root)
            verify(dialog)
            return dialog
        }

        function openDialog(dialog) {
            dialog.open()
            tryCompare(dialog, "opened", true)
        }

        // Rows come with the list's next layout.
        function piece(dialog, name) {
            tryVerify(() => findChild(dialog.contentItem, name) !== null, 1000, name)
            return findChild(dialog.contentItem, name)
        }

        function startButton(dialog) {
            const item = findChild(dialog, "drawSignatureBox")
            verify(item)
            return item
        }

        function choosePfx(dialog, path) {
            compare(dialog.pfxChooser.nameFilters, ["인증서 (*.pfx *.p12)"])
            dialog.pfxChooser.selectedFile = App.fileUrl(path)
            dialog.pfxChooser.accepted()
        }

        function start(dialog) {
            mouseClick(startButton(dialog))
            tryCompare(dialog, "visible", false)
        }

        // Nothing to sign with until a PFX file is chosen; the file's name
        // then stands on its button and its password field shows.
        function test_emptyStore() {
            const dialog = makeDialog()
            openDialog(dialog)
            compare(dialog.certs, [])
            compare(dialog.selected, -1)
            const message = piece(dialog, "noCertificates")
            verify(message.visible)
            compare(message.text, "이 컴퓨터의 인증서 저장소에 서명용 인증서가 없습니다. 아래에서 PFX 파일을 고르세요.")
            compare(piece(dialog, "certBox").height, 64)
            verify(!startButton(dialog).enabled)
            const pfxButton = piece(dialog, "choosePfx")
            compare(pfxButton.text, "PFX 파일에서…")
            verify(!piece(dialog, "pfxPassword").visible)

            choosePfx(dialog, "/tmp/certs/내 인증서.p12")
            compare(dialog.pfxPath, "/tmp/certs/내 인증서.p12")
            compare(pfxButton.text, "내 인증서.p12")
            verify(piece(dialog, "pfxPassword").visible)
            compare(piece(dialog, "pfxPassword").echoMode, TextInput.Password)
            verify(startButton(dialog).enabled)
        }

        // A store certificate: its thumbprint, no file; the window turns to
        // drawing the box and says so.
        function test_storeRequest() {
            const thumbprint = storeCertificate()
            const dialog = makeDialog()
            openDialog(dialog)
            compare(dialog.certs.length, 1)
            compare(dialog.selected, 0)
            verify(!piece(dialog, "noCertificates").visible)
            const row = piece(dialog, "certRow0")
            verify(row.chosen)
            compare(findChild(row, "certName").text, "Kim Test")
            compare(piece(dialog, "signReason").text, "내용을 확인하고 승인합니다")
            compare(piece(dialog, "signLocation").placeholderText, "예: 서울")
            piece(dialog, "signLocation").text = "부산"
            start(dialog)
            compare(dialog.pending, {thumbprint: thumbprint, pfx: "", password: "", reason: "내용을 확인하고 승인합니다",
                                     location: "부산", breakCertification: false})
            compare(win.mode, "sign")
            compare(win.tool, "signfield")
            compare(win.toasts, ["서명이 들어갈 상자를 페이지에 드래그하세요"])
        }

        // A PFX file wins over the chosen row until a row is clicked: the
        // file is given up and the password field hides, keeping its text,
        // which the request still carries.
        function test_rowGivesUpPfx() {
            const thumbprint = storeCertificate()
            const dialog = makeDialog()
            openDialog(dialog)
            choosePfx(dialog, "/tmp/certs/kim.pfx")
            const row = piece(dialog, "certRow0")
            verify(!row.chosen)
            piece(dialog, "pfxPassword").text = "secret"
            mouseClick(row)
            compare(dialog.pfxPath, "")
            verify(row.chosen)
            verify(!piece(dialog, "pfxPassword").visible)
            compare(piece(dialog, "choosePfx").text, "PFX 파일에서…")
            start(dialog)
            compare(dialog.pending.thumbprint, thumbprint)
            compare(dialog.pending.pfx, "")
            compare(dialog.pending.password, "secret")
        }

        // Reopened, the file and its password are still there: the first
        // certificate is selected but not shown chosen, and the request uses
        // the file. Cancel leaves the last request as it was.
        function test_reopenKeepsPfx() {
            storeCertificate()
            const dialog = makeDialog()
            openDialog(dialog)
            choosePfx(dialog, "/tmp/certs/kim.pfx")
            piece(dialog, "pfxPassword").text = "pw"
            start(dialog)
            const first = dialog.pending
            compare(first.thumbprint, "")
            compare(first.pfx, "/tmp/certs/kim.pfx")
            compare(first.password, "pw")

            openDialog(dialog)
            compare(dialog.pfxPath, "/tmp/certs/kim.pfx")
            compare(dialog.selected, 0)
            verify(!piece(dialog, "certRow0").chosen)
            compare(piece(dialog, "pfxPassword").text, "pw")
            mouseClick(findChild(dialog, "digitalSignCancel"))
            tryCompare(dialog, "visible", false)
            verify(dialog.pending === first)

            openDialog(dialog)
            start(dialog)
            compare(dialog.pending, first)
        }

        // Once the signing is done with it, the password is gone from the
        // field and the request; the rest of the request stays.
        function test_clearSecret() {
            const dialog = makeDialog()
            dialog.clearSecret()
            compare(dialog.pending, null)
            openDialog(dialog)
            choosePfx(dialog, "/tmp/certs/kim.pfx")
            piece(dialog, "pfxPassword").text = "secret"
            start(dialog)
            dialog.clearSecret()
            compare(dialog.pending, {thumbprint: "", pfx: "/tmp/certs/kim.pfx", password: "",
                                     reason: "내용을 확인하고 승인합니다", location: "", breakCertification: false})
            compare(piece(dialog, "pfxPassword").text, "")

            // A signing whose tab closed meanwhile ends without a document.
            openDialog(dialog)
            piece(dialog, "pfxPassword").text = "again"
            start(dialog)
            App.saveFinished(null, false)
            compare(dialog.pending.password, "")
            compare(piece(dialog, "pfxPassword").text, "")
        }

        // Each row's name and issuer line, as plain text; an expired one is
        // marked, in the danger tone, and can still be chosen. A long list
        // stops growing and scrolls.
        // A certification that allows no change: the dialog says a signature
        // breaks it, and the request asks for that; other certifications and
        // plain documents sign as ever.
        function test_certifiedAgainstChanges_data() {
            return [
                {tag: "no changes allowed", permission: "/P 1", warned: true},
                {tag: "forms and signing allowed", permission: "/P 2", warned: false},
                {tag: "not certified", permission: "", warned: false},
            ]
        }

        function test_certifiedAgainstChanges(data) {
            const path = harness.writeSignedPdf("certified.pdf", data.permission !== "", data.permission)
            verify(App.openPath(path))
            win.doc = App.current
            const dialog = makeDialog()
            choosePfx(dialog, "/tmp/certs/kim.pfx")
            openDialog(dialog)
            compare(piece(dialog, "certifiedWarning").visible, data.warned)
            compare(startButton(dialog).text, data.warned ? "인증을 깨고 서명 위치 그리기" : "서명 위치 그리기")
            start(dialog)
            compare(dialog.pending.breakCertification, data.warned)
        }

        function test_rows() {
            const dialog = makeDialog()
            openDialog(dialog)
            dialog.certs = [
                {name: "<b>Kim</b>", issuer: "Test CA", validTo: "2030-01-31", expired: false, thumbprint: "aa"},
                {name: "Old", issuer: "Old CA", validTo: "2020-05-01", expired: true, thumbprint: "bb"}
            ]
            const first = piece(dialog, "certRow0")
            const second = piece(dialog, "certRow1")
            compare(findChild(first, "certName").text, "<b>Kim</b>")
            compare(findChild(first, "certName").textFormat, Text.PlainText)
            compare(findChild(first, "certDetail").text, "발급: Test CA · 2030-01-31까지")
            compare(findChild(first, "certDetail").color, Theme.textSecondary)
            compare(findChild(second, "certDetail").text, "발급: Old CA · 2020-05-01까지 (만료)")
            compare(findChild(second, "certDetail").color, Theme.danger)
            mouseClick(second)
            compare(dialog.selected, 1)
            start(dialog)
            compare(dialog.pending.thumbprint, "bb")

            const many = []
            for (let i = 0; i < 10; ++i)
                many.push({name: "Cert " + i, issuer: "CA", validTo: "2030-01-01", expired: false, thumbprint: "c" + i})
            openDialog(dialog)
            dialog.certs = many
            tryCompare(piece(dialog, "certBox"), "height", 190)
            verify(piece(dialog, "certList").contentHeight > piece(dialog, "certList").height)
        }
    }
}

import QtQuick
import QtTest
import Kestrel

// The signature panel of the real main window: each verdict's icon, colour
// and sentence, the detail line, the empty list and the sign button, and a
// card's click showing its page. The rows are given to the panel directly,
// as the document would give them.
Item {
    id: root

    width: 400
    height: 300

    Component {
        id: mainWindow

        Main {
            width: 1100
            height: 760
        }
    }

    KestrelTestCase {
        name: "SignaturePanel"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.setSetting("leftPanelOpen", true)
        }

        function windowOn(path) {
            const win = createTemporaryObject(mainWindow, null)
            verify(win)
            win.visible = true
            verify(App.openPath(path))
            tryVerify(() => win.view !== null && win.view.document === App.current && win.view.contentHeight > 0)
            win.leftPanel = "signatures"
            win.leftPanelOpen = true
            return win
        }

        function panelOf(win) {
            let panel = null
            tryVerify(() => (panel = findChild(win, "signaturePanel")) !== null && panel.height > 100)
            return panel
        }

        function cardsOf(panel) {
            const list = findChild(panel, "signatureList")
            tryVerify(() => list.count === panel.sigs.length
                      && (list.count === 0 || list.itemAtIndex(list.count - 1) !== null))
            const cards = []
            for (let i = 0; i < list.count; ++i)
                cards.push(list.itemAtIndex(i))
            return cards
        }

        function shown(card) {
            const detail = findChild(card, "signatureDetail")
            return {
                icon: findChild(card, "signatureIcon").iconName,
                iconColor: findChild(card, "signatureIcon").color,
                bar: findChild(card, "signatureToneBar").color,
                title: findChild(card, "signatureTitle").text,
                status: findChild(card, "signatureStatus").text,
                statusColor: findChild(card, "signatureStatus").color,
                detail: detail.visible ? detail.text : null,
            }
        }

        // The first rule that holds gives the card its look: a damaged
        // signature is red even with a trusted certificate, and green
        // needs a trusted chain over the whole file.
        function test_verdicts_data() {
            const signed = {page: 0, signed: true, signer: "Kim Test", date: "2021-11-27", reason: ""}
            const row = extra => Object.assign({}, signed, extra)
            return [
                {tag: "unsigned", row: {page: 0, signed: false, name: "Signature1"}, icon: "circle-alert",
                 tone: "textTertiary", title: "빈 서명 칸", status: "아직 서명하지 않았습니다", detail: null},
                {tag: "damaged though trusted", row: row({intact: false, changedAfter: false, trusted: true}),
                 icon: "circle-alert", tone: "danger", status: "서명이 손상되었거나 내용이 바뀌었습니다"},
                {tag: "changed after signing", row: row({intact: true, changedAfter: true, trusted: true}),
                 icon: "circle-alert", tone: "warning", status: "서명 후 문서가 수정되었습니다"},
                {tag: "trusted", row: row({intact: true, changedAfter: false, trusted: true}), icon: "badge-check",
                 tone: "success", status: "유효한 서명 · 신뢰할 수 있는 인증서"},
                {tag: "self-signed", row: row({intact: true, changedAfter: false, trusted: false, selfSigned: true,
                                               trustNote: "자체 서명 인증서"}),
                 icon: "badge-check", tone: "warning", status: "내용은 그대로입니다 · 자체 서명 인증서"},
                {tag: "self-signed, no note", row: row({intact: true, changedAfter: false, trusted: false,
                                                        selfSigned: true}),
                 icon: "badge-check", tone: "warning", status: "내용은 그대로입니다 · 자체 서명 인증서"},
                {tag: "self-signed and expired",
                 row: row({intact: true, changedAfter: false, trusted: false, selfSigned: true,
                           trustNote: "자체 서명 인증서 · 기간이 지난 인증서"}),
                 icon: "badge-check", tone: "warning", status: "내용은 그대로입니다 · 자체 서명 인증서 · 기간이 지난 인증서"},
                {tag: "unknown issuer with its reason",
                 row: row({intact: true, changedAfter: false, trusted: false, selfSigned: false,
                           trustNote: "Certificate issuer isn't Trusted"}),
                 icon: "badge-check", tone: "warning",
                 status: "내용은 그대로입니다 · 인증서를 확인할 수 없음 · Certificate issuer isn't Trusted"},
                {tag: "unknown issuer, no reason", row: row({intact: true, changedAfter: false, trusted: false}),
                 icon: "badge-check", tone: "warning", status: "내용은 그대로입니다 · 인증서를 확인할 수 없음"},
                {tag: "still checking", row: row({checking: true, changedAfter: false}), icon: "clock",
                 tone: "textTertiary", status: "확인 중…"},
            ]
        }

        function test_verdicts(data) {
            const win = windowOn(harness.writePagesPdf("plain.pdf", 1))
            const panel = panelOf(win)
            panel.sigs = [data.row]
            const card = shown(cardsOf(panel)[0])
            compare(card.icon, data.icon)
            const tone = Theme[data.tone]
            verify(Qt.colorEqual(card.iconColor, tone), card.iconColor)
            verify(Qt.colorEqual(card.bar, tone), card.bar)
            verify(Qt.colorEqual(card.statusColor, tone), card.statusColor)
            compare(card.status, data.status)
            compare(card.title, data.title !== undefined ? data.title : "Kim Test")
            compare(card.detail, data.detail !== undefined ? data.detail : "1쪽 · 2021-11-27")
            verify(!findChild(panel, "signaturesEmpty").visible)
        }

        // Page, date and reason joined, the missing parts left out; a
        // signer's name or reason with markup shows as written.
        function test_titleAndDetail_data() {
            return [
                {tag: "page only", row: {page: 0, signed: true, intact: true}, title: "서명자 알 수 없음",
                 detail: "1쪽"},
                {tag: "empty signer", row: {page: 2, signed: true, signer: "", date: "2019-09-27"},
                 title: "서명자 알 수 없음", detail: "3쪽 · 2019-09-27"},
                {tag: "all three", row: {page: 4, signed: true, signer: "홍길동", date: "2021-11-27", reason: "계약 승인"},
                 title: "홍길동", detail: "5쪽 · 2021-11-27 · 계약 승인"},
                {tag: "reason without a date", row: {page: 1, signed: true, signer: "<b>Kim</b>", reason: "<i>ok</i>"},
                 title: "<b>Kim</b>", detail: "2쪽 · <i>ok</i>"},
            ]
        }

        function test_titleAndDetail(data) {
            const win = windowOn(harness.writePagesPdf("plain.pdf", 1))
            const panel = panelOf(win)
            panel.sigs = [data.row]
            const card = cardsOf(panel)[0]
            compare(findChild(card, "signatureTitle").text, data.title)
            compare(findChild(card, "signatureTitle").textFormat, Text.PlainText)
            compare(findChild(card, "signatureDetail").text, data.detail)
            compare(findChild(card, "signatureDetail").textFormat, Text.PlainText)
        }

        // A PDF without signature fields: the empty text under a working
        // button, which opens the certificate dialog.
        function test_noSignatures() {
            const win = windowOn(harness.writePagesPdf("plain.pdf", 1))
            const panel = panelOf(win)
            compare(panel.sigs, [])
            compare(cardsOf(panel).length, 0)
            const empty = findChild(panel, "signaturesEmpty")
            verify(empty.visible)
            compare(empty.text, "이 문서에는 디지털 서명이 없습니다")
            const button = findChild(panel, "signWithCertificateButton")
            compare(button.text, "인증서로 서명하기")
            compare(button.Accessible.name, "인증서로 서명하기")
            verify(button.enabled)
            mouseClick(button)
            const dialog = findChild(win, "digitalSignDialog")
            verify(dialog)
            tryVerify(() => dialog.visible)
            dialog.close()
        }

        // A picture is not a PDF: nothing to sign, no list.
        function test_notAPdf() {
            const win = windowOn(harness.writePagesPdf("picture.pdf", 1))
            verify(harness.reopenAsPicture(win.doc, "scan.png"))
            tryVerify(() => !win.doc.isPdf)
            const panel = panelOf(win)
            compare(panel.sigs, [])
            verify(findChild(panel, "signaturesEmpty").visible)
            verify(!findChild(panel, "signWithCertificateButton").enabled)
        }

        // A click on a card shows its field's page.
        function test_cardShowsItsPage() {
            const win = windowOn(harness.writeNumberedPdf("numbered.pdf", 8))
            const panel = panelOf(win)
            panel.sigs = [{page: 1, signed: false}, {page: 4, signed: true, intact: true, trusted: true}]
            const cards = cardsOf(panel)
            compare(win.view.currentPage, 0)
            mouseClick(cards[1])
            tryCompare(win.view, "currentPage", 4)
            mouseClick(cards[0])
            tryCompare(win.view, "currentPage", 1)
        }
    }
}

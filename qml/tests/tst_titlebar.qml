import QtQuick
import QtTest
import Kestrel

// The title bar and its tabs on the real App and Chrome, with real documents.
Item {
    id: root

    width: 1300
    height: 300

    readonly property string corpusPdf: harness.corpusFile("pdf20examples/Simple_PDF_2.0_file.pdf")

    Component {
        id: titleBar

        TitleBar {}
    }

    KestrelTestCase {
        name: "TitleBar"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
        }

        function cleanup() {
            while (App.count > 0)
                App.closeDocument(0, true)
            App.themeMode = "system"
            harness.setDesktopDark(false)
        }

        function makeBar(width) {
            const bar = createTemporaryObject(titleBar, root, {width: width})
            verify(bar)
            // The tabs in view are made once the strip has laid itself out.
            const tabs = strip(bar)
            const widths = widthsOf(bar)
            const content = () => widths.widths.reduce((sum, w) => sum + w, 2 * (App.count - 1))
            tryVerify(() => App.count === 0 || (widths.widths.length === App.count
                                                && tabs.itemAtIndex(App.currentIndex) !== null
                                                && Math.abs(tabs.contentWidth - content()) < 0.01
                                                && tabs.width === widths.viewWidth))
            return bar
        }

        function widthsOf(bar) {
            return findChild(bar, "tabWidths")
        }

        // Documents of these file names, the last current.
        function openNamed(names) {
            for (const name of names)
                verify(App.openPath(harness.writeNumberedPdf(name, 1)))
            compare(App.count, names.length)
        }

        function rowOf(bar) {
            return bar.children[1]
        }

        // n fresh one-page documents, the last current.
        function openDocuments(n) {
            for (let i = 0; i < n; ++i)
                verify(App.openPath(harness.writeNumberedPdf("tab" + i + ".pdf", 1)))
            compare(App.count, n)
        }

        function strip(bar) {
            return findChild(bar, "tabStrip")
        }

        // The tab's centre in the bar's coordinates, which do not move while
        // the tab is dragged.
        function tabCentre(bar, index) {
            const tab = strip(bar).itemAtIndex(index)
            return tab.mapToItem(bar, tab.width / 2, tab.height / 2)
        }

        function dragTab(bar, index, dx) {
            const p = tabCentre(bar, index)
            mousePress(bar, p.x, p.y)
            const steps = 8
            for (let i = 1; i <= steps; ++i)
                mouseMove(bar, p.x + dx * i / steps, p.y, 5, Qt.LeftButton)
            mouseRelease(bar, p.x + dx, p.y)
        }

        function test_budget_data() {
            return [
                {tag: "999 px: the search button", width: 999, docs: 1, avail: 605, box: false},
                {tag: "1000 px: the search box", width: 1000, docs: 1, avail: 380, box: true},
                {tag: "the window's least width", width: 780, docs: 1, avail: 386, box: false},
                {tag: "too narrow", width: 300, docs: 1, avail: 0, box: false},
            ]
        }

        function test_budget(data) {
            openDocuments(data.docs)
            const bar = makeBar(data.width)
            const row = rowOf(bar)
            compare(row.tabsAvail, data.avail)
            compare(findChild(bar, "searchBox").visible, data.box)
            compare(findChild(bar, "searchButton").visible, !data.box)
        }

        function test_productNameTakesItsPlaceWithoutDocuments() {
            const bar = makeBar(1000)
            const row = rowOf(bar)
            const brand = findChild(bar, "brand")
            verify(brand.visible)
            compare(row.tabsAvail, 380 - brand.implicitWidth - 16)
            compare(strip(bar).width, 0)
            openDocuments(1)
            verify(!brand.visible)
            compare(row.tabsAvail, 380)
        }

        function test_windowButtonsStayAtTheRightEdge() {
            openDocuments(6)
            const bar = makeBar(800)
            const buttons = findChild(bar, "windowButtons")
            compare(buttons.width, 138)
            compare(buttons.x + buttons.width, bar.width)
            verify(rowOf(bar).x + rowOf(bar).width <= buttons.x)
        }

        // A bar of 1220 px gives the tabs a budget of 600 px. Titles show whole
        // while all fit; else the longest give way first, to an even share;
        // past the least width of 110 px all take it and the strip shows the
        // whole tabs that fit, the current one among them.
        function test_tabWidths_data() {
            const longName = "Quarterly financial report 2024.pdf"
            const korean = "계약서_최종본_2024년_수정_검토의견_반영본.pdf"
            return [
                {tag: "titles whole, each as wide as it needs", names: ["memo.pdf", longName, "계약서.pdf"],
                 cut: [false, false, false], even: false},
                {tag: "the longest give way first", names: ["memo.pdf", longName, korean, "x" + longName],
                 cut: [false, true, true, true], even: false},
                {tag: "many tabs at the least width", names: Array.from({length: 8}, (_, i) => "tab" + i + ".pdf"),
                 cut: [], even: true},
            ]
        }

        function test_tabWidths(data) {
            openNamed(data.names)
            const bar = makeBar(1220)
            // Tabs that do not all fit leave room for the button listing them.
            const listButton = findChild(bar, "allTabsButton")
            compare(listButton.visible, data.even)
            compare(rowOf(bar).tabsAvail, data.even ? 600 - listButton.implicitWidth - 4 : 600)
            const tabs = strip(bar)
            const n = data.names.length
            const widths = Array.from(widthsOf(bar).widths)
            for (let i = 0; i < data.cut.length; ++i) {
                const tab = tabs.itemAtIndex(i)
                const title = findChild(tab, "tabTitle")
                compare(tab.width, widths[i])
                compare(title.truncated, data.cut[i], data.names[i])
                // The tab gives its title all the room it does not need
                // for its icon and close button.
                compare(title.width, tab.width - 69)
            }
            if (data.even) {
                compare(widths, Array(n).fill(110))
                compare(tabs.width, 5 * 112 - 2)
                verify(tabs.contentWidth > tabs.width)
            } else {
                verify(tabs.contentWidth <= 600)
                compare(tabs.width, tabs.contentWidth)
            }
            if (data.cut[0] === false && data.cut.includes(true)) {
                // The cut ones share one width, wider than the whole short one.
                const cut = widths.filter((w, i) => data.cut[i])
                verify(cut.every(w => w === cut[0]), JSON.stringify(widths))
                verify(cut[0] > widths[0])
                verify(tabs.contentWidth > 600 - 4, tabs.contentWidth)
            }
            // The last tab is current and wholly in view.
            tryCompare(tabs, "contentX", tabs.originX + tabs.contentWidth - tabs.width)
        }

        // The current title shows whole even in the heavier weight it takes,
        // and no tab changes width when another becomes current.
        function test_currentTitleStaysWhole() {
            openNamed(["Quarterly financial report 2024.pdf", "계약서_최종본_2024년_수정.pdf"])
            const bar = makeBar(1220)
            const tabs = strip(bar)
            const widths = [tabs.itemAtIndex(0).width, tabs.itemAtIndex(1).width]
            for (const current of [0, 1]) {
                App.currentIndex = current
                for (let i = 0; i < 2; ++i) {
                    const title = findChild(tabs.itemAtIndex(i), "tabTitle")
                    compare(title.font.weight, i === current ? Font.DemiBold : Font.Normal)
                    verify(!title.truncated, title.text)
                    compare(tabs.itemAtIndex(i).width, widths[i])
                }
            }
        }

        // However the strip stands, its first tab shows whole to the right of
        // the logo: with the first tab current, the last, and after the wheel.
        function test_noTabUnderTheLogo() {
            openNamed(Array.from({length: 8}, (_, i) => "under" + i + ".pdf"))
            const bar = makeBar(1220)
            const tabs = strip(bar)
            const logo = findChild(bar, "logo")
            const logoRight = logo.mapToItem(bar, logo.width, 0).x
            const step = widthsOf(bar).step
            compare(step, 112)
            const firstShown = () => {
                const i = tabs.indexAt(tabs.contentX + 1, 1)
                const tab = tabs.itemAtIndex(i)
                const icon = findChild(tab, "tabIcon")
                // Whole: the tab starts where the strip does.
                compare(tab.mapToItem(bar, 0, 0).x, tabs.mapToItem(bar, 0, 0).x)
                verify(icon.mapToItem(bar, 0, 0).x >= logoRight + 10)
                return i
            }
            tryCompare(tabs, "contentX", tabs.originX + 3 * step)
            compare(firstShown(), 3)
            App.currentIndex = 0
            tryCompare(tabs, "contentX", tabs.originX)
            compare(firstShown(), 0)
            const p = tabCentre(bar, 0)
            mouseWheel(bar, p.x, p.y, 0, -120)
            compare(firstShown(), 1)
            // A touchpad's small turns gather into a tab's step.
            for (let i = 0; i < 5; ++i)
                mouseWheel(bar, p.x, p.y, 0, -24)
            compare(firstShown(), 2)
        }

        function test_drag_data() {
            return [
                {tag: "half a slot right moves one place", from: 0, slots: 0.5, order: [1, 0, 2], glides: true},
                {tag: "half a slot left stays", from: 1, slots: -0.5, order: [0, 1, 2], glides: true},
                {tag: "past the right end goes last", from: 0, slots: 5, order: [1, 2, 0], glides: true},
                {tag: "past the left end goes first", from: 2, slots: -5, order: [2, 0, 1], glides: true},
                {tag: "a short move is a click", from: 0, slots: 0.02, order: [0, 1, 2], glides: false},
            ]
        }

        function test_drag(data) {
            openDocuments(3)
            const bar = makeBar(1220)
            const docs = [App.documentAt(0), App.documentAt(1), App.documentAt(2)]
            const slot = strip(bar).itemAtIndex(data.from).width + 2
            dragTab(bar, data.from, data.slots * slot)
            for (let i = 0; i < 3; ++i)
                compare(App.documentAt(i), docs[data.order[i]], "place " + i)
            // The dragged tab was made current by its press and stays so.
            compare(App.current, docs[data.from])
            // Released, the tab starts from where the pointer left it and
            // glides back to its place rather than jumping there.
            const tab = strip(bar).itemAtIndex(App.currentIndex)
            compare(tab.dragX !== 0, data.glides)
            tryCompare(tab, "dragX", 0)
        }

        function test_closeButtonOrDot_data() {
            return [
                {tag: "hovered inactive", hover: true, active: false, modified: false, close: true, dot: false},
                {tag: "hovered modified", hover: true, active: false, modified: true, close: true, dot: false},
                {tag: "active", hover: false, active: true, modified: false, close: true, dot: false},
                {tag: "active modified", hover: false, active: true, modified: true, close: false, dot: true},
                {tag: "inactive modified", hover: false, active: false, modified: true, close: false, dot: true},
                {tag: "inactive", hover: false, active: false, modified: false, close: false, dot: false},
            ]
        }

        function test_closeButtonOrDot(data) {
            openDocuments(2)
            if (data.modified)
                verify(App.documentAt(0).setMetadata({title: "Changed"}))
            App.currentIndex = data.active ? 0 : 1
            const bar = makeBar(1220)
            const tab = strip(bar).itemAtIndex(0)
            tryCompare(tab, "modified", data.modified)
            const p = tabCentre(bar, 0)
            mouseMove(bar, data.hover ? p.x : 5, data.hover ? p.y : 300)
            tryCompare(tab, "hovered", data.hover)
            compare(findChild(tab, "tabClose").visible, data.close)
            compare(findChild(tab, "tabDot").visible, data.dot)
        }

        // The path shows as the tab's tip after 900 ms, not at the usual 450.
        // The delay is timed from the tip's making, on the hover, to its
        // showing, so a slow machine can only make it look longer.
        function test_pathTip() {
            openDocuments(1)
            const bar = makeBar(1220)
            const tab = strip(bar).itemAtIndex(0)
            const p = tabCentre(bar, 0)
            const loader = tab.children[tab.children.length - 1]
            let madeAt = 0
            let shownWhenMade = true
            let shownAt = 0
            const shown = () => { if (loader.item.visible && shownAt === 0) shownAt = Date.now() }
            const made = () => {
                madeAt = Date.now()
                shownWhenMade = loader.item.visible
                loader.item.visibleChanged.connect(shown)
            }
            // The pointer starts off the tab, so the tip is made by this hover.
            mouseMove(bar, 5, 300)
            tryVerify(() => !loader.active)
            loader.loaded.connect(made)
            mouseMove(bar, p.x - 40, p.y)
            tryVerify(() => loader.item !== null)
            loader.loaded.disconnect(made)
            const tip = loader.item
            verify(!shownWhenMade)
            tryCompare(tip, "visible", true, 1600)
            tip.visibleChanged.disconnect(shown)
            // 900 ms less the 5 % a coarse timer may fire early.
            verify(shownAt - madeAt >= 800, shownAt - madeAt)
            compare(tip.text, tab.path)
            mouseMove(bar, 5, 300)
        }

        function test_narrowingKeepsTheCurrentTabInView() {
            openDocuments(8)
            const bar = makeBar(1700)
            const tabs = strip(bar)
            App.currentIndex = 5
            wait(50)
            bar.width = 1000
            // Laid out anew (the strip narrower than its tabs), then in view.
            tryVerify(() => {
                const tab = tabs.itemAtIndex(5)
                return tabs.width < tabs.contentWidth && tab.x >= tabs.contentX - 0.01
                       && tab.x + tab.width <= tabs.contentX + tabs.width + 0.01
            })
        }

        // A notch is a tab and its space.
        function test_wheelScrollsByNotchesWithinTheEnds() {
            openDocuments(8)
            const bar = makeBar(1220)
            const tabs = strip(bar)
            App.currentIndex = 0
            tryCompare(tabs, "contentX", tabs.originX)
            const p = tabCentre(bar, 0)
            const range = tabs.contentWidth - tabs.width
            verify(range >= 3 * 112)
            mouseWheel(bar, p.x, p.y, 0, -120)
            compare(tabs.contentX, tabs.originX + 112)
            mouseWheel(bar, p.x, p.y, 0, 120)
            compare(tabs.contentX, tabs.originX)
            mouseWheel(bar, p.x, p.y, 0, 120)
            compare(tabs.contentX, tabs.originX)
            for (let i = 0; i < 10; ++i)
                mouseWheel(bar, p.x, p.y, 0, -120)
            compare(tabs.contentX, tabs.originX + range)
        }

        // Tabs beyond the strip are one click away: the button lists every
        // tab, the current one checked, and a choice makes it current and
        // brings it into view.
        function test_allTabsListed() {
            openDocuments(8)
            const bar = makeBar(1220)
            const tabs = strip(bar)
            const button = findChild(bar, "allTabsButton")
            verify(button.visible)
            compare(button.Accessible.name, "모든 탭")
            mouseClick(button)
            const menu = findChild(bar, "allTabsMenu")
            tryVerify(() => menu.opened)
            compare(menu.count, 8)
            compare(menu.itemAt(7).text, "tab7")
            verify(menu.itemAt(7).checked)
            verify(!menu.itemAt(0).checked)
            mouseClick(menu.itemAt(0))
            tryVerify(() => !menu.visible)
            compare(App.currentIndex, 0)
            tryCompare(tabs, "contentX", tabs.originX)
            while (App.count > 3)
                App.closeDocument(App.count - 1, true)
            tryVerify(() => !button.visible)
        }

        function test_clicksOnATab() {
            openDocuments(3)
            const bar = makeBar(1220)
            let p = tabCentre(bar, 0)
            mouseClick(bar, p.x, p.y)
            compare(App.currentIndex, 0)
            // A right click makes the tab current and aims the menu at it.
            p = tabCentre(bar, 1)
            mouseClick(bar, p.x, p.y, Qt.RightButton)
            compare(App.currentIndex, 1)
            const menu = findChild(bar, "tabMenu")
            tryCompare(menu, "opened", true)
            compare(menu.tabIndex, 1)
            compare(menu.tabPath, App.tabs.data(App.tabs.index(1, 0), Qt.UserRole + 4))
            menu.close()
            tryCompare(menu, "visible", false)
            // A middle click closes an unmodified tab without making it current.
            const third = App.documentAt(2)
            p = tabCentre(bar, 2)
            mouseClick(bar, p.x, p.y, Qt.MiddleButton)
            compare(App.count, 2)
            verify(App.indexOfDocument(third) < 0)
        }

        function test_middleClickOnAModifiedTabAsks() {
            openDocuments(2)
            verify(App.documentAt(0).setMetadata({title: "Changed"}))
            const bar = makeBar(1220)
            const asked = []
            const ask = (index, name) => asked.push(index)
            App.confirmClose.connect(ask)
            const p = tabCentre(bar, 0)
            mouseClick(bar, p.x, p.y, Qt.MiddleButton)
            App.confirmClose.disconnect(ask)
            compare(asked, [0])
            compare(App.count, 2)
        }

        // The menu opened on the second tab; the first closes by key before
        // "닫기" is chosen: the menu's own document closes, not its neighbour.
        function test_menuFollowsItsDocument() {
            openDocuments(3)
            const bar = makeBar(1220)
            const p = tabCentre(bar, 1)
            mouseClick(bar, p.x, p.y, Qt.RightButton)
            const menu = findChild(bar, "tabMenu")
            tryCompare(menu, "opened", true)
            const target = App.documentAt(1)
            const neighbour = App.documentAt(2)
            App.closeDocument(0)
            compare(App.count, 2)
            compare(menu.tabIndex, 0)
            const close = menu.itemAt(0)
            compare(close.text, "닫기")
            mouseClick(close)
            compare(App.count, 1)
            compare(App.documentAt(0), neighbour)
            verify(App.indexOfDocument(target) < 0)
        }

        function test_menuEnabling_data() {
            return [
                {tag: "first of three", n: 3, at: 0, enabled: [1, 1, 1, 1, 0, 1, 1, 1]},
                {tag: "middle of three", n: 3, at: 1, enabled: [1, 1, 1, 1, 1, 1, 1, 1]},
                {tag: "last of three", n: 3, at: 2, enabled: [1, 1, 0, 1, 1, 0, 1, 1]},
                {tag: "a single tab", n: 1, at: 0, enabled: [1, 0, 0, 1, 0, 0, 1, 1]},
            ]
        }

        function test_menuEnabling(data) {
            openDocuments(data.n)
            const bar = makeBar(1220)
            const p = tabCentre(bar, data.at)
            mouseClick(bar, p.x, p.y, Qt.RightButton)
            const menu = findChild(bar, "tabMenu")
            tryCompare(menu, "opened", true)
            const entries = []
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                if (item.text !== undefined && item.text !== "")
                    entries.push(item.enabled ? 1 : 0)
            }
            compare(entries, data.enabled)
            menu.close()
            tryCompare(menu, "visible", false)
        }

        // The system theme follows the desktop's palette.
        function test_themeButtonNamesTheOtherTheme_data() {
            return [
                {tag: "dark", mode: "dark", desktopDark: false, icon: "sun", tip: "라이트 테마", after: "light"},
                {tag: "light", mode: "light", desktopDark: true, icon: "moon", tip: "다크 테마", after: "dark"},
                {tag: "system dark", mode: "system", desktopDark: true, icon: "sun", tip: "라이트 테마",
                 after: "light"},
                {tag: "system light", mode: "system", desktopDark: false, icon: "moon", tip: "다크 테마",
                 after: "dark"},
            ]
        }

        function test_themeButtonNamesTheOtherTheme(data) {
            const bar = makeBar(1000)
            harness.setDesktopDark(data.desktopDark)
            App.themeMode = data.mode
            compare(Theme.dark, data.icon === "sun")
            const button = findChild(bar, "themeButton")
            compare(button.iconName, data.icon)
            compare(button.tip, data.tip)
            mouseClick(button)
            compare(App.themeMode, data.after)
        }

        function test_closeButtonColours() {
            const bar = makeBar(1000)
            const close = findChild(bar, "closeButton")
            compare(close.background.color, Qt.color("transparent"))
            mouseMove(close, 23, 21)
            tryCompare(close, "hovered", true)
            compare(close.background.color, Qt.color("#E81123"))
            mousePress(close, 23, 21)
            compare(close.background.color, Qt.color("#C42B1C"))
            // Pressed, then dragged off: the plain pressed look.
            mouseMove(close, -30, 21, 0, Qt.LeftButton)
            compare(close.background.color, Theme.pressed)
            mouseRelease(close, -30, 21)
            compare(close.background.color, Qt.color("transparent"))
        }

        function test_signalsAndNames() {
            openDocuments(1)
            const bar = makeBar(999)
            const row = rowOf(bar)
            const opened = []
            bar.openRequested.connect(() => opened.push("open"))
            bar.paletteRequested.connect(() => opened.push("palette"))
            mouseClick(findChild(bar, "openButton"))
            mouseClick(findChild(bar, "searchButton"))
            bar.width = 1000
            mouseClick(findChild(bar, "searchBox"))
            compare(opened, ["open", "palette", "palette"])
            const buttons = [findChild(bar, "minimizeButton"), findChild(bar, "maxButton"), findChild(bar, "closeButton")]
            compare([buttons[0].Accessible.name, buttons[1].Accessible.name, buttons[2].Accessible.name],
                    ["최소화", "최대화", "창 닫기"])
            verify(buttons[1].chromeMaxButton)
            compare(buttons[1].iconName, "square")
            compare(buttons[1].iconSize, 13)
            compare(strip(bar).itemAtIndex(0).Accessible.name, "tab0")
            compare(findChild(bar, "searchBox").Accessible.name, "기능 검색, 페이지 이동…")
            // No control of the bar takes the keyboard focus.
            for (const item of [buttons[0], buttons[1], buttons[2], findChild(bar, "openButton"), findChild(bar, "searchBox"),
                                findChild(bar, "searchButton"), findChild(bar, "themeButton")])
                compare(item.focusPolicy, Qt.NoFocus)
        }

        // A file name is shown as written, never as markup.
        function test_captionIsPlainText() {
            const path = harness.copyFile(root.corpusPdf, "<b>x.pdf")
            verify(App.openPath(path))
            const bar = makeBar(1000)
            const tab = strip(bar).itemAtIndex(0)
            let found = null
            const walk = (item) => {
                for (let i = 0; i < item.children.length; ++i) {
                    const c = item.children[i]
                    if (c.text === "<b>x")
                        found = c
                    walk(c)
                }
            }
            walk(tab)
            verify(found)
            compare(found.textFormat, Text.PlainText)
        }
    }
}

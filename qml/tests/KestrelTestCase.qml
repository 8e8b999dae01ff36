import QtQuick
import QtTest

// The TestCase every file here uses: its waits for a condition are bounded
// by the time the test names (5 s when it names none) times the machine's
// factor, harness.timeScale (KESTREL_TEST_TIME_SCALE), so that a loaded
// two-core machine running the whole suite passes where a quiet one does.
// The checks and messages are TestCase's own; only the bounds grow.
TestCase {
    id: testCase

    TestUtil {
        id: caller
    }

    // The bound of a wait: timeout milliseconds (5000 when 0 or missing),
    // scaled.
    function scaledTimeout(timeout) {
        return Math.ceil((timeout ? timeout : 5000) * harness.timeScale)
    }

    function tryCompare(obj, prop, ...args) {
        if (typeof (prop) != "string" && typeof (prop) != "number") {
            qtest_results.fail("A property name as string or index is required for tryCompare",
                               caller.callerFile(), caller.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        if (args.length == 0) {
            qtest_results.fail("A value is required for tryCompare", caller.callerFile(), caller.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        let [value, timeout, msg] = args
        if (timeout !== undefined && typeof (timeout) != "number") {
            qtest_results.fail("timeout should be a number", caller.callerFile(), caller.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        const bound = scaledTimeout(timeout)
        if (msg === undefined)
            msg = "property " + prop
        if (!qtest_compareInternal(obj[prop], value))
            wait(0)
        for (let waited = 0; waited < bound && !qtest_compareInternal(obj[prop], value); waited += 50)
            wait(50)
        const actual = obj[prop]
        if (!qtest_results.compare(qtest_compareInternal(actual, value), msg, qtest_results.stringify(actual),
                                   qtest_results.stringify(value), caller.callerFile(), caller.callerLine()))
            throw new Error("QtQuickTest::fail")
    }

    function tryVerify(expressionFunction, timeout, msg) {
        if (!expressionFunction || !(expressionFunction instanceof Function)) {
            qtest_results.fail("First argument must be a function", caller.callerFile(), caller.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        if (timeout && typeof (timeout) !== "number") {
            qtest_results.fail("timeout argument must be a number", caller.callerFile(), caller.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        if (msg && typeof (msg) !== "string") {
            qtest_results.fail("message argument must be a string", caller.callerFile(), caller.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        const bound = scaledTimeout(timeout)
        if (msg === undefined)
            msg = "function returned false"
        if (!expressionFunction())
            wait(0)
        for (let waited = 0; waited < bound && !expressionFunction(); waited += 50)
            wait(50)
        if (!qtest_results.verify(expressionFunction(), msg, caller.callerFile(), caller.callerLine()))
            throw new Error("QtQuickTest::fail")
    }

    // A document page's bar, menu or text box by its object name, once the
    // page has made them (after the window's first frame).
    function pagePart(page, name) {
        tryCompare(findChild(page, "pageParts"), "status", Loader.Ready)
        return findChild(page, name)
    }

    function waitForRendering(item, timeout) {
        if (!qtest_verifyItem(item, "waitForRendering"))
            return
        const drawn = qtest_results.waitForRendering(item, timeout ? timeout : 5000)
        if (!drawn)
            console.log("KX-UNDRAWN " + caller.callerFile() + ":" + caller.callerLine())
        return drawn
    }

    // Laid out: nothing from item down waits for its layout pass.
    function laidOut(item) {
        const pending = it => isPolishScheduled(it) || Array.from(it.children).some(pending)
        tryVerify(() => !pending(item))
    }

    // The texts shown under item that are not shown whole, described: elided,
    // wider or taller than their own box, sticking out of an item holding
    // them, or drawn over another text. A scrolling view may hold its texts
    // beyond its edges, under the texts around it.
    function cutLabels(item) {
        const texts = []
        const gather = it => {
            if (!it.visible || it.opacity === 0)
                return
            if (it.truncated !== undefined && it.elide !== undefined && it.text !== "")
                texts.push(it)
            for (let i = 0; i < it.children.length; ++i)
                gather(it.children[i])
        }
        gather(item)
        const painted = text => {
            const innerWidth = text.width - text.leftPadding - text.rightPadding
            const innerHeight = text.height - text.topPadding - text.bottomPadding
            const h = text.effectiveHorizontalAlignment
            const v = text.verticalAlignment
            const dx = h === Text.AlignRight ? innerWidth - text.contentWidth
                     : h === Text.AlignHCenter ? (innerWidth - text.contentWidth) / 2 : 0
            const dy = v === Text.AlignBottom ? innerHeight - text.contentHeight
                     : v === Text.AlignVCenter ? (innerHeight - text.contentHeight) / 2 : 0
            return {x: text.leftPadding + dx, y: text.topPadding + dy, width: text.contentWidth,
                    height: text.contentHeight, innerWidth: innerWidth, innerHeight: innerHeight}
        }
        const problems = []
        const boxes = []
        for (const text of texts) {
            const own = painted(text)
            const name = "\"" + text.text + "\""
            if (text.truncated)
                problems.push(name + " is elided")
            if (own.width > own.innerWidth + 1)
                problems.push(name + " is wider than its box (" + own.width + " > " + own.innerWidth + ")")
            if (own.height > own.innerHeight + 1)
                problems.push(name + " is taller than its box (" + own.height + " > " + own.innerHeight + ")")
            let view = null
            let out = null
            for (let holder = text.parent; holder && holder !== item; holder = holder.parent) {
                if (holder.contentY !== undefined) {
                    view = view || holder
                    continue
                }
                const r = text.mapToItem(holder, own.x, own.y, own.width, own.height)
                if (!out && holder.width > 0 && holder.height > 0 && (r.x < -1 || r.y < -1
                        || r.x + r.width > holder.width + 1 || r.y + r.height > holder.height + 1))
                    out = holder
            }
            if (out)
                problems.push(name + " sticks out of " + (out.objectName || String(out)))
            boxes.push({name: name, view: view, rect: text.mapToItem(item, own.x, own.y, own.width, own.height)})
        }
        for (let i = 0; i < boxes.length; ++i) {
            for (let j = i + 1; j < boxes.length; ++j) {
                const a = boxes[i].rect, b = boxes[j].rect
                if (boxes[i].view === boxes[j].view && a.x + a.width > b.x + 1 && b.x + b.width > a.x + 1
                        && a.y + a.height > b.y + 1 && b.y + b.height > a.y + 1)
                    problems.push(boxes[i].name + " overlaps " + boxes[j].name)
            }
        }
        return problems
    }
}

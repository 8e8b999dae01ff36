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
}

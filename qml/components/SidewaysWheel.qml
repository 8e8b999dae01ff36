import QtQuick

// Turns a mouse wheel or a touchpad's swipe, either way, into a sideways
// scroll of a strip that only scrolls sideways, held at its ends. With a
// step, each notch (120 units of turn, gathered from a touchpad's small
// ones) moves the strip a step, and it rests on whole steps from its start.
WheelHandler {
    property Flickable flickable
    property real step: 0
    property real gathered: 0

    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    onWheel: (event) => {
        const d = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
        const lo = flickable.originX
        const hi = lo + Math.max(0, flickable.contentWidth - flickable.width)
        let to = flickable.contentX - d
        if (step > 0) {
            gathered += d
            const notches = Math.trunc(gathered / 120)
            gathered -= notches * 120
            to = lo + (Math.round((flickable.contentX - lo) / step) - notches) * step
        }
        flickable.contentX = Math.max(lo, Math.min(hi, to))
    }
}

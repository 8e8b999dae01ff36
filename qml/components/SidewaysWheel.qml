import QtQuick

// Turns a mouse wheel or a touchpad's swipe, either way, into a sideways
// scroll of a strip that only scrolls sideways, held at its ends.
WheelHandler {
    property Flickable flickable

    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    onWheel: (event) => {
        const d = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
        const lo = flickable.originX
        const hi = lo + Math.max(0, flickable.contentWidth - flickable.width)
        flickable.contentX = Math.max(lo, Math.min(hi, flickable.contentX - d))
    }
}

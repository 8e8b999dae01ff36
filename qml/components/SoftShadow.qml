import QtQuick
import Kestrel

// The soft shadow of a rounded rectangle with this item's geometry: place it
// under the item it belongs to, with the same size. It reaches blur pixels
// beyond its bounds, moved by offset.
Item {
    id: shadow

    property int blur: 18
    property vector2d offset: Qt.vector2d(0, 4)
    property color color: Theme.shadow
    property int radius: 0
    // Makes the image in the background, for shadows of items built hidden.
    property bool asynchronous: false
    // False makes no image yet: a shadow of an item that has not shown.
    property bool active: true
    // One unscaled image made for this size in place of nine stretched
    // pieces: the same pixels, far cheaper to draw in software, for shadows
    // drawn many times at few sizes (a grid's cells).
    property bool whole: false
    // A shape smaller than two corners' reach would have the 9-patch's
    // borders overlap, and the two scene graphs draw overlapping borders
    // differently (the software one left a bar's shadow below it undrawn):
    // such a shadow is made whole, where the corners are shared out alike.
    readonly property bool drawnWhole: whole || width < 2 * (blur + radius) || height < 2 * (blur + radius)

    BorderImage {
        x: shadow.offset.x - shadow.blur
        y: shadow.offset.y - shadow.blur
        width: shadow.width + 2 * shadow.blur
        height: shadow.height + 2 * shadow.blur
        border.left: 2 * shadow.blur + shadow.radius
        border.right: 2 * shadow.blur + shadow.radius
        border.top: 2 * shadow.blur + shadow.radius
        border.bottom: 2 * shadow.blur + shadow.radius
        source: shadow.active && !shadow.drawnWhole ? SoftShadowImages.source(shadow.blur, shadow.radius, shadow.color) : ""
        cache: true
        asynchronous: shadow.asynchronous
    }

    Image {
        x: shadow.offset.x - shadow.blur
        y: shadow.offset.y - shadow.blur
        source: shadow.active && shadow.drawnWhole
                ? SoftShadowImages.wholeSource(shadow.blur, shadow.radius, shadow.color,
                                               Qt.size(Math.round(shadow.width), Math.round(shadow.height)))
                : ""
        smooth: false
        cache: true
        asynchronous: shadow.asynchronous
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrel

// A popup for any opaque colour: a saturation and value square for the
// current hue, a hue bar, a preview with a hex entry, recent and palette
// swatches, and an eyedropper that hands picking from the page to the caller.
// Callers open it with openFor and apply every picked colour at once.
Popup {
    id: picker

    // The colour being edited: the last one loaded by openFor or picked.
    property color color: "black"
    property var swatches: Theme.inkColors
    property bool showEyedropper: true
    property real hue: 0
    property real sat: 0
    property real val: 0
    // Newest first, at most 6, each a colour's text form; kept in memory only.
    property var recent: []
    // Recent colours, then the palette's others, at most 10.
    readonly property var shownSwatches: {
        const list = recent.slice()
        for (const entry of swatches) {
            if (recent.indexOf(exact(entry).toString()) < 0)
                list.push(entry)
        }
        return list.slice(0, 10)
    }

    signal picked(color c)
    signal eyedropper

    // Loads c (a colour or a colour text) and opens; greys keep the hue.
    function openFor(c) {
        const loaded = exact(c)
        color = loaded
        if (loaded.hsvHue >= 0)
            hue = loaded.hsvHue
        sat = loaded.hsvSaturation
        val = loaded.hsvValue
        hex.text = hexDigits(loaded)
        open()
    }

    // The colour in 8-bit RGB, as the hex field and recent show it, so that
    // it equals the same colour given as text.
    function emitHsv() {
        color = exact(Qt.hsva(hue, sat, val, 1).toString())
        hex.text = hexDigits(color)
        picked(color)
    }

    // A colour that draws nothing is not one to pick back: it is not kept.
    function remember(c) {
        const remembered = exact(c)
        if (remembered.a === 0)
            return
        const text = remembered.toString()
        const list = recent.filter(entry => entry !== text)
        list.unshift(text)
        recent = list.slice(0, 6)
    }

    // c (a colour or a colour text) read exactly: tinting by a transparent
    // colour returns it unchanged, while Qt.lighter(c, 1) goes through HSV
    // and moves its channels.
    function exact(c): color {
        return Qt.tint(c, "transparent")
    }

    function hexDigits(c: color): string {
        const channel = v => Math.round(v * 255).toString(16).padStart(2, "0")
        return (channel(c.r) + channel(c.g) + channel(c.b)).toUpperCase()
    }

    function clamp(v: real, low: real, high: real): real {
        return Math.max(low, Math.min(high, v))
    }

    width: 268
    padding: 12

    onClosed: remember(color)

    background: Item {
        SoftShadow {
            anchors.fill: parent
            blur: 24
            offset: Qt.vector2d(0, 6)
            radius: Theme.radiusMd
        }

        Rectangle {
            anchors.fill: parent
            radius: Theme.radiusMd
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }
    }

    // The popup's only child: it sizes the popup's content.
    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Rectangle {
            id: square

            objectName: "square"
            Layout.fillWidth: true
            Layout.preferredHeight: 150
            radius: 6
            color: Qt.hsva(picker.hue, 1, 1, 1)

            Rectangle {
                anchors.fill: parent
                radius: 6
                gradient: Gradient {
                    orientation: Gradient.Horizontal

                    GradientStop {
                        position: 0
                        color: "white"
                    }

                    GradientStop {
                        position: 1
                        color: "transparent"
                    }
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: 6
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: "transparent"
                    }

                    GradientStop {
                        position: 1
                        color: "black"
                    }
                }
            }

            // Not clipped: it overhangs the square by half its size.
            Rectangle {
                objectName: "squareMarker"
                x: picker.sat * square.width - 7
                y: (1 - picker.val) * square.height - 7
                width: 14
                height: 14
                radius: 7
                color: "transparent"
                border.width: 2
                border.color: picker.val > 0.5 && picker.sat < 0.5 ? "black" : "white"
            }

            MouseArea {
                function pickAt(x: real, y: real) {
                    picker.sat = picker.clamp(x / width, 0, 1)
                    picker.val = picker.clamp(1 - y / height, 0, 1)
                    picker.emitHsv()
                }

                anchors.fill: parent
                onPressed: mouse => pickAt(mouse.x, mouse.y)
                onPositionChanged: mouse => pickAt(mouse.x, mouse.y)
            }
        }

        Rectangle {
            id: hueBar

            objectName: "hueBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 14
            radius: 7
            gradient: Gradient {
                orientation: Gradient.Horizontal

                GradientStop {
                    position: 0.000
                    color: "#FF0000"
                }

                GradientStop {
                    position: 0.167
                    color: "#FFFF00"
                }

                GradientStop {
                    position: 0.333
                    color: "#00FF00"
                }

                GradientStop {
                    position: 0.500
                    color: "#00FFFF"
                }

                GradientStop {
                    position: 0.667
                    color: "#0000FF"
                }

                GradientStop {
                    position: 0.833
                    color: "#FF00FF"
                }

                GradientStop {
                    position: 1.000
                    color: "#FF0000"
                }
            }

            Rectangle {
                objectName: "hueMarker"
                x: picker.hue * hueBar.width - 8
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                radius: 8
                color: Qt.hsva(picker.hue, 1, 1, 1)
                border.width: 2
                border.color: "white"
            }

            // 4 px larger than the bar on every side, so a press just off
            // the bar still sets the hue.
            MouseArea {
                function hueAt(x: real) {
                    picker.hue = picker.clamp((x - 4) / (width - 8), 0, 0.999)
                    // Black shows no hue: a hue chosen for it shows as the pure colour.
                    if (picker.sat === 0 && picker.val === 0) {
                        picker.sat = 1
                        picker.val = 1
                    }
                    picker.emitHsv()
                }

                anchors.fill: parent
                anchors.margins: -4
                onPressed: mouse => hueAt(mouse.x)
                onPositionChanged: mouse => hueAt(mouse.x)
            }
        }

        RowLayout {
            spacing: 8

            Rectangle {
                objectName: "preview"
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                radius: 6
                color: picker.color
                border.width: 1
                border.color: Theme.border
            }

            AppTextField {
                id: hex

                objectName: "hex"
                Layout.fillWidth: true
                implicitHeight: 30
                font.family: "DejaVu Sans Mono"
                maximumLength: 6
                validator: RegularExpressionValidator {
                    regularExpression: /[0-9A-Fa-f]{0,6}/
                }

                // Only the user's edits count; openFor and emitHsv set the
                // text themselves. An incomplete entry changes nothing.
                onTextEdited: {
                    if (text.length !== 6)
                        return
                    const typed = picker.exact("#" + text)
                    picker.color = typed
                    if (typed.hsvHue >= 0)
                        picker.hue = typed.hsvHue
                    picker.sat = typed.hsvSaturation
                    picker.val = typed.hsvValue
                    picker.picked(typed)
                }
            }

            IconButton {
                objectName: "eyedropper"
                visible: picker.showEyedropper
                iconName: "pipette"
                size: 30
                tip: qsTr("문서에서 색 가져오기 (스포이드)")
                // Closing first remembers the colour before the caller takes over.
                onClicked: {
                    picker.close()
                    picker.eyedropper()
                }
            }
        }

        ColorSwatchRow {
            objectName: "swatchRow"
            Layout.fillWidth: true
            swatch: 18
            current: picker.color
            colors: picker.shownSwatches
            onPicked: c => {
                picker.openFor(c)
                picker.picked(c)
            }
        }
    }
}

pragma Singleton
import QtQuick
import Kestrel

// Design tokens shared by every screen: colours in a light and a dark variant,
// palettes, type scale, sizes and durations.
QtObject {
    readonly property bool dark: App.dark

    // Surfaces and text
    readonly property color bg: dark ? "#16171B" : "#F4F5F8"
    readonly property color surface: dark ? "#1E2026" : "#FFFFFF"
    readonly property color surfaceAlt: dark ? "#24262D" : "#F7F8FA"
    readonly property color surfaceRaised: dark ? "#282B33" : "#FFFFFF"
    readonly property color canvas: dark ? "#101114" : "#E8EAEF"
    readonly property color border: dark ? "#2D3038" : "#E3E5EA"
    readonly property color borderStrong: dark ? "#3B3F4A" : "#D2D6DD"
    readonly property color overlay: dark ? Qt.rgba(0, 0, 0, 0.55) : Qt.rgba(0.06, 0.07, 0.10, 0.34)
    readonly property color text: dark ? "#ECEEF2" : "#16181D"
    readonly property color textSecondary: dark ? "#A6ACB8" : "#5A606C"
    readonly property color textTertiary: dark ? "#6F7584" : "#8C929D"
    readonly property color textOnAccent: "#FFFFFF"

    // Brand and status
    readonly property color accent: dark ? "#6D84FF" : "#3D5AFE"
    readonly property color accentFill: dark ? "#4A61F0" : "#3D5AFE"
    readonly property color accentSoft: dark ? Qt.rgba(0.43, 0.52, 1.0, 0.16) : Qt.rgba(0.24, 0.35, 1.0, 0.09)
    readonly property color accentSofter: dark ? Qt.rgba(0.43, 0.52, 1.0, 0.09) : Qt.rgba(0.24, 0.35, 1.0, 0.05)
    readonly property color kestrel: "#FFB020"
    readonly property color success: dark ? "#34C77B" : "#16A34A"
    readonly property color warning: dark ? "#F0A53A" : "#D97706"
    readonly property color danger: dark ? "#F26B6B" : "#DC2626"
    readonly property color dangerSoft: dark ? Qt.rgba(0.95, 0.42, 0.42, 0.14) : Qt.rgba(0.86, 0.15, 0.15, 0.08)

    // Interaction overlays, drawn over a surface
    readonly property color hover: dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0.05, 0.07, 0.12, 0.05)
    readonly property color pressed: dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0.05, 0.07, 0.12, 0.09)
    readonly property color shadow: dark ? Qt.rgba(0, 0, 0, 0.5) : Qt.rgba(0.06, 0.08, 0.14, 0.14)

    // Annotation palettes, the same in both themes
    readonly property var inkColors: ["#16181D", "#3D5AFE", "#DC2626", "#16A34A", "#F59E0B", "#9333EA", "#0EA5E9", "#FFFFFF"]
    readonly property var highlightColors: ["#FFD60A", "#7CF08A", "#6FD3FF", "#FF8FB1", "#FFB86B", "#C9A7FF"]

    // Type scale (pixels)
    readonly property string fontFamily: "Kestrel Sans"
    readonly property int fontXs: 11
    readonly property int fontSm: 12
    readonly property int fontMd: 13
    readonly property int fontLg: 15
    readonly property int fontXl: 20
    readonly property int fontXxl: 28

    // Geometry (pixels)
    readonly property int radiusSm: 6
    readonly property int radiusMd: 10
    readonly property int radiusLg: 14
    readonly property int titleBarHeight: 42
    readonly property int modeBarHeight: 40
    readonly property int toolbarHeight: 46
    readonly property int statusBarHeight: 30
    readonly property int railWidth: 52
    readonly property int panelWidth: 264
    readonly property int propertiesWidth: 280

    // Motion (milliseconds)
    readonly property int fast: 110
    readonly property int normal: 180

    // The resource URL of a named icon; the name is not checked.
    function icon(name: string): string {
        return "qrc:/qt/qml/Kestrel/resources/icons/" + name + ".svg"
    }

    // The colour's red, green and blue at alpha a; its own alpha is dropped.
    // c stays untyped: Qt 6.4 turns a colour name passed to a colour-typed
    // argument into a wrong colour, while Qt.lighter(c, 1) reads names right.
    function alpha(c, a: real): color {
        const rgb = Qt.lighter(c, 1)
        return Qt.rgba(rgb.r, rgb.g, rgb.b, a)
    }
}

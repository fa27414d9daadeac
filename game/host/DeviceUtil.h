#pragma once
// The scale factors between the real screen and the UI's 800 × 480 design (480 × 800 in
// portrait). The UI toolkit fits the design height to the screen (ngui_Scale); adjustScaleX/Y are
// the stretch still needed after that uniform fit, which FullScreenAdaptor and ReAdapterScreen
// apply to their elements.
class DeviceUtil {
public:
    static bool isLandscape;
    static float fullscreenWidth;
    static float fullscreenHeight;
    static float width;
    static float height;
    static float scaleX;
    static float scaleY;
    static float ngui_Scale_Height;
    static float ngui_Scale;
    static float adjustScaleX;
    static float adjustScaleY;
    static bool inited;

    // Once per process: the design for the orientation, then the screen measured.
    static void Init();
    static void SetLandscape(bool landscape);
    static void ApplyDesignResolution();
    static void updateByScreenResize();
    // Measures again when the screen is no longer the size last measured (the adaptors call it
    // before fitting their elements after a resize).
    static void refreshIfScreenChanged();
};

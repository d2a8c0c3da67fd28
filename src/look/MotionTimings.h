#pragma once

// How long the chrome's animations run, in milliseconds. The canvas hands one set to every view
// that moves; tests hand none(), so every change shows at once.
struct MotionTimings
{
    int windowGlideMs = 200;   // windows and pills gliding to new places, ease in and out
    int padCloseMs = 150;      // the tile pad fading out, ease out
    int dropTargetMs = 150;    // a pill lighting up under a drag
    int presetHoverMs = 120;   // a preset button growing under the pointer
    int hudHoverMs = 200;      // the font overlay brightening under the pointer
    int hudCoverMs = 150;      // the font overlay fading when a window covers its corner

    static MotionTimings none() { return {0, 0, 0, 0, 0, 0}; }
};

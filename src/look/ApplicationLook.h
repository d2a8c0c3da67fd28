#pragma once

class QApplication;

// Fusion with an explicit dark palette, whatever the desktop's theme: sheets and alerts match the
// dark canvas. Tests that judge how a control looks apply it too.
class ApplicationLook
{
public:
    static void apply(QApplication& app);
};

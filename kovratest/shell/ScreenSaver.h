#pragma once
// The screen saver must not start while KovraTest runs: a test may run for
// hours without a key press, and the live displays must stay readable.

// Asks the desktop's screen saver (org.freedesktop.ScreenSaver on the session
// bus) not to start for as long as this process is connected to the bus. Does
// nothing where there is no session bus or no such service (Xvfb, a bare X
// server). Never waits for the answer.
void KeepScreenSaverOff();

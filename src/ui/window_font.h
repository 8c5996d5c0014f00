#pragma once

namespace mb::ui {

// Makes the application's font the stand-in for the classic 8-point dialog
// face: DejaVu Sans Condensed at 11 pixels, close to its width and height, so
// captions fit the control sizes of the windows.
void ApplyWindowFont();

}  // namespace mb::ui

#pragma once

// What the keyboard does everywhere in the program: Return on a focused push button
// presses it (as Space does); and when a window closes, the window that opened it gets
// the focus back, on the control that had it.
namespace Tastiera {

// Once, when the application starts (and in the window tests).
void Prepara();

} // namespace Tastiera

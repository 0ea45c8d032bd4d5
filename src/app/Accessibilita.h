#pragma once

// How the program's own widgets are shown to a screen reader through the accessibility
// interface: a working window as a window named by its title, an alert as an alert, an
// explaining picture as a graphic with its words, a picture button as a button with the
// key that also gives its command.
namespace Accessibilita {

// Once, at start.
void Prepara();

} // namespace Accessibilita

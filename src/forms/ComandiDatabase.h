#pragma once

class QWidget;
class RigaSuggerimenti;
class TfrmDatabase;

// The card window's sixteen commands along the top, on their eight white tiles, with the
// card's number between the browse buttons: each a picture button with its hint, its
// tooltip naming the shortcut, and the shortcut itself.
void CreaComandi(TfrmDatabase &finestra, QWidget *pannello, RigaSuggerimenti *suggerimenti);

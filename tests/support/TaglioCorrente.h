#pragma once

#include "VoceTaglio.h"

#include <QStringList>

#include <cstdint>
#include <random>

// A power cut, simulated: the log of writes and flushes made by a process run under the
// library varnelio_taglio (LD_PRELOAD, see TaglioCorrente.cpp), and what a power cut may
// have left on the disk after it was killed. Only file data is at risk: making, renaming
// and removing files, and cutting them short, are taken to have reached the disk (the
// journal keeps them in order); a write not yet flushed may have reached it page by page,
// each 4 KiB page of it the new bytes or the old ones (zeros where the file grew), and a
// file grown since its last flush may also have its old size back.
namespace TaglioCorrente {

// The environment for a process to run under the log (the library's path is given by
// the build): the folder watched and the log.
QStringList Ambiente(const QString &cartella, const QString &registro);

// Takes the files of the log back as a power cut may have left them, at random; returns
// how many writes not yet flushed it found.
int SimulaTaglio(const QString &registro, std::mt19937 &caso);

} // namespace TaglioCorrente

#pragma once

#include <QByteArray>

#include <vector>

// The flags the kernel gives the mapping that holds an address ("VmFlags:" of
// /proc/self/smaps: "dd" excluded from core dumps, "lo" locked); empty when none holds it.
QByteArray FlagsDellaMappa(const void *indirizzo);

// Where the process's own memory holds the bytes ago (read through /proc/self/mem, every
// readable mapping but the kernel's), leaving out the places of the needles themselves:
// what a program's memory would give to whoever reads it.
std::vector<quintptr> PresenzeInMemoria(const QByteArray &ago, const std::vector<QByteArray> &aghi);

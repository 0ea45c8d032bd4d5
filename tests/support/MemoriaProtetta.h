#pragma once

#include <QByteArray>

// The flags the kernel gives the mapping that holds an address ("VmFlags:" of
// /proc/self/smaps: "dd" excluded from core dumps, "lo" locked); empty when none holds it.
QByteArray FlagsDellaMappa(const void *indirizzo);

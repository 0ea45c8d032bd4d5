#pragma once

#include <QImage>
#include <QSize>

// Landscapes drawn from deterministic noise: the same picture on every machine.
namespace Paesaggio {

enum class Luce { Giorno, Tramonto };
QImage Dipingi(QSize misura, Luce luce);

// A deterministic value in [0, 1) for a point and a seed, for scattered details.
float Caso(int x, int y, unsigned seme);

} // namespace Paesaggio

/*
 * Makes Italian, as used in Italy, the locale that a default-constructed QLocale takes afterwards.
 */
#include "Convenzioni.h"

#include <QLocale>

namespace Convenzioni {

void ImpostaFormatiDiProcesso() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }

} // namespace Convenzioni

/*
 * Keeps the working folder in one function-local static that the setter replaces and the read-only
 * check consults at each call.
 */
#include "Programma.h"

#include "CartellaArchivio.h"

namespace {
// Built at the first call, so the order of static initialisation does not matter.
CartellaProgramma &cartella() {
    static CartellaProgramma c;
    return c;
}
} // namespace

namespace Programma {

void ImpostaCartella(const CartellaProgramma &c) { cartella() = c; }
const CartellaProgramma &Cartella() { return cartella(); }
bool SolaLettura() { return CartellaArchivio::SolaLettura(cartella().percorso()); }

QString CollegamentoPosta() {
    return QStringLiteral("\"mailto:") + EmailAutore + QStringLiteral("?subject=Software Varnelio")
           + QStringLiteral("&body=Salve, desidererei avere le seguenti informazioni sul software in oggetto:\"");
}

} // namespace Programma

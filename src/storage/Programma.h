#pragma once

#include "CartellaProgramma.h"

// What the whole program shares: the folder it works in, and the maker's details.
namespace Programma {

// Set once by main (the executable's folder) or by a test (a temporary folder).
void ImpostaCartella(const CartellaProgramma &cartella);
const CartellaProgramma &Cartella();
// Whether the archive folder may not be written now (read-only media or permissions):
// the windows say so before a save, a setting, an attachment or an import.
bool SolaLettura();

// The maker's contact details: settings of ours, kept here only.
inline const QString NomeAutore = QStringLiteral("Varnelio Software");
inline const QString SitoWeb = QStringLiteral("https://www.varnelio.it");
inline const QString EmailAutore = QStringLiteral("info@varnelio.it");
inline const QString Versione = QStringLiteral("1.0");

// The mail link of the information window, in double quotes, not percent-encoded.
QString CollegamentoPosta();

} // namespace Programma

#pragma once

#include <QString>

// Process-wide conventions of the windows.
namespace Convenzioni {

// Every whole date the program writes or reads as text: day, month, four-digit year,
// with "/" as the separator everywhere.
inline const QString FormatoData = QStringLiteral("dd/MM/yyyy");

// Italian conventions for the process (decimal separator ",", Italian calendar names);
// the windows that show or read dates apply them when they are created.
void ImpostaFormatiDiProcesso();

} // namespace Convenzioni

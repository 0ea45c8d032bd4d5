#pragma once

#include <QString>

// Writes a deterministic archive of realistic address-book cards: varied Italian texts,
// about one card in ten flagged, dates over several years, a few dozen codes.
// Returns false when the file cannot be written.
bool GeneraArchivio(const QString &percorso, int schede);

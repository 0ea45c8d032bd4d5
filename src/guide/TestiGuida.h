#pragma once

#include <QList>
#include <QString>

// The user guide: its paragraphs and the topics made of them. The guide window and the
// PDF guide both take their text from here.
namespace TestiGuida {

enum class Argomento { Avvio, Impostazioni, Database, Esportazione, Riepilogo };
inline constexpr Argomento TuttiGliArgomenti[] = {Argomento::Avvio, Argomento::Impostazioni, Argomento::Database,
                                                  Argomento::Esportazione, Argomento::Riepilogo};

QString Titolo(Argomento argomento);
// The topic's paragraphs in order.
QList<QString> Paragrafi(Argomento argomento);
// The paragraphs joined with one empty line between two of them, no break at the end.
QString Testo(Argomento argomento);

// One paragraph by its key, 'A' to 'Z', then 'a' and 'b' (the import), 'c' (an archive
// that may only be read) and on, 'j' and 'k' (the protection of the data, the lock).
QString Paragrafo(char chiave);

} // namespace TestiGuida

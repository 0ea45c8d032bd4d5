#pragma once

#include "ChiaviArchivio.h"
#include "Copie.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Turning an archive's encryption on and off. Either way the archive's cards, history and
// attachments are written anew, flushed, in a folder beside its files, and swapped in all
// at once as a restore swaps a copy's (Copie::Sostituisci): killed or cut off at any
// moment, the next opening finds the whole archive plain or the whole archive encrypted,
// never a mix. A verified backup copy comes first; the work can be stopped until the swap.
namespace Protezione {

enum class Errore {
    Nessuno,
    GiaCifrato,
    NonCifrato,
    SenzaChiave,      // its key is not open
    ArchivioInUso,    // another running copy has the archive open
    Copia,            // the backup copy before it failed (copia says why)
    SchedeDanneggiate, // sealed cards that do not open: taking the encryption away would lose them
    FileDanneggiati,  // a history or sealed attachments that cannot be read whole
    Lettura,
    DiscoPieno,
    Scrittura,
    Interrotta,
};

struct Esito {
    Errore errore = Errore::Nessuno;
    QString dettaglio;       // the system's reason
    std::vector<int> schede; // SchedeDanneggiate
    QStringList file;        // FileDanneggiati
    Copie::Esito copia;      // Copia
    bool riuscito() const { return errore == Errore::Nessuno; }
};

using Avanzamento = std::function<bool(qint64 fatti, qint64 totale)>;

// Encrypts the archive of folder cartella with a new random data key, wrapped by the
// password and by the recovery key; the key is open afterwards. primaDiCambiare makes the
// backup copy.
Esito Cifra(const QString &cartella, const PasswordNormalizzata &password, const ChiaviArchivio::CodiceRecupero &codice,
            const std::function<Copie::Esito()> &primaDiCambiare, const Avanzamento &avanzamento = {});
// Takes the encryption away (its key must be open): every file in the clear again, the key
// file gone.
Esito Decifra(const QString &cartella, const std::function<Copie::Esito()> &primaDiCambiare,
              const Avanzamento &avanzamento = {});

// Whether the archive's cards are sealed in the first format, bound to their numbers only.
bool DaAggiornare(const QString &cartella);
// Seals them anew in the current format (every piece bound to the key, its role and its
// number), all or nothing as an encryption is; the key must be open, and stays the same,
// with its password and recovery key.
Esito Aggiorna(const QString &cartella, const std::function<Copie::Esito()> &primaDiCambiare,
               const Avanzamento &avanzamento = {});

// The files an encrypted archive's folder may still hold cards in the clear in, made
// before it was encrypted or outside the program: a synchronising program's conflict
// copies of the card file (also merged ones), histories put aside, the last export. By name.
QStringList FileInChiaro(const QString &cartella);

} // namespace Protezione

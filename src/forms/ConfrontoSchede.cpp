#include "ConfrontoSchede.h"

#include "CartellaProgramma.h"
#include "ModelloTesti.h"
#include "Profilo.h"
#include "Programma.h"

#include <algorithm>

namespace ConfrontoSchede {

const Campo Ordine[30] = {Campo::Campo01, Campo::Campo02, Campo::Campo03, Campo::Campo04,   Campo::Campo05,
                          Campo::Campo06, Campo::Campo07, Campo::Campo08, Campo::Campo09,   Campo::Campo10,
                          Campo::Campo11, Campo::Campo12, Campo::Campo13, Campo::Campo14,   Campo::Campo15,
                          Campo::Campo16, Campo::Campo17, Campo::Campo18, Campo::Campo19,   Campo::Campo20,
                          Campo::Codice,  Campo::Data,    Campo::Note,    Campo::Segnalato, Campo::File01,
                          Campo::Desc01,  Campo::File02,  Campo::Desc02,  Campo::File03,    Campo::Desc03};

QStringList NomiDeiCampi() {
    FileProfilo archivio(Programma::Cartella().file(NomiFile::Archivio));
    QStringList nomi;
    // The key is padded and the fallback is not: field 7 is read from "Campo 07", and without a
    // title it shows as "Campo 7".
    for (int n = 1; n <= NumeroCampiTesto; ++n) {
        const QString titolo = archivio.leggi(QStringLiteral("Nome Campi"), QString::asprintf("Campo %02d", n));
        nomi << (titolo.isEmpty() ? QStringLiteral("Campo %1").arg(n) : titolo);
    }
    // From here on the names follow the tail of Ordine: four single fields, then file and
    // description for three attachments.
    nomi << QStringLiteral("Codice") << QStringLiteral("Data") << QStringLiteral("Note") << QStringLiteral("Segnala");
    for (int n = 1; n <= 3; ++n)
        nomi << QStringLiteral("Allegato %1").arg(n) << QStringLiteral("Descrizione allegato %1").arg(n);
    return nomi;
}

int Mostra(ModelloTesti &modello, const QStringList &nomi, const TScheda *a, const TScheda *b,
           const QStringList &intestazioni, const QString &perchiEvidenziati) {
    std::vector<QStringList> righe;
    std::vector<bool> diversi;
    // A draft of a new card has no card to compare with: its fields alone.
    for (std::size_t k = 0; k < std::size(Ordine) && (a || b); ++k) {
        const Campo campo = Ordine[k];
        const QString primo = a ? TestoDaCampo(*a, campo) : QString();
        const QString secondo = b ? TestoDaCampo(*b, campo) : QString();
        const bool diverso = a && b && primo != secondo;
        righe.push_back({diverso ? nomi[int(k)] + QStringLiteral("  ≠") : nomi[int(k)], primo, secondo});
        diversi.push_back(diverso);
    }
    const auto primo = std::find(diversi.begin(), diversi.end(), true);
    const int riga = primo == diversi.end() ? -1 : int(primo - diversi.begin());
    modello.imposta(intestazioni, std::move(righe));
    modello.evidenzia(std::move(diversi), perchiEvidenziati);
    return riga;
}

} // namespace ConfrontoSchede

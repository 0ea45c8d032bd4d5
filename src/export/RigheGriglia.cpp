/*
 * Walks the card file in step with the grid, one row per prossima(), for exports that write cell
 * by cell. The constructor opens the archive and checks that it covers the grid; each step then
 * reads the next card and refills the same 24 buffers, so a reference from valore() shows that row
 * only until the next call.
 */
#include "RigheGriglia.h"

#include "Archivio.h"
#include "TabellaSchede.h"
#include "BlocchiParalleli.h"

#include <QDate>

struct RigheGriglia::Archivio {
    explicit Archivio(const QString &percorso) : archivio(percorso) {}
    TArchivio archivio;
};

RigheGriglia::RigheGriglia(const TabellaSchede &tabella)
    : m_tabella(tabella), m_archivio(std::make_unique<Archivio>(tabella.percorso())) {
    m_archivio->archivio.Apri();
    if (m_archivio->archivio.NumeroSchede() < tabella.rowCount())
        throw ErroreArchivio("the card file has fewer cards than the grid");
}

// Defined here because unique_ptr needs the complete Archivio type to delete it.
RigheGriglia::~RigheGriglia() = default;

int RigheGriglia::righe() const { return m_tabella.rowCount(); }

bool RigheGriglia::prossima() {
    if (m_fallita || m_riga + 1 >= righe())
        return false;
    const TScheda *scheda = nullptr;
    try {
        int numero = 0;
        scheda = &m_archivio->archivio.LeggiSuccessiva(numero);
    } catch (const ErroreArchivio &) {
        m_fallita = true;
        return false;
    }
    // A sealed card that does not open is no empty card: the export fails, as for a read.
    if (!m_archivio->archivio.Danneggiate().empty()) {
        m_fallita = true;
        return false;
    }
    ++m_riga;
    for (int colonna = 1; colonna <= 24; ++colonna) {
        // Emptied first because AggiungiValoreUtf8 appends.
        m_valori[colonna - 1].resize(0);
        AggiungiValoreUtf8(m_valori[colonna - 1], *scheda, m_tabella, m_riga, colonna);
    }
    return true;
}

Giorno DataDiCella(const QByteArray &t) {
    if (t.size() != 10 || t[2] != '/' || t[5] != '/')
        return {};
    int parti[3] = {0, 0, 0};
    const int inizio[3] = {0, 3, 6}, cifre[3] = {2, 2, 4};
    for (int p = 0; p < 3; ++p)
        for (int i = inizio[p]; i < inizio[p] + cifre[p]; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return {};
            parti[p] = parti[p] * 10 + (t[i] - '0');
        }
    // "31/02/2024" passes the digit test and is refused here. Year 0 is refused too, since it
    // marks an invalid Giorno.
    if (parti[2] < 1 || !QDate::isValid(parti[2], parti[1], parti[0]))
        return {};
    return {parti[0], parti[1], parti[2]};
}

QString NomeFoglio(int foglio) {
    const QString nome = QStringLiteral("Riepilogo Schede Database");
    // Sheet 2 is named "Riepilogo Schede Database (2)".
    return foglio <= 1 ? nome : QStringLiteral("%1 (%2)").arg(nome).arg(foglio);
}

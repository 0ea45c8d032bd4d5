#pragma once

#include "FileLetto.h"
#include "VoceZip.h"

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <memory>

namespace FileImportato {

// A workbook's ZIP (.xlsx or .ods), read through libzip from the file the import opened.
// Every part is read as a stream; one that declares more than a sheet of cards could ever
// take, or far more than its compressed size could honestly give (a ZIP bomb), is refused
// before a byte of it is inflated, and the reading stops if it gives more than it declared.
class CartellaDiLavoro {
public:
    enum class Genere { Nessuno, Xlsx, Ods };

    CartellaDiLavoro() = default;
    ~CartellaDiLavoro();
    CartellaDiLavoro(const CartellaDiLavoro &) = delete;
    CartellaDiLavoro &operator=(const CartellaDiLavoro &) = delete;

    // Opens the file and tells which workbook it is: NonCartellaDiLavoro for a ZIP that
    // is neither, Cifrato for one protected by a password. conImpronta false: only its
    // sheets are wanted, the whole file's identity is not taken (not read to its end).
    Problema apri(const QString &percorso, bool conImpronta = true);
    Genere genere() const { return m_genere; }
    // The whole file as it was read (its CRC-32 too).
    Impronta impronta() const { return m_impronta; }

    bool esiste(const QByteArray &parte) const;
    // A small part whole (at most massimo bytes inflated, else TroppoGrande).
    Problema leggiParte(const QByteArray &parte, QByteArray &dati, qint64 massimo = 64 << 20);

    // A part as a stream: apriFlusso, then blocchi until an empty one.
    Problema apriFlusso(const QByteArray &parte);
    Problema blocco(QByteArray &dati);
    qint64 letti() const { return m_letti; }
    qint64 dimensione() const { return m_dimensione; }

private:
    Problema verifica(const QByteArray &parte, zip_stat_t &st) const;
    void chiudiFlusso();

    zip_t *m_zip = nullptr;
    Genere m_genere = Genere::Nessuno;
    Impronta m_impronta;
    std::unique_ptr<VoceZip> m_flusso;
    qint64 m_letti = 0, m_dimensione = 0;
};

// The old binary spreadsheet format (an OLE compound file): XlsBinario, or Cifrato for an
// .xlsx protected by a password, which is kept in the same kind of file. Nessuno when the
// bytes are not such a file.
Problema FileComposto(const QString &percorso, const QByteArray &inizio);
bool InizioZip(const QByteArray &inizio);

} // namespace FileImportato

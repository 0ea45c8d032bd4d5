#pragma once

#include "FileLetto.h"
#include "RigaGrezza.h"

#include <QString>

#include <memory>

namespace FileImportato {

// The rows of a workbook's sheet once read whole, kept in a nameless file (beside the
// workbook, else in the temporary folder), so that reading the same sheet again (the
// check, then the writing, then the list of notices) costs a plain read instead of
// inflating and parsing it, which is most of an import's time. The running program keeps
// one such sheet, and serves it only while the workbook is what was read: its size, time
// and the CRC-32 of every byte.
class RigheSalvate {
public:
    ~RigheSalvate();
    RigheSalvate(const RigheSalvate &) = delete;
    RigheSalvate &operator=(const RigheSalvate &) = delete;

    // New rows to fill; null when no file can be made for them.
    static std::unique_ptr<RigheSalvate> Nuove(const QString &libro);
    // A row standing volte times, kept once. False when the file cannot take the row, or
    // the rows outgrow a sane multiple of the workbook's size: the rows are then of no use.
    bool aggiungi(const RigaGrezza &riga, qint64 volte);
    // The rows are all the sheet's: kept for the next reading, in the place of any before.
    static void Conserva(std::unique_ptr<RigheSalvate> righe, const QString &libro, const Impronta &impronta,
                         int foglio);

    // The rows kept of this sheet of this very file, or null.
    static std::shared_ptr<const RigheSalvate> Cerca(const QString &libro, const Impronta &impronta, int foglio);

    // Reading kept rows from the first.
    class Lettura {
    public:
        explicit Lettura(std::shared_ptr<const RigheSalvate> righe) : m_righe(std::move(righe)) {}
        // The next row and the times it stands; false at the end, or when the file cannot
        // be read (errore).
        bool prossima(RigaGrezza &riga, qint64 &volte);
        bool errore() const { return m_errore; }
        qint64 letti() const { return m_letti; }
        qint64 dimensione() const;

    private:
        bool riempi(qint64 almeno);
        std::shared_ptr<const RigheSalvate> m_righe;
        QByteArray m_blocco;
        qsizetype m_posizione = 0;
        qint64 m_letti = 0;
        bool m_errore = false;
    };

private:
    RigheSalvate() = default;
    bool svuota();

    int m_fd = -1;
    qint64 m_dimensione = 0, m_massimo = 0;
    QByteArray m_buffer;
    bool m_fallite = false;
    QString m_libro;
    Impronta m_impronta;
    int m_foglio = -1;
};

} // namespace FileImportato

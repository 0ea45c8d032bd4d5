#pragma once

#include "CartellaDiLavoro.h"
#include "RigaGrezza.h"
#include "RigheAPezzi.h"
#include "RigheSalvate.h"

#include <QStringList>

#include <atomic>
#include <memory>

namespace FileImportato {

// The rows of one sheet of a workbook (.xlsx or .ods), its XML inflated and parsed a block
// at a time: never the whole sheet in memory (a sheet read whole is kept on disk for the
// next reading, RigheSalvate, a repeated row once). Values come out in UTF-8.
class LibroXlsx;
class StiliOds;

class LettoreCartella {
public:
    LettoreCartella(const QString &percorso, int foglio);
    ~LettoreCartella();
    LettoreCartella(const LettoreCartella &) = delete;
    LettoreCartella &operator=(const LettoreCartella &) = delete;

    bool prossima(RigaGrezza &riga);
    Problema problema() const { return m_problema; }
    qint64 letti() const { return m_lettura ? m_lettura->letti() : m_cartella.letti(); }
    qint64 dimensione() const { return m_lettura ? m_lettura->dimensione() : m_cartella.dimensione(); }
    Impronta impronta() const { return m_cartella.impronta(); }
    void fermaCon(const std::atomic<bool> *fermato) { m_fermato = fermato; }

private:
    bool salva(bool riga, const RigaGrezza &letta, qint64 volte);

    QString m_percorso;
    int m_foglio;
    CartellaDiLavoro m_cartella;
    // The sheet's rows as the last whole reading kept them, or being kept by this one.
    std::unique_ptr<RigheSalvate::Lettura> m_lettura;
    std::unique_ptr<RigheSalvate> m_salvate;
    std::unique_ptr<LibroXlsx> m_libro;  // of an .xlsx: it outlives the rows' reader
    std::unique_ptr<StiliOds> m_stili;   // of an .ods: the same
    std::unique_ptr<RigheAPezzi> m_righe;
    Problema m_problema = Problema::Nessuno;
    bool m_finito = false;
    const std::atomic<bool> *m_fermato = nullptr;
    // A row that stands several times: read once, given again from here.
    RigaGrezza m_ripetuta;
    qint64 m_ancora = 0;
};

// What a workbook is and the names of its sheets (an .ods is read to its end for them).
struct Libro {
    CartellaDiLavoro::Genere genere = CartellaDiLavoro::Genere::Nessuno;
    QStringList fogli;
    Problema problema = Problema::Nessuno;
};
Libro LeggiLibro(const QString &percorso, const std::atomic<bool> *fermato = nullptr);

} // namespace FileImportato

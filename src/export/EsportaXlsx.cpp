// An Excel workbook through libxlsxwriter in its constant-memory mode: each row goes to
// the sheet's temporary file as it is written, so a million cards cost no more memory
// than ten. libxlsxwriter writes the workbook by name over the open temporary file.
#include "AltriFormati.h"

#include "Archivio.h"
#include "EscapeXlsx.h"
#include "FileAtomico.h"
#include "TabellaSchede.h"

#include <QFileInfo>

#include <xlsxwriter.h>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace AltriFormati {

namespace {

struct Stili {
    lxw_format *intestazione, *testo, *data;
};

lxw_worksheet *nuovoFoglio(lxw_workbook *libro, int numero, const Stili &f, const TabellaSchede &tabella) {
    lxw_worksheet *foglio = workbook_add_worksheet(libro, NomeFoglio(numero).toUtf8().constData());
    if (!foglio)
        return nullptr;
    for (int c = 0; c < TabellaSchede::Colonne; ++c)
        worksheet_set_column_pixels(foglio, lxw_col_t(c), lxw_col_t(c), uint32_t(TabellaSchede::Larghezza(c)),
                                    c == 0 || c == ColonnaData ? nullptr : f.testo);
    worksheet_freeze_panes(foglio, 1, 0);
    for (int c = 0; c < TabellaSchede::Colonne; ++c)
        if (worksheet_write_string(foglio, 0, lxw_col_t(c), tabella.titolo(c).toUtf8().constData(),
                                   f.intestazione)
            != LXW_NO_ERROR)
            return nullptr;
    return foglio;
}

// A text cell; the empty text makes no cell. A text longer than a cell holds (only a
// typed one can be) is cut there.
lxw_error testo(lxw_worksheet *foglio, lxw_row_t riga, int colonna, const QByteArray &dato, lxw_format *formato) {
    if (dato.isEmpty())
        return LXW_NO_ERROR;
    const QByteArray valore = EscapeXlsx::Con(dato);
    constexpr int Massimo = 32767; // Excel's limit of a cell, in UTF-16 units
    // Only a text of more bytes than the limit can have more characters; never cut between
    // the two halves of a character beyond the BMP.
    if (valore.size() > Massimo && QString::fromUtf8(valore).size() > Massimo) {
        QString cella = QString::fromUtf8(valore).left(Massimo);
        if (cella.back().isHighSurrogate())
            cella.chop(1);
        return worksheet_write_string(foglio, riga, lxw_col_t(colonna), cella.toUtf8().constData(), formato);
    }
    return worksheet_write_string(foglio, riga, lxw_col_t(colonna), valore.constData(), formato);
}

// Whether the workbook holds every sheet whole. libxlsxwriter does not notice a failed write
// of its temporary files (a full disk) and gives a sheet cut short as written: each sheet is
// read back to its end (libzip checks its CRC), its rows counted and its end tag found.
bool intero(int fd, int schede) {
    const int copia = ::dup(fd);
    if (copia < 0 || ::lseek(copia, 0, SEEK_SET) != 0) {
        if (copia >= 0)
            ::close(copia);
        return false;
    }
    int errore = 0;
    zip_t *libro = zip_fdopen(copia, 0, &errore);
    if (!libro) {
        ::close(copia);
        return false;
    }
    const int fogli = std::max(1, (schede + RighePerFoglio - 1) / RighePerFoglio);
    bool tutto = true;
    QByteArray blocco(1 << 20, Qt::Uninitialized);
    for (int f = 1; f <= fogli && tutto; ++f) {
        const qint64 attese = 1 + std::clamp<qint64>(schede - qint64(f - 1) * RighePerFoglio, 0, RighePerFoglio);
        zip_file_t *parte = zip_fopen(libro, "xl/worksheets/sheet" + QByteArray::number(f) + ".xml", 0);
        if (!parte) {
            tutto = false;
            break;
        }
        qint64 righe = 0;
        QByteArray coda; // the last bytes read: a tag cut between two blocks, the end tag
        zip_int64_t n;
        while ((n = zip_fread(parte, blocco.data(), zip_uint64_t(blocco.size()))) > 0) {
            const char *letti = blocco.constData();
            QByteArray giunto = coda.right(4); // a tag cut between two blocks
            giunto.append(letti, std::min<qsizetype>(4, qsizetype(n)));
            righe += QByteArrayView(letti, qsizetype(n)).count("<row ") + giunto.count("<row ");
            coda.append(letti + std::max<qsizetype>(0, qsizetype(n) - 32), std::min<qsizetype>(32, qsizetype(n)));
            coda = coda.right(32);
        }
        tutto = zip_fclose(parte) == 0 && n == 0 && righe == attese && coda.trimmed().endsWith("</worksheet>");
    }
    zip_discard(libro);
    return tutto;
}

} // namespace

EsitoEsportazione Interno::ScriviXlsx(FileAtomico &file, const TabellaSchede &tabella, QString *errore,
                                      const AvanzamentoEsportazione &avanzamento) {
    std::unique_ptr<RigheGriglia> daLeggere;
    try {
        daLeggere = std::make_unique<RigheGriglia>(tabella);
    } catch (const ErroreArchivio &) {
        return EsitoEsportazione::ArchivioIlleggibile;
    }
    RigheGriglia &righe = *daLeggere;
    // The sheets' temporary files beside the file, on the same disk, removed as soon as
    // they are made (libxlsxwriter's own way): nothing is left behind if the program dies.
    QByteArray cartella = QFile::encodeName(QFileInfo(QFile::decodeName(file.percorsoTemporaneo())).absolutePath());
    lxw_workbook_options opzioni{};
    opzioni.constant_memory = 1;
    opzioni.tmpdir = cartella.data();
    opzioni.use_zip64 = 1;
    lxw_workbook *libro = workbook_new_opt(file.percorsoTemporaneo().constData(), &opzioni);
    auto nonScritto = [&](int codice) {
        file.fallito(codice ? codice : EIO);
        if (errore)
            *errore = file.errore();
        return EsitoEsportazione::NonScritto;
    };
    if (!libro)
        return nonScritto(errno);
    Stili f{};
    f.intestazione = workbook_add_format(libro);
    format_set_bold(f.intestazione);
    f.testo = workbook_add_format(libro);
    format_set_num_format(f.testo, "@");
    f.data = workbook_add_format(libro);
    format_set_num_format(f.data, "dd/mm/yyyy");

    lxw_worksheet *foglio = nullptr;
    int fogli = 0;
    lxw_row_t riga = 0;
    auto fallito = [&](int codice) {
        lxw_workbook_free(libro);
        return nonScritto(codice);
    };
    while (righe.prossima()) {
        if (!foglio || riga > RighePerFoglio) {
            if (!(foglio = nuovoFoglio(libro, ++fogli, f, tabella)))
                return fallito(errno);
            riga = 1;
        }
        lxw_error e = worksheet_write_number(foglio, riga, 0, righe.numero(), nullptr);
        for (int c = 1; c < TabellaSchede::Colonne && e == LXW_NO_ERROR; ++c) {
            const QByteArray &v = righe.valore(c);
            const Giorno g = c == ColonnaData ? DataDiCella(v) : Giorno{};
            // Excel's dates begin in 1900 (and its 29 February 1900 never was): earlier
            // ones stay text.
            if (g.valido() && g.anno >= 1901) {
                lxw_datetime d{g.anno, g.mese, g.giorno, 0, 0, 0};
                e = worksheet_write_datetime(foglio, riga, lxw_col_t(c), &d, f.data);
            } else {
                e = testo(foglio, riga, c, v, f.testo);
            }
        }
        if (e != LXW_NO_ERROR)
            return fallito(errno);
        ++riga;
        if (righe.numero() % 1024 == 0 && avanzamento && !avanzamento(righe.numero())) {
            lxw_workbook_free(libro);
            return EsitoEsportazione::Interrotto;
        }
    }
    if (righe.fallita()) {
        lxw_workbook_free(libro);
        return EsitoEsportazione::ArchivioIlleggibile;
    }
    if (!foglio && !nuovoFoglio(libro, 1, f, tabella)) // no card: the header row alone
        return fallito(errno);
    errno = 0;
    if (workbook_close(libro) != LXW_NO_ERROR) // frees the workbook in every case
        return nonScritto(errno);
    if (!intero(file.descrittore(), righe.righe()))
        return nonScritto(EIO);
    return EsitoEsportazione::Scritto;
}

} // namespace AltriFormati

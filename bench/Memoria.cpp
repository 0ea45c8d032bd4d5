// The program's memory with a large list or grid open, in a process of its own.
#include "ChiaviArchivio.h"
#include "Database.h"
#include "ExpDatabase.h"
#include "Importazione.h"
#include "ListaSchede.h"
#include "Misura.h"
#include "Programma.h"
#include "Registro.h"
#include "TabellaSchede.h"
#include "TrovaDatabase.h"
#include "Unione.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTableView>

#include <cstdio>

// Starts this same executable in MisuraMemoria's mode and takes whatever it prints, trimmed, as
// the figure for the report. An exit code other than 0 gives "failed" instead.
QString MemoriaDelProgramma(const Contesto &c, const char *cosa) {
    QProcess figlio;
    figlio.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--memoria"), QString::fromLatin1(cosa), c.cartella});
    // -1 waits without limit; the default of 30 seconds could end before a large archive is done.
    figlio.waitForFinished(-1);
    const QString uscita = QString::fromUtf8(figlio.readAllStandardOutput()).trimmed();
    return figlio.exitCode() == 0 ? uscita : QStringLiteral("failed");
}

int MisuraMemoria(const QString &cosa, const QString &cartella) {
    Programma::ImpostaCartella(CartellaProgramma(cartella));
    // An encrypted archive's key, opened as the login opens it.
    const QString carte = Programma::Cartella().file(NomiFile::Database);
    if (ChiaviArchivio::Cifrato(carte)
        && ChiaviArchivio::ApriAlLogin(carte, PasswordNormalizzata(QString::fromLatin1(PasswordDiProva)))
               != ChiaviArchivio::Esito::Aperta)
        return 1;
    if (cosa.startsWith(QLatin1String("importa"))) {
        // The running program's import (a CSV of every card, or one of the files that
        // once took gigabytes): what it holds beyond what it held before.
        const double prima = MemoriaResidente();
        Importazione::Mappatura m;
        for (int d = 0; d < Importazione::Destinazioni; ++d)
            m.colonna[std::size_t(d)] = d + (cosa.startsWith(QLatin1String("importa-esportate")) ? 1 : 0);
        m.intestazioni = true;
        const QString csv =
            cosa == QLatin1String("importa") ? cartella + QStringLiteral("/schede.csv") : cartella + u'/' + cosa.mid(8);
        const QString nuovo = cartella + QStringLiteral("/memoria.pro");
        const FileImportato::Formato f = FileImportato::Rileva(csv).formato;
        const Importazione::Esame esame = Importazione::Esamina(csv, f, m, [](const Importazione::Avviso &) {});
        Importazione::Scrivi(nuovo, csv, f, m, esame.impronta);
        QFile::remove(nuovo);
        std::printf("%.0f MB (%.0f MB before)\n", MemoriaMassima() - prima, prima);
        return 0;
    }
    if (cosa == QLatin1String("unione")) {
        // The merge of the benchmark's other copy, as the window makes it.
        const double prima = MemoriaResidente();
        Unione::Risultato r;
        Unisci(cartella + QStringLiteral("/unione/qui"), cartella + QStringLiteral("/unione/la"), r);
        std::printf("%.0f MB (%.0f MB before)\n", MemoriaMassima() - prima, prima);
        return 0;
    }
    if (cosa.startsWith(QLatin1String("esporta-"))) {
        // An export to another format of the grid of every card, as the window writes it.
        TabellaSchede tabella;
        tabella.carica(carte);
        const double prima = MemoriaResidente();
        const QString nome = cartella + QStringLiteral("/memoria-") + cosa.mid(8);
        AltriFormati::Formato formato = AltriFormati::Formato::Xlsx;
        for (AltriFormati::Formato f : AltriFormati::Formati)
            if (nome.endsWith(AltriFormati::Estensione(f)))
                formato = f;
        const bool scritto = AltriFormati::Scrivi(nome, formato, tabella) == EsitoEsportazione::Scritto;
        QFile::remove(nome);
        std::printf(scritto ? "%.0f MB (%.0f MB before)\n" : "failed\n", MemoriaMassima() - prima, prima);
        return scritto ? 0 : 1;
    }
    CreaFinestre();
    frmDatabase()->mostra();
    const double base = MemoriaResidente();
    if (cosa == QLatin1String("lista")) {
        TfrmTrovaDatabase finestra(frmDatabase());
        finestra.show();
        finestra.btnCerca->click();
        finestra.lstRecords->viewport()->repaint();
        std::printf("%.0f MB (%d rows; %.0f MB before)\n", MemoriaResidente(), finestra.lstRecords->righe(), base);
    } else {
        TfrmExpDatabase finestra(frmDatabase());
        finestra.show();
        finestra.grdRecords->viewport()->repaint();
        std::printf("%.0f MB (%d rows; %.0f MB before)\n", MemoriaResidente(),
                    int(finestra.grdRecords->model()->rowCount()), base);
    }
    DistruggiFinestre();
    return 0;
}

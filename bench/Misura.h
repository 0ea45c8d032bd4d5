#pragma once

#include "AltriFormati.h"
#include "Importazione.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class ArchivioSqlite;
class IndiceSchede;
namespace Unione {
struct Risultato;
}

// What every section of the benchmark shares for one archive size: the archive, its
// anchor figure and the same cards in SQLite.
struct Contesto {
    QString cartella; // the archive folder, as the program would use it
    QString percorso; // its card file
    int schede;
    double cat; // ms of a plain read of the card file
    ArchivioSqlite *sqlite;
};

// The figures of one size, each under the name of its line; the report prints the sizes
// side by side, the lines in the order they were first set, with each line's goal.
class Risultati {
public:
    void metti(const QString &riga, const QString &valore, const QString &obiettivo = {});
    static void Stampa(const QList<int> &dimensioni, const QList<Risultati> &risultati);

private:
    std::map<QString, QString> m_valori;
    static QStringList &ordine();
    static std::map<QString, QString> &obiettivi();
};

// Best of several runs, after a warm-up: the figure least disturbed by the rest of the machine.
double Migliore(const std::function<void()> &lavoro, int ripetizioni = 5);

// One run, after the disk was synced: for work that writes.
double UnaScrittura(const std::function<void()> &lavoro);
// Runs a program (in cartella, when given), its output dropped; throws when it fails.
void Esegui(const QString &programma, const QStringList &argomenti, const QString &cartella = {});

// Resident memory of the process now, and at its highest, in MB.
double MemoriaResidente();
double MemoriaMassima();

// "12.3 ms"; "12.3 / 20.1 ms (0.61 x)" for ours against another.
QString Ms(double ms);
QString Confronto(double nostro, double altro);

// The sections, in the order they print.
void BenchElenchi(const Contesto &c, Risultati &r);
void BenchRiepilogo(const Contesto &c, Risultati &r);
void BenchStampa(const Contesto &c, Risultati &r);
void BenchEsportazione(const Contesto &c, Risultati &r);
void BenchSfoglia(const Contesto &c, Risultati &r);
void BenchImportazione(const Contesto &c, Risultati &r);
void BenchCopie(const Contesto &c, Risultati &r);
void BenchIndice(const Contesto &c, Risultati &r);
void BenchUnione(const Contesto &c, Risultati &r);
void BenchCifrato(const Contesto &c, Risultati &r);

// The password of the benchmark's encrypted archive.
inline const char *const PasswordDiProva = "banco di prova";
// The index of a card file as "Cerca" gets it: checked against the file, made when it is not kept.
std::shared_ptr<const IndiceSchede> IndiceDi(const QString &percorso);
// "Cerca" with every box empty, attesa ms after a login (the index made in the background meanwhile).
double PrimaRicerca(const QString &percorso, int attesa);
// Each browse button clicked 500 times in the card window of the archive in cartella: the medians.
std::vector<std::pair<QString, double>> Sfoglia(const QString &cartella, int schede);
// The merge of the copy in la into the archive in qui, conflicts kept both: the times of
// the comparison and of the write, in ms.
std::pair<double, double> Unisci(const QString &qui, const QString &la, Unione::Risultato &r);
void ImpostaFreddo(bool freddo); // --freddo: also with the page cache dropped
// --lancia PROGRAM ARGS...: runs the program and prints its highest resident memory in KB.
int Lancia(char **argv);

// The program's memory with a list of every card, or the export grid, open: measured in
// a process of its own (this executable with --memoria), so nothing else of the benchmark counts.
QString MemoriaDelProgramma(const Contesto &c, const char *cosa);
// A CSV of the archive's first quante cards beside it (semicolons, Windows-1252, quotes
// where a value needs them: as a spreadsheet saves it), made once; and the mapping that
// takes its columns in the order of the card's fields, from the column prima on.
QString CsvDelleSchede(const Contesto &c, int quante, const QString &nome);
Importazione::Mappatura MappaturaPerColonna(int prima = 0);
// The file of a format the benchmark exports beside the archive (and then imports).
QString EsportazioneDiProva(const Contesto &c, AltriFormati::Formato formato);
int MisuraMemoria(const QString &cosa, const QString &cartella);

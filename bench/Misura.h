#pragma once

#include <QString>

#include <functional>

class ArchivioSqlite;

// What every section of the benchmark shares: the archive, its anchor figures and the
// same cards in SQLite.
struct Contesto {
    QString percorso; // the card file
    double cat;       // ms of a plain read of it
    ArchivioSqlite *sqlite;
};

// Best of several runs, after a warm-up: the figure least disturbed by the rest of the machine.
double Migliore(const std::function<void()> &lavoro, int ripetizioni = 5);

// One line of the report: a figure, and its ratio to an anchor when given.
void Riga(const char *cosa, double ms, double ancora = 0, const char *nomeAncora = nullptr);

// Resident memory of the process now, in MB.
double MemoriaResidente();

// The sections, in the order they print.
void BenchSfoglia(const Contesto &c);
void BenchElenchi(const Contesto &c);
void BenchRiepilogo(const Contesto &c);
void BenchStampa(const Contesto &c);
void BenchEsportazione(const Contesto &c);

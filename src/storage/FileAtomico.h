#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file whole or not at all. The new content goes to a temporary file beside
// the old one ("<name>.varnelio-tmp-XXXXXX"), is flushed to the disk, then renamed over
// it; the folder is flushed too, so that the new name survives a power cut. Any failure
// (a full disk, a read-only file or folder) leaves the old file as it was and says why.
// Temporary files that a killed writer left behind are removed by the next writer; a
// temporary file stays locked from its making to its rename, so that never happens to
// one that another running copy is still writing.
class FileAtomico {
public:
    explicit FileAtomico(QString percorso);
    ~FileAtomico();
    FileAtomico(const FileAtomico &) = delete;
    FileAtomico &operator=(const FileAtomico &) = delete;

    // Before apri: the new file is for its owner alone (0600), also when it replaces one
    // that others could read; what it holds came from an encrypted archive.
    void soloPerIlProprietario() { m_riservato = true; }
    bool apri();
    bool scrivi(const char *dati, qint64 quanti);
    bool scrivi(const QByteArray &dati) { return scrivi(dati.constData(), dati.size()); }
    // Puts the new content in place; true only when it is all on disk under the final name.
    bool conferma();
    void annulla();

    // For a library that writes a file by its name or descriptor: the open temporary file,
    // whose content conferma() then puts in place.
    const QByteArray &percorsoTemporaneo() const { return m_temporaneo; }
    int descrittore() const { return m_fd; }
    // A failure of such a writer, in the system's words (errno), for errore().
    void fallito(int codice) { fallisci(codice); }

    // Why the last step failed, in the system's words.
    const QString &errore() const { return m_errore; }

    static constexpr char SuffissoTemporaneo[] = ".varnelio-tmp-";
    // Whether a file name in the target's folder is one of this writer's temporary files.
    static bool Temporaneo(const QString &nome, const QString &destinazione);

private:
    bool fallisci(int codice);
    bool svuota();
    bool scriviTutto(const char *dati, qint64 quanti);
    void rimuoviAvanzi() const;

    QString m_percorso;
    QByteArray m_temporaneo;
    QString m_errore;
    QByteArray m_buffer;
    int m_fd = -1;
    bool m_riservato = false;
    qint64 m_scritti = 0, m_avviati = 0; // bytes written, and sent on to the disk
};

// The whole content in one go; errore, when given, receives the reason of a failure.
bool SostituisciFile(const QString &percorso, const QByteArray &dati, QString *errore = nullptr);

// Copies a file over another whole or not at all; a file is never copied onto itself.
bool CopiaFile(const QString &sorgente, const QString &destinazione, QString *errore = nullptr);

// Flushes a folder's entries (a new or renamed name in it) to the disk; best effort.
void SincronizzaCartella(const QString &percorsoFile);

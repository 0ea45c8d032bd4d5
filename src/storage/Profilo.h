#pragma once

#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

// Raised when a write to a profile file is refused; the text names the full path.
class ErroreProfilo : public std::runtime_error {
public:
    explicit ErroreProfilo(const QString &percorso);
};

// A profile (INI) file with the Windows rules: section and key names match without
// regard to the case of A to Z; anything missing reads as the empty text; values are
// trimmed when written, on one line (a line break in a name or value becomes a blank);
// a read gives at most 2047 characters; a value enclosed whole in double or single
// quotes comes back without them.
//
// One object is one access to the file: it reads the file once, at the first read. Every
// write reads the file afresh and replaces it at once (atomically, so a failed write
// leaves the old file whole), all under a lock on its folder, so that two running copies
// never undo each other's writes; every line it does not change keeps its bytes.
class FileProfilo {
public:
    explicit FileProfilo(QString percorso);

    QString leggi(const QString &sezione, const QString &chiave);
    void scrivi(const QString &sezione, const QString &chiave, const QString &valore);
    // Takes a key away, and its section when nothing else is left in it (with the blank
    // line a write put before it), so that a write undone leaves the file as it was.
    void togli(const QString &sezione, const QString &chiave);

    static constexpr int LunghezzaMassimaLettura = 2047;

private:
    enum class Codifica { Windows1252, Utf8, Utf16LE, Utf16BE };
    struct Riga {
        QString testo;
        QString fine;      // the line's own ending, empty for a last line without one
        QByteArray grezza; // the line's bytes as read, ending included; null once changed
    };

    void carica();
    void salva() const;
    std::optional<QStringConverter::Encoding> unicode() const; // none: Windows-1252
    QString decodifica(const QByteArray &byte) const;
    QByteArray codifica(const QString &testo) const;
    std::optional<int> rigaSezione(const QString &sezione) const;
    std::optional<int> rigaChiave(int sezione, const QString &chiave) const;
    int fineSezione(int sezione) const;
    void rimuoviDoppioni(const QString &sezione, const QString &chiave, int tenuta);
    QString fineRigaPredefinita() const;

    QString m_percorso;
    bool m_caricato = false;
    Codifica m_codifica = Codifica::Windows1252;
    std::vector<Riga> m_righe;
};

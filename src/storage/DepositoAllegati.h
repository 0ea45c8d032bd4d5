#pragma once

#include "FormatoSchede.h"

#include <QString>

#include <functional>
#include <memory>

// The attachments folder of an archive. A plain archive keeps each file under its own
// name. An encrypted one keeps each file sealed (libsodium's secretstream: the name, then
// the content in pieces of 64 KiB, each authenticated, the last one marked, so that a cut,
// changed or swapped file is told) under a name made of the keyed hash of its name
// ("<40 hexadecimal digits>.allegato"): the folder shows neither names nor contents, and
// two cards that attach files of the same name still refer to one stored file.
class DepositoAllegati {
public:
    // The folder beside the card file carte, in that card file's format.
    explicit DepositoAllegati(const QString &carte);
    // A folder of the caller's (with a final separator), in a given format.
    DepositoAllegati(QString cartella, const FormatoSchede &formato);

    bool sigillato() const { return m_formato.sigillato(); }
    // Whether its files can be read and written: a sealed one needs its key.
    bool usabile() const { return !sigillato() || m_chiave != nullptr; }
    const QString &cartella() const { return m_cartella; }
    const FormatoSchede &formato() const { return m_formato; }

    // The name a stored file has in the folder, for a name as the card holds it.
    QString nomeSalvato(const QString &nome) const;
    QString percorso(const QString &nome) const { return m_cartella + nomeSalvato(nome); }
    bool esiste(const QString &nome) const;

    // The content of a file in the clear, a piece at a time. leggi gives the bytes read,
    // 0 at the end, -1 at a failure (errno set; EBADMSG for a sealed file cut, changed, or
    // not the one of its name).
    class Lettura {
    public:
        Lettura(const DepositoAllegati &deposito, const QString &nome);
        explicit Lettura(const QString &fileInChiaro);
        // A stored file by its path, its name read from it (nome()).
        struct DalFile {};
        Lettura(const DepositoAllegati &deposito, const QString &percorso, DalFile);
        ~Lettura();
        Lettura(const Lettura &) = delete;
        Lettura &operator=(const Lettura &) = delete;
        bool aperta() const { return m_fd >= 0; }
        qint64 leggi(char *dati, qint64 massimo);
        const QString &nome() const { return m_nome; }

    private:
        struct Stato;
        void apriSigillato(const DepositoAllegati &deposito, const QString &percorso, const QString *nome);
        int m_fd = -1;
        QString m_nome;
        std::unique_ptr<Stato> m_stato;
    };
    using Sorgente = std::function<qint64(char *dati, qint64 massimo)>;

    // Writes file destinazione (replaced whole or not at all) as this folder keeps
    // attachment nome, with the content sorgente gives; errore tells why not.
    bool scrivi(const QString &destinazione, const QString &nome, const Sorgente &sorgente, QString *errore) const;
    // A plain file of the user's into the folder as attachment nome, replacing one there.
    bool metti(const QString &fileInChiaro, const QString &nome, QString *errore) const;
    // Attachment nomeDa of another folder (of any format) into file destinazione as this
    // folder keeps attachment nome.
    bool copiaDa(const DepositoAllegati &da, const QString &nomeDa, const QString &destinazione, const QString &nome,
                 QString *errore) const;
    // The content of attachment nome in the clear into a new file of the user's alone (0600).
    bool estrai(const QString &nome, const QString &destinazione, QString *errore) const;

    // Whether two attachments hold the same content (the same file, or the same bytes
    // once opened).
    static bool StessoContenuto(const DepositoAllegati &a, const QString &nomeA, const DepositoAllegati &b,
                                const QString &nomeB);

private:
    QString m_cartella;
    FormatoSchede m_formato;
    std::shared_ptr<const Sigillo::Chiave> m_chiave;
};

#pragma once

#include "Sigillo.h"

#include <QByteArray>
#include <QString>

// A typed password as it is compared and stored: the letters A to Z upper-cased, trimmed
// of characters up to 32, in UTF-8. It lies in guarded memory of its own (locked where
// the system allows, left out of core dumps), wiped when the object goes; nothing of it is
// left in the heap on the way.
class PasswordNormalizzata {
public:
    static constexpr int Capacita = 4096;

    explicit PasswordNormalizzata(const QString &digitata);
    ~PasswordNormalizzata();
    PasswordNormalizzata(const PasswordNormalizzata &) = delete;
    PasswordNormalizzata &operator=(const PasswordNormalizzata &) = delete;

    const char *dati() const { return reinterpret_cast<const char *>(m_memoria.dati()); }
    int lunghezza() const { return m_lunghezza; }
    bool vuota() const { return m_lunghezza == 0; }
    // Longer than the buffer: it matches nothing and cannot be stored.
    bool troppoLunga() const { return m_troppoLunga; }
    // Whether a text, trimmed, is this password (the scrambled store's comparison).
    bool uguale(const QString &testo) const;

private:
    PasswordNormalizzata(const QString &testo, bool maiuscole);

    Sigillo::Segreto m_memoria{Capacita};
    char *m_dati = reinterpret_cast<char *>(m_memoria.dati());
    int m_lunghezza = 0;
    bool m_troppoLunga = false;
};

// Wipes a text that held a password, when nobody else shares it.
void Cancella(QString &testo);
void Cancella(QByteArray &byte);

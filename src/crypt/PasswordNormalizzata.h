#pragma once

#include "Sigillo.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A typed password as it is compared and stored: in Unicode's composed form (NFC: an
// accent typed as its own character is the same password as the accented letter), the
// letters A to Z upper-cased, trimmed of characters up to 32, in UTF-8. It lies in guarded memory of its own (locked where
// the system allows, left out of core dumps), wiped when the object goes; nothing of it is
// left in the heap on the way.
class PasswordNormalizzata {
public:
    static constexpr int Capacita = 4096;
    // The longest password a user may choose, in characters: UTF-8 at most 3 bytes each.
    static constexpr int CaratteriMassimi = 1000;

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
    // The password as typed, when its composed form differs: what a hash or a wrap made
    // before passwords were composed was made of. Null otherwise.
    const PasswordNormalizzata *comeDigitata() const { return m_comeDigitata.get(); }

private:
    PasswordNormalizzata(const QString &testo, bool maiuscole);
    void riempi(const QString &testo, bool maiuscole);

    Sigillo::Segreto m_memoria{Capacita};
    char *m_dati = reinterpret_cast<char *>(m_memoria.dati());
    int m_lunghezza = 0;
    bool m_troppoLunga = false;
    std::unique_ptr<PasswordNormalizzata> m_comeDigitata;
};

// Wipes a text that held a password, when nobody else shares it.
void Cancella(QString &testo);
void Cancella(QByteArray &byte);

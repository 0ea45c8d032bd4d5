#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// "Chiavi.pro" beside the cards of an encrypted archive: the id of its data key and the
// data key itself only wrapped, once by the password and once by the recovery key (how
// they are wrapped is crypt's). Replaced whole or not at all, never edited in place: a new
// password's wrap is on the disk before the old one goes. Layout: "VARNELIO CHIAVI", the
// format's number, the key's id, the count of wraps, each wrap as its kind and its
// length-prefixed bytes, a CRC-32 of all that; numbers little endian.
struct FileChiavi {
    enum class Tipo : unsigned char { Password = 1, Recupero = 2 };
    struct Avvolta {
        Tipo tipo = Tipo::Password;
        QByteArray byte;
    };

    QByteArray id;
    std::vector<Avvolta> avvolte;

    enum class Lettura { Letto, Mancante, Danneggiato };
    static Lettura Leggi(const QString &percorso, FileChiavi &chiavi);
    // False, with errno set, when it cannot be put in place whole (the old file stays).
    bool scrivi(const QString &percorso) const;
    // The recovery key's wrap (what the card file's header keeps of it); empty when none.
    QByteArray recupero() const;

    // The key file of the archive whose card file is carte.
    static QString Percorso(const QString &carte);
    static bool Presente(const QString &carte);
};

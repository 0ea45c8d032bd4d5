#pragma once

#include <QString>

#include <cstddef>
#include <optional>

// One length-prefixed single-byte text: the length byte, then the capacity's bytes.
template <int N> struct TStringa {
    unsigned char Lunghezza;
    char Caratteri[N];
};

// One card as it lies in "Database.pro": 4442 bytes, no padding.
struct TScheda {
    TStringa<50> Campo01, Campo02, Campo03, Campo04, Campo05, Campo06, Campo07, Campo08, Campo09, Campo10, Campo11,
        Campo12;
    TStringa<250> Campo13, Campo14, Campo15, Campo16, Campo17, Campo18, Campo19, Campo20;
    TStringa<50> Codice;
    TStringa<10> Data;
    TStringa<250> Note;
    TStringa<2> Segnalato;
    TStringa<250> File01, File02, File03;
    TStringa<250> Desc01, Desc02, Desc03;
};

inline constexpr int DimensioneScheda = 4442;
static_assert(sizeof(TScheda) == DimensioneScheda, "TScheda must stay 4442 bytes");
static_assert(alignof(TScheda) == 1, "TScheda must have no padding");

// Every field of the record, in file order.
enum class Campo : int {
    Campo01,
    Campo02,
    Campo03,
    Campo04,
    Campo05,
    Campo06,
    Campo07,
    Campo08,
    Campo09,
    Campo10,
    Campo11,
    Campo12,
    Campo13,
    Campo14,
    Campo15,
    Campo16,
    Campo17,
    Campo18,
    Campo19,
    Campo20,
    Codice,
    Data,
    Note,
    Segnalato,
    File01,
    File02,
    File03,
    Desc01,
    Desc02,
    Desc03,
};
inline constexpr int NumeroCampi = 30;
inline constexpr int NumeroCampiTesto = 20;

struct Collocazione {
    int offset;
    int capacita;
};

Collocazione collocazione(Campo campo);

// The n-th of the twenty text fields, n from 1 to 20.
Campo campoTesto(int n);
// The n-th attachment name or description, n from 1 to 3.
Campo campoFile(int n);
Campo campoDescrizione(int n);

// The bytes of a field as it reads: the first L (clamped to the capacity), trimmed of
// bytes up to 32, not decoded.
struct ByteCampo {
    const char *dati;
    int lunghezza;
};
ByteCampo ByteDiCampo(const TScheda &scheda, Campo campo);

// Whether a field reads the same in two cards (the bytes it reads as), and every field.
bool StessoValore(const TScheda &a, const TScheda &b, Campo campo);
bool StessoContenuto(const TScheda &a, const TScheda &b);

// Field to text: the first L bytes (L clamped to the capacity), decoded, trimmed.
QString TestoDaCampo(const TScheda &scheda, Campo campo);
// Text to field: trimmed, encoded, cut to the capacity; the rest of the field is zeroed.
void CampoDaTesto(TScheda &scheda, Campo campo, const QString &testo);
// The same from bytes already in the code page and trimmed.
void CampoDaByte(TScheda &scheda, Campo campo, ByteCampo byte);

// Flagged ("Sì"), not flagged ("No"), or neither for any other content.
std::optional<bool> LeggiSegnalato(const TScheda &scheda);
void ScriviSegnalato(TScheda &scheda, bool segnalato);

inline const QString TestoSegnalato = QStringLiteral("S\u00EC");
inline const QString TestoNonSegnalato = QStringLiteral("No");

/*
 * Reads and writes the fields of a card directly in its fixed binary layout. One table gives the
 * offset and capacity of each field, and both directions go through it. Reading yields a trimmed
 * view of the bytes, on which comparison and decoding rest; writing trims and encodes the text,
 * then copies it in. A view points into the card it came from, so it must not outlive that card.
 */
#include "Scheda.h"

#include "Testo.h"
#include "Windows1252.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The length byte is not part of the capacity: a TStringa<50> takes 51 bytes and holds 50.
#define VOCE(nome)                                                                                                     \
    Collocazione { int(offsetof(TScheda, nome)), int(sizeof(TScheda::nome)) - 1 }
// The order must follow the enumerators of Campo, whose values are the indexes here.
const std::array<Collocazione, NumeroCampi> kCollocazioni = {
    VOCE(Campo01), VOCE(Campo02), VOCE(Campo03), VOCE(Campo04), VOCE(Campo05), VOCE(Campo06),
    VOCE(Campo07), VOCE(Campo08), VOCE(Campo09), VOCE(Campo10), VOCE(Campo11), VOCE(Campo12),
    VOCE(Campo13), VOCE(Campo14), VOCE(Campo15), VOCE(Campo16), VOCE(Campo17), VOCE(Campo18),
    VOCE(Campo19), VOCE(Campo20), VOCE(Codice),  VOCE(Data),    VOCE(Note),    VOCE(Segnalato),
    VOCE(File01),  VOCE(File02),  VOCE(File03),  VOCE(Desc01),  VOCE(Desc02),  VOCE(Desc03),
};
#undef VOCE

// Twelve fields of 51 bytes come first, hence 12 * 51 = 612. A change that moves one of these
// fields would misread existing files, so it stops the build.
static_assert(offsetof(TScheda, Campo13) == 612);
static_assert(offsetof(TScheda, Codice) == 2620);
static_assert(offsetof(TScheda, Data) == 2671);
static_assert(offsetof(TScheda, Note) == 2682);
static_assert(offsetof(TScheda, Segnalato) == 2933);
static_assert(offsetof(TScheda, File01) == 2936);
static_assert(offsetof(TScheda, Desc01) == 3689);
static_assert(offsetof(TScheda, Desc03) == 4191);

const unsigned char *byteDi(const TScheda &scheda, const Collocazione &c) {
    return reinterpret_cast<const unsigned char *>(&scheda) + c.offset;
}

} // namespace

Collocazione collocazione(Campo campo) { return kCollocazioni[std::size_t(campo)]; }

// The number counts from 1 and is not checked: 21 would give Codice.
Campo campoTesto(int n) { return Campo(int(Campo::Campo01) + n - 1); }
Campo campoFile(int n) { return Campo(int(Campo::File01) + n - 1); }
Campo campoDescrizione(int n) { return Campo(int(Campo::Desc01) + n - 1); }

ByteCampo ByteDiCampo(const TScheda &scheda, Campo campo) {
    const Collocazione c = collocazione(campo);
    const unsigned char *p = byteDi(scheda, c);
    // A length byte beyond the capacity must not lead into the next field: 200 in Data, which
    // holds 10, counts as 10.
    int fine = p[0] > c.capacita ? c.capacita : p[0];
    const char *testo = reinterpret_cast<const char *>(p + 1);
    int inizio = 0;
    while (inizio < fine && static_cast<unsigned char>(testo[inizio]) <= 32)
        ++inizio;
    while (fine > inizio && static_cast<unsigned char>(testo[fine - 1]) <= 32)
        --fine;
    return {testo + inizio, fine - inizio};
}

bool StessoValore(const TScheda &a, const TScheda &b, Campo campo) {
    const ByteCampo x = ByteDiCampo(a, campo), y = ByteDiCampo(b, campo);
    // Only the text is compared; outer blanks and leftover bytes after it make no difference.
    return x.lunghezza == y.lunghezza && std::memcmp(x.dati, y.dati, std::size_t(x.lunghezza)) == 0;
}

bool StessoContenuto(const TScheda &a, const TScheda &b) {
    for (int c = 0; c < NumeroCampi; ++c)
        if (!StessoValore(a, b, Campo(c)))
            return false;
    return true;
}

QString TestoDaCampo(const TScheda &scheda, Campo campo) {
    // Bytes up to 32 decode to characters up to 32 and no others, so trimming the
    // bytes first is the same as trimming the text, and cheaper.
    const ByteCampo byte = ByteDiCampo(scheda, campo);
    return Windows1252::decodifica(byte.dati, byte.lunghezza);
}

void CampoDaByte(TScheda &scheda, Campo campo, ByteCampo byte) {
    const Collocazione c = collocazione(campo);
    unsigned char *p = reinterpret_cast<unsigned char *>(&scheda) + c.offset;
    const int n = std::min(byte.lunghezza, c.capacita);
    // The field is wiped before the copy, so the bytes passed in must not lie in this same field.
    std::memset(p, 0, std::size_t(c.capacita) + 1);
    p[0] = static_cast<unsigned char>(n);
    std::memcpy(p + 1, byte.dati, std::size_t(n));
}

void CampoDaTesto(TScheda &scheda, Campo campo, const QString &testo) {
    const QByteArray byte = Windows1252::codifica(Testo::Rifila(testo));
    CampoDaByte(scheda, campo, {byte.constData(), int(byte.size())});
}

std::optional<bool> LeggiSegnalato(const TScheda &scheda) {
    const QString testo = TestoDaCampo(scheda, Campo::Segnalato);
    if (testo == TestoSegnalato)
        return true;
    if (testo == TestoNonSegnalato)
        return false;
    return std::nullopt;
}

void ScriviSegnalato(TScheda &scheda, bool segnalato) {
    CampoDaTesto(scheda, Campo::Segnalato, segnalato ? TestoSegnalato : TestoNonSegnalato);
}

/*
 * Lays a card out as one line of code-page bytes and decodes it to text only at the end. The bytes
 * can also be had alone through ByteDellaRiga, which refills a buffer the caller keeps.
 */
#include "RigaScheda.h"

#include "Windows1252.h"

CampiRiga CampiDellaRiga(const TScheda &scheda) {
    // Filled by position, and all six have the same type: the order must match the members of
    // CampiRiga, as the compiler would not notice a swap.
    return {ByteDiCampo(scheda, Campo::Campo01), ByteDiCampo(scheda, Campo::Campo02),
            ByteDiCampo(scheda, Campo::Campo03), ByteDiCampo(scheda, Campo::Codice),
            ByteDiCampo(scheda, Campo::Data),    ByteDiCampo(scheda, Campo::Note)};
}

namespace {

// Every byte of the code page is one character, so a column of N characters is the
// field's first N bytes, padded with spaces.
void colonna(QByteArray &riga, ByteCampo campo, int larghezza) {
    const int n = std::min(campo.lunghezza, larghezza);
    riga.append(campo.dati, n);
    riga.append(larghezza - n, ' ');
}

} // namespace

// The widths and captions add up to LunghezzaPrimaDelleNote: 25+2+25+2+25+7+20+8+10+8 = 132.
// Changing one means changing that constant too.
void ByteDellaRiga(const CampiRiga &c, QByteArray &riga) {
    riga.clear();
    colonna(riga, c.campo01, 25);
    riga.append("  ", 2);
    colonna(riga, c.campo02, 25);
    riga.append("  ", 2);
    colonna(riga, c.campo03, 25);
    riga.append("  Cod. ", 7);
    colonna(riga, c.codice, 20);
    riga.append("  Data: ", 8);
    colonna(riga, c.data, 10);
    riga.append("  Note: ", 8);
    riga.append(c.note.dati, c.note.lunghezza);
}

QString RigaDaiCampi(const CampiRiga &campi) {
    QByteArray riga;
    riga.reserve(LunghezzaPrimaDelleNote + campi.note.lunghezza);
    ByteDellaRiga(campi, riga);
    return Windows1252::decodifica(riga);
}

QString RigaScheda(const TScheda &scheda) { return RigaDaiCampi(CampiDellaRiga(scheda)); }

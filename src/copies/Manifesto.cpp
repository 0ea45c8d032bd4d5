/*
 * Converts a copy's manifest to JSON and back. The two directions must agree on every key and on
 * the wording of each reason, since the text is stored in the copies and read again later. Reading
 * is strict about what a check of the copy depends on, namely the program name, the format number,
 * the creation time and each file's name, size and hash, and lenient about the descriptive rest.
 * It fills the caller's object as it goes, so after false that object may be half changed.
 */
#include "Interno.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Copie::Interno {

namespace {

// Names are kept byte for byte: percent-encoded, with the usual punctuation left readable.
const QByteArray Leggibili = " !$&'()+,;=@[]~/";

// These words are stored in copies, and ManifestoDaJson compares against the same ones: rewording
// one makes older copies read back as "a mano".
const char *nomeMotivo(Motivo m) {
    switch (m) {
    case Motivo::AMano:
        return "a mano";
    case Motivo::AllaChiusura:
        return "alla chiusura";
    case Motivo::PrimaDelRipristino:
        return "prima del ripristino";
    case Motivo::DallaRigaDiComando:
        return "dalla riga di comando";
    case Motivo::PrimaDellUnione:
        return "prima dell'unione";
    case Motivo::PrimaDellaCifratura:
        return "prima della cifratura";
    case Motivo::PrimaDellaDecifratura:
        return "prima di togliere la cifratura";
    }
    return "a mano";
}

} // namespace

QByteArray ManifestoInJson(const Manifesto &m) {
    // The percent sign is not among the readable characters, so it is encoded too and decoding is
    // exact: "a%b" becomes "a%25b", and a byte E8 becomes "%E8". The result is plain ASCII,
    // whatever the bytes of the name.
    QJsonArray file;
    for (const Voce &v : m.file)
        file.append(QJsonObject{{QStringLiteral("nome"), QString::fromLatin1(v.nome.toPercentEncoding(Leggibili))},
                                {QStringLiteral("byte"), double(v.byte)},
                                {QStringLiteral("sha256"), QString::fromLatin1(v.sha256.toHex())}});
    // Counts and sizes pass through double, which is exact for whole numbers up to 2^53, about
    // nine million billion.
    QJsonObject o{{QStringLiteral("programma"), QStringLiteral("Varnelio")},
                        {QStringLiteral("formato"), 1},
                        {QStringLiteral("versione"), m.versione},
                        {QStringLiteral("archivio"), m.archivio},
                        {QStringLiteral("cartella"), m.cartella},
                        {QStringLiteral("identita"), QString::fromLatin1(m.identita.toHex())},
                        {QStringLiteral("schede"), double(m.schede)},
                        {QStringLiteral("creata"), m.creata.toString(Qt::ISODateWithMs)},
                        {QStringLiteral("motivo"), QString::fromLatin1(nomeMotivo(m.motivo))},
                        {QStringLiteral("impronta"), QString::fromLatin1(m.impronta)},
                        {QStringLiteral("file"), file}};
    if (m.cifrata) // only then: a plain archive's copy reads as copies always did
        o.insert(QStringLiteral("cifrata"), true);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool ManifestoDaJson(const QByteArray &json, Manifesto &m) {
    QJsonParseError errore{};
    const QJsonDocument d = QJsonDocument::fromJson(json, &errore);
    // Text that is not a JSON object gives an empty object here, which then fails the test on the
    // program name.
    const QJsonObject o = d.object();
    if (errore.error != QJsonParseError::NoError || o.value(QStringLiteral("programma")).toString() != u"Varnelio" ||
        o.value(QStringLiteral("formato")).toInt() != 1)
        return false;
    m.versione = o.value(QStringLiteral("versione")).toString();
    m.archivio = o.value(QStringLiteral("archivio")).toString();
    m.cartella = o.value(QStringLiteral("cartella")).toString();
    m.identita = QByteArray::fromHex(o.value(QStringLiteral("identita")).toString().toLatin1());
    // An identity of the wrong length is dropped without refusing the copy: 16 bytes are 32 hex
    // digits.
    if (m.identita.size() != 16)
        m.identita.clear();
    m.schede = qint64(o.value(QStringLiteral("schede")).toDouble());
    m.creata = QDateTime::fromString(o.value(QStringLiteral("creata")).toString(), Qt::ISODateWithMs);
    const QString motivo = o.value(QStringLiteral("motivo")).toString();
    // An unknown or absent reason reads as AMano, the same fallback as in nomeMotivo.
    m.motivo = motivo == u"alla chiusura"           ? Motivo::AllaChiusura
               : motivo == u"prima del ripristino"  ? Motivo::PrimaDelRipristino
               : motivo == u"dalla riga di comando" ? Motivo::DallaRigaDiComando
               : motivo == u"prima dell'unione"     ? Motivo::PrimaDellUnione
               : motivo == u"prima della cifratura" ? Motivo::PrimaDellaCifratura
               : motivo == u"prima di togliere la cifratura" ? Motivo::PrimaDellaDecifratura
                                                    : Motivo::AMano;
    // The writer leaves the key out for a plain archive, so its absence means not encrypted.
    m.cifrata = o.value(QStringLiteral("cifrata")).toBool(false);
    m.impronta = o.value(QStringLiteral("impronta")).toString().toLatin1();
    m.file.clear();
    for (const QJsonValue &valore : o.value(QStringLiteral("file")).toArray()) {
        const QJsonObject f = valore.toObject();
        Voce v;
        v.nome = QByteArray::fromPercentEncoding(f.value(QStringLiteral("nome")).toString().toLatin1());
        // A missing or non-numeric size becomes -1 and is refused below, while 0 remains valid for
        // an empty file.
        v.byte = qint64(f.value(QStringLiteral("byte")).toDouble(-1));
        v.sha256 = QByteArray::fromHex(f.value(QStringLiteral("sha256")).toString().toLatin1());
        // One bad entry refuses the whole manifest. Whether the name may be written to disk is not
        // judged here; Leggi asks NomeAmmesso.
        if (v.nome.isEmpty() || v.byte < 0 || v.sha256.size() != 32)
            return false;
        m.file.push_back(v);
    }
    // Elenca sorts by this time, so a manifest without a readable one is refused.
    return m.creata.isValid();
}

} // namespace Copie::Interno

/*
 * Fills a card file with repeatable pseudo-random cards, written as raw TScheda records with no
 * header or separator. GeneraArchivio builds the codes, then asks scheda for one card at a time
 * and sends the cards to disk in blocks. A single Caso is passed by reference through all the
 * helpers, so each draw moves on the sequence that later fields and cards use. Adding, removing or
 * reordering a draw, or changing the length of a list, therefore changes the cards that follow,
 * and figures measured on the earlier archive no longer compare.
 */
#include "GeneraArchivio.h"

#include "Scheda.h"

#include <QFile>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace {

// Own generator, so that the archive is the same on every machine and library.
class Caso {
public:
    // A 64-bit xorshift step: the three shifts must run in this order, each on the result of the
    // one before. The value returned is bits 16 to 47 of the state, not its lowest bits.
    std::uint32_t prossimo() {
        m_stato ^= m_stato << 13;
        m_stato ^= m_stato >> 7;
        m_stato ^= m_stato << 17;
        return std::uint32_t(m_stato >> 16);
    }
    // Gives 0 to n - 1, so callers add 1 where they need to count from one. n must be positive,
    // because zero would divide by zero; the remainder is taken unsigned so that it cannot come
    // out negative.
    int fino(int n) { return int(prossimo() % std::uint32_t(n)); }
    // The reference points into the list itself, which must outlive it and must not be empty. An
    // empty string in a list is drawn like any other entry, and this is how some fields are left
    // blank.
    template <typename L> const QString &tra(const L &lista) { return lista[fino(int(lista.size()))]; }

private:
    // The start must not be zero: shifts and exclusive ors of zero give zero for ever. Being
    // fixed, it makes every new Caso begin the same sequence.
    std::uint64_t m_stato = 0x9E3779B97F4A7C15ull;
};

// Some surnames hold a space, an apostrophe or an accent. Spaces and apostrophes are taken out
// where the surname goes into an e-mail or web address, while accents stay.
const QStringList Cognomi = {QStringLiteral("Rossi"),      QStringLiteral("Bianchi"),    QStringLiteral("Esposito"),
                             QStringLiteral("Romano"),     QStringLiteral("Colombo"),    QStringLiteral("Ricci"),
                             QStringLiteral("Marino"),     QStringLiteral("Greco"),      QStringLiteral("Bruno"),
                             QStringLiteral("Gallo"),      QStringLiteral("Conti"),      QStringLiteral("De Luca"),
                             QStringLiteral("Mancini"),    QStringLiteral("Costa"),      QStringLiteral("Giordano"),
                             QStringLiteral("Rizzo"),      QStringLiteral("Lombardi"),   QStringLiteral("Moretti"),
                             QStringLiteral("Barbieri"),   QStringLiteral("Fontana"),    QStringLiteral("Santoro"),
                             QStringLiteral("Mariani"),    QStringLiteral("Rinaldi"),    QStringLiteral("Caruso"),
                             QStringLiteral("Ferrara"),    QStringLiteral("Galli"),      QStringLiteral("Martini"),
                             QStringLiteral("Leone"),      QStringLiteral("Longo"),      QStringLiteral("Gentile"),
                             QStringLiteral("Martinelli"), QStringLiteral("Vitale"),     QStringLiteral("Lombardo"),
                             QStringLiteral("Serra"),      QStringLiteral("Coppola"),    QStringLiteral("De Santis"),
                             QStringLiteral("D'Angelo"),   QStringLiteral("Marchetti"),  QStringLiteral("Parisi"),
                             QStringLiteral("Villa"),      QStringLiteral("Cattaneo"),   QStringLiteral("Fabbri"),
                             QStringLiteral("Bellini"),    QStringLiteral("Pellegrini"), QStringLiteral("Nicolò"),
                             QStringLiteral("Sanfilippo"), QStringLiteral("Dell'Acqua"), QStringLiteral("Amato")};
const QStringList Nomi = {QStringLiteral("Giuseppe"),   QStringLiteral("Maria"),        QStringLiteral("Giovanni"),
                          QStringLiteral("Anna"),       QStringLiteral("Antonio"),      QStringLiteral("Francesca"),
                          QStringLiteral("Mario"),      QStringLiteral("Lucia"),        QStringLiteral("Luigi"),
                          QStringLiteral("Giulia"),     QStringLiteral("Francesco"),    QStringLiteral("Chiara"),
                          QStringLiteral("Angelo"),     QStringLiteral("Sara"),         QStringLiteral("Vincenzo"),
                          QStringLiteral("Elena"),      QStringLiteral("Pietro"),       QStringLiteral("Alessandra"),
                          QStringLiteral("Salvatore"),  QStringLiteral("Paola"),        QStringLiteral("Carlo"),
                          QStringLiteral("Federica"),   QStringLiteral("Niccolò"),      QStringLiteral("Béatrice"),
                          QStringLiteral("Gian Marco"), QStringLiteral("Maria Teresa"), QStringLiteral("Andrea"),
                          QStringLiteral("Ilaria")};
const QStringList Citta = {QStringLiteral("Roma"),
                           QStringLiteral("Milano"),
                           QStringLiteral("Napoli"),
                           QStringLiteral("Torino"),
                           QStringLiteral("Palermo"),
                           QStringLiteral("Genova"),
                           QStringLiteral("Bologna"),
                           QStringLiteral("Firenze"),
                           QStringLiteral("Bari"),
                           QStringLiteral("Catania"),
                           QStringLiteral("Venezia"),
                           QStringLiteral("Verona"),
                           QStringLiteral("Messina"),
                           QStringLiteral("Padova"),
                           QStringLiteral("Trieste"),
                           QStringLiteral("Brescia"),
                           QStringLiteral("Reggio nell'Emilia"),
                           QStringLiteral("Forlì"),
                           QStringLiteral("Cantù"),
                           QStringLiteral("Aosta")};
const QStringList Province = {QStringLiteral("RM"), QStringLiteral("MI"), QStringLiteral("NA"), QStringLiteral("TO"),
                              QStringLiteral("PA"), QStringLiteral("GE"), QStringLiteral("BO"), QStringLiteral("FI"),
                              QStringLiteral("BA"), QStringLiteral("CT"), QStringLiteral("VE"), QStringLiteral("VR")};
const QStringList Vie = {QStringLiteral("Via Roma"),
                         QStringLiteral("Via Garibaldi"),
                         QStringLiteral("Corso Vittorio Emanuele II"),
                         QStringLiteral("Via Mazzini"),
                         QStringLiteral("Piazza della Repubblica"),
                         QStringLiteral("Viale dei Mille"),
                         QStringLiteral("Via Dante Alighieri"),
                         QStringLiteral("Largo Augusto"),
                         QStringLiteral("Via San Francesco d'Assisi"),
                         QStringLiteral("Via della Libertà"),
                         QStringLiteral("Vicolo Stretto"),
                         QStringLiteral("Via XX Settembre")};
// The empty entry at the end leaves the field blank on about one card in ten.
const QStringList Aziende = {QStringLiteral("Studio Associato Ferri & Partners"),
                             QStringLiteral("Comune di Bologna"),
                             QStringLiteral("Officine Meccaniche Lario S.r.l."),
                             QStringLiteral("Liceo Scientifico Galilei"),
                             QStringLiteral("Farmacia Centrale"),
                             QStringLiteral("Banca Popolare del Nord"),
                             QStringLiteral("Libero professionista"),
                             QStringLiteral("Ospedale San Raffaele"),
                             QStringLiteral("Cooperativa Il Girasole"),
                             QString()};
const QStringList Professioni = {QStringLiteral("Insegnante"),
                                 QStringLiteral("Ingegnere"),
                                 QStringLiteral("Medico"),
                                 QStringLiteral("Avvocato"),
                                 QStringLiteral("Commerciante"),
                                 QStringLiteral("Architetta"),
                                 QStringLiteral("Infermiere"),
                                 QStringLiteral("Impiegata"),
                                 QStringLiteral("Pensionato"),
                                 QStringLiteral("Studentessa"),
                                 QString()};
// Two of the eleven entries are empty, so ripeti often joins fewer sentences than it draws.
const QStringList Frasi = {
    QStringLiteral("Conosciuto al corso di fotografia del 2019."),
    QStringLiteral("Preferisce essere chiamato dopo le 18:00, mai la domenica."),
    QStringLiteral("Vicina di casa dei genitori; ha le chiavi della cantina."),
    QStringLiteral("Ex collega dell'ufficio di Milano, ora lavora all'estero."),
    QStringLiteral("Appassionato di montagna e di vini piemontesi: regalo ideale una bottiglia di Barolo."),
    QStringLiteral("Ha prestato il libro «Il nome della rosa», da restituire."),
    QStringLiteral("Allergica alle arachidi – ricordarlo per le cene."),
    QStringLiteral("Compleanno festeggiato sempre al ristorante «Da Gino»; ama le sorprese ma non i regali costosi."),
    QStringLiteral("Referente per il condominio di via Mazzini."),
    QString(),
    QString()};
const QStringList Interessi = {QStringLiteral("lettura, cinema d'autore"),
                               QStringLiteral("calcio, pesca sportiva"),
                               QStringLiteral("cucina regionale, viaggi in bicicletta"),
                               QStringLiteral("musica classica, pianoforte"),
                               QStringLiteral("giardinaggio"),
                               QStringLiteral("fotografia, escursionismo, astronomia"),
                               QString()};

// Makes volte draws and joins those that are not empty; the same sentence can come up twice. With
// volte at 0, or with only empty draws, the result is an empty string.
QString ripeti(Caso &caso, const QStringList &lista, int volte) {
    QStringList parti;
    for (int i = 0; i < volte; ++i) {
        const QString &f = caso.tra(lista);
        // An empty part would otherwise leave a doubled or trailing space in the joined text.
        if (!f.isEmpty())
            parti << f;
    }
    return parti.join(u' ');
}

// The number added runs from 1000000 to 9999998, so seven digits always follow the prefix.
QString telefono(Caso &caso, const char *prefisso) {
    return QString::fromLatin1(prefisso) + QString::number(1000000 + caso.fino(8999999));
}

// Writes dd/mm/yyyy with leading zeros. Days stop at 28 so that each is valid in every month, and
// the years run from primoAnno to primoAnno + anni - 1: 1940 and 65 give 1940 to 2004.
QString data(Caso &caso, int primoAnno, int anni) {
    return QStringLiteral("%1/%2/%3")
        .arg(1 + caso.fino(28), 2, 10, QLatin1Char('0'))
        .arg(1 + caso.fino(12), 2, 10, QLatin1Char('0'))
        .arg(primoAnno + caso.fino(anni));
}

// Makes one card, some fields always drawn and others only when a first draw allows it. That first
// draw is made on every card, but the draws behind it only when it succeeds, so cards use up
// different amounts of the sequence. codici must not be empty.
TScheda scheda(Caso &caso, const QStringList &codici) {
    // The braces zero the card first. Fields skipped below would otherwise hold leftover stack
    // bytes, and these would go to disk with the raw record.
    TScheda s{};
    // Kept in variables because the surname and first name are used again in the addresses below.
    const QString cognome = caso.tra(Cognomi);
    const QString nome = caso.tra(Nomi);
    const QString citta = caso.tra(Citta);
    auto metti = [&](int n, const QString &t) { CampoDaTesto(s, campoTesto(n), t); };
    metti(1, cognome);
    metti(2, nome);
    metti(3, citta);
    metti(4, telefono(caso, "0"));
    metti(5, telefono(caso, "3"));
    metti(6, (nome.left(1) + u'.' + cognome).toLower().remove(u' ').remove(u'\'') + QStringLiteral("@esempio.it"));
    metti(7, caso.tra(Vie) + u' ' + QString::number(1 + caso.fino(180)));
    metti(8, QString::number(10000 + caso.fino(89999)));
    // Drawn apart from the city, so the two need not match.
    metti(9, caso.tra(Province));
    metti(10, caso.tra(Aziende));
    metti(11, caso.tra(Professioni));
    metti(12, data(caso, 1940, 65));
    // About one card in three has this field; the others keep the zeroed one.
    if (caso.fino(3) == 0)
        metti(13, caso.tra(Vie) + u' ' + QString::number(1 + caso.fino(90)) + QStringLiteral(", ") + caso.tra(Citta));
    if (caso.fino(4) == 0)
        metti(14, QStringLiteral("https://www.esempio.it/") + cognome.toLower().remove(u' ').remove(u'\''));
    metti(15, caso.fino(2) ? telefono(caso, "0") : QString());
    metti(16, caso.fino(5) == 0 ? QStringLiteral("Fax ") + telefono(caso, "0") : QString());
    metti(17, caso.fino(2) ? QStringLiteral("Coniuge: ") + caso.tra(Nomi) + QStringLiteral("; figli: ") + caso.tra(Nomi)
                           : QString());
    metti(18, caso.tra(Interessi));
    // With a span of one year the year is always 2000, and left(5) drops it: 15/06/2000 leaves
    // 15/06. Two cards in three get this text.
    metti(19, caso.fino(3) ? QStringLiteral("Onomastico ") + data(caso, 2000, 1).left(5) : QString());
    // From zero to three draws; the notes below have from zero to two.
    metti(20, ripeti(caso, Frasi, caso.fino(4)));
    CampoDaTesto(s, Campo::Codice, caso.tra(codici));
    CampoDaTesto(s, Campo::Data, data(caso, 2018, 8));
    CampoDaTesto(s, Campo::Note, ripeti(caso, Frasi, caso.fino(3)));
    ScriviSegnalato(s, caso.fino(10) == 0);
    // About one card in eight names an attachment. Only the name goes into the card; no such
    // document is created here.
    if (caso.fino(8) == 0) {
        CampoDaTesto(s, Campo::File01, QStringLiteral("documento_%1.pdf").arg(caso.fino(5000)));
        CampoDaTesto(s, Campo::Desc01, QStringLiteral("Carta d'identità"));
    }
    return s;
}

} // namespace

// An existing file is emptied first. If a write fails partway, the blocks already written stay in
// it. With schede at 0 the loop never runs and the file is left empty.
bool GeneraArchivio(const QString &percorso, int schede) {
    QStringList codici;
    // Six groups by six numbers make 36 codes, from AMICI-01 to SCUOLA-06.
    const char *gruppi[] = {"AMICI", "FAMIGLIA", "LAVORO", "CLIENTI", "FORNITORI", "SCUOLA"};
    for (const char *g : gruppi)
        for (int i = 1; i <= 6; ++i)
            codici << QStringLiteral("%1-%2").arg(QLatin1String(g)).arg(i, 2, 10, QLatin1Char('0'));

    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A new generator for each call, and cards that do not depend on schede: an archive of 1,000
    // cards equals the first 1,000 of a larger one.
    Caso caso;
    std::vector<TScheda> blocco;
    // The room reserved is also the block size tested below, so the vector is written and cleared
    // before it would have to grow.
    blocco.reserve(1024);
    for (int i = 0; i < schede; ++i) {
        blocco.push_back(scheda(caso, codici));
        // The second condition writes the last, partly filled block: 2,500 cards in blocks of
        // 1,024 go out as 1,024, 1,024 and 452.
        if (blocco.size() == blocco.capacity() || i + 1 == schede) {
            // The vector's cards are written as one run of bytes, so DimensioneScheda must equal
            // sizeof(TScheda). The product is made in 64 bits because the count of bytes is
            // compared with what write returns.
            const qint64 byte = qint64(blocco.size()) * DimensioneScheda;
            if (file.write(reinterpret_cast<const char *>(blocco.data()), byte) != byte)
                return false;
            blocco.clear();
        }
    }
    // QFile buffers what it is given, so a full disk may show only when the last bytes are
    // flushed; the outcome is part of the result.
    return file.flush();
}

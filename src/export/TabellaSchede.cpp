/*
 * Presents the archive as a table model without holding all its cards. carica() fixes the number
 * of rows; data() then answers from the row number, from the user's edit, or from a small window
 * of cards that scheda() reloads when a row falls outside it. Edits live apart in m_modifiche,
 * keyed by row and column, and take precedence over the card; modifica() gives the exports the
 * same edits.
 */
#include "TabellaSchede.h"

namespace {

// Cards read at once for the rows on screen: a page of the grid and some more.
constexpr int SchedeLette = 64;

// The column takes the low 8 bits, enough for the 25 columns, so no two cells share a key: row 2,
// column 3 gives 515.
quint64 chiave(int riga, int colonna) { return quint64(riga) << 8 | quint64(colonna); }

} // namespace

// The grid's columns after the number show the record's first 24 fields, in file order.
Campo TabellaSchede::CampoDi(int colonna) { return Campo(colonna - 1); }
// Pins the cast above at its far end: column 24 must give field 23. Moving Segnalato in the enum
// stops the build instead of shifting the columns silently.
static_assert(int(Campo::Segnalato) == 23);

// Both flags() and setData() ask this, so these columns never get an entry in m_modifiche.
bool TabellaSchede::SolaLettura(int colonna) {
    return colonna == 0 || colonna == 15 || colonna == 16 || colonna == 19 || colonna == 20 || colonna == 21;
}

QString TabellaSchede::Intestazione(int colonna) {
    if (colonna == 0)
        return QStringLiteral("N.");
    if (colonna <= 20)
        return QStringLiteral("Campo %1").arg(colonna);
    // Columns 21 to 24 map to entries 0 to 3, so colonna must lie between 0 and 24.
    static const char *altre[] = {"Codice", "Data", "Note", "Segnalato"};
    return QString::fromLatin1(altre[colonna - 21]);
}

void TabellaSchede::impostaTitoli(const QStringList &titoli) { m_titoli = titoli; }

// Earlier columns are compared by their final title, later ones only by their fixed heading, so
// the recursion goes towards lower columns and ends. If columns 3 and 5 are both titled "Targa",
// column 3 keeps "Targa" and column 5 becomes "Targa (Campo 5)". A title equal to a fixed heading,
// such as "codice", gets the suffix too.
QString TabellaSchede::titolo(int colonna) const {
    const QString proprio = colonna >= 1 && colonna <= 20 ? m_titoli.value(colonna - 1).trimmed() : QString();
    if (proprio.isEmpty())
        return Intestazione(colonna);
    // Each column keeps a name of its own, so that importing the file back finds each field.
    for (int altra = 1; altra <= 24; ++altra)
        if (altra != colonna && (altra < colonna ? titolo(altra) : Intestazione(altra)).compare(proprio, Qt::CaseInsensitive) == 0)
            return QStringLiteral("%1 (%2)").arg(proprio, Intestazione(colonna));
    return proprio;
}

int TabellaSchede::Larghezza(int colonna) {
    if (colonna == 0)
        return 60;
    if (colonna <= 12 || colonna == 21)
        return 250;
    if (colonna == 22)
        return 180;
    if (colonna == 24)
        return 120;
    return 300;
}

void TabellaSchede::carica(const QString &percorso) {
    beginResetModel();
    m_percorso = percorso;
    m_righe = 0;
    // Edits are keyed by row position, so those of the previous archive would otherwise show up on
    // unrelated cards.
    m_modifiche.clear();
    m_lette.clear();
    m_fallita = false;
    try {
        TArchivio archivio(percorso);
        archivio.Apri();
        m_righe = archivio.NumeroSchede();
        archivio.Chiudi();
    } catch (const ErroreArchivio &) {
        // The reset must be closed before the exception leaves, or attached views would stay in
        // the middle of it.
        endResetModel();
        throw;
    }
    endResetModel();
}

const TScheda *TabellaSchede::scheda(int riga) const {
    // With m_lette empty this holds for every row, whatever m_primo says, so clearing the vector
    // is enough to force a new read.
    if (riga < m_primo || riga >= m_primo + int(m_lette.size())) {
        m_lette.clear();
        // In a grid of 1000 rows, asking for row 100 loads rows 84 to 147; near the end the window
        // is shortened to the rows left.
        m_primo = std::max(0, riga - SchedeLette / 4); // some rows above too, for scrolling back
        const int quante = std::min(SchedeLette, m_righe - m_primo);
        try {
            TArchivio archivio(m_percorso);
            archivio.Apri();
            if (m_primo + quante > archivio.NumeroSchede())
                throw ErroreArchivio("the card file has fewer cards than the grid");
            m_lette.reserve(std::size_t(quante));
            try {
                // Rows count from 0 and cards from 1. This read also sets the place from which
                // LeggiSuccessiva goes on below.
                m_lette.push_back(archivio.LeggiScheda(m_primo + 1));
            } catch (const SchedaDanneggiata &) {
                m_lette.push_back(TScheda{}); // shown empty; the export says it is damaged
            }
            for (int numero = 0; int(m_lette.size()) < quante;)
                m_lette.push_back(archivio.LeggiSuccessiva(numero));
            archivio.Chiudi();
        } catch (const ErroreArchivio &) {
            // A partly filled window is dropped, so a later request tries the file again;
            // m_fallita keeps the signal from repeating until carica() resets it.
            m_lette.clear();
            if (!m_fallita) {
                m_fallita = true;
                // Told after the painting that asked for the card, not in the middle of it.
                QMetaObject::invokeMethod(const_cast<TabellaSchede *>(this), &TabellaSchede::letturaFallita,
                                          Qt::QueuedConnection);
            }
            return nullptr;
        }
    }
    // The pointer leads into m_lette and is good only until the window is reloaded or cleared.
    return &m_lette[std::size_t(riga - m_primo)];
}

int TabellaSchede::rowCount(const QModelIndex &genitore) const { return genitore.isValid() ? 0 : m_righe; }

int TabellaSchede::columnCount(const QModelIndex &genitore) const { return genitore.isValid() ? 0 : Colonne; }

const QString *TabellaSchede::modifica(int riga, int colonna) const {
    // The returned pointer leads into the hash, so it must not be kept across a change to the
    // edits.
    const auto it = m_modifiche.constFind(chiave(riga, colonna));
    return it == m_modifiche.cend() ? nullptr : &*it;
}

QVariant TabellaSchede::data(const QModelIndex &indice, int ruolo) const {
    if (indice.isValid() && indice.column() == 0 && ruolo == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (!indice.isValid() || (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole))
        return {};
    if (indice.column() == 0)
        return QString::number(indice.row() + 1);
    // Looked up before the card, so an edited cell shows even when its card cannot be read.
    if (const QString *m = modifica(indice.row(), indice.column()))
        return *m;
    const TScheda *s = scheda(indice.row());
    return s ? TestoDaCampo(*s, CampoDi(indice.column())) : QString();
}

QVariant TabellaSchede::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
    if (orientamento == Qt::Horizontal && ruolo == Qt::DisplayRole)
        return Intestazione(sezione);
    return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
}

Qt::ItemFlags TabellaSchede::flags(const QModelIndex &indice) const {
    const Qt::ItemFlags base = QAbstractTableModel::flags(indice);
    return SolaLettura(indice.column()) ? base : base | Qt::ItemIsEditable;
}

bool TabellaSchede::setData(const QModelIndex &indice, const QVariant &valore, int ruolo) {
    if (!indice.isValid() || ruolo != Qt::EditRole || SolaLettura(indice.column()))
        return false;
    // An emptied cell is stored as an edit too: modifica() then returns a pointer to an empty
    // text, not nullptr, and the card's value stays hidden.
    m_modifiche.insert(chiave(indice.row(), indice.column()), valore.toString());
    Q_EMIT dataChanged(indice, indice);
    return true;
}

void TabellaSchede::dimentica() {
    beginResetModel();
    m_righe = 0;
    m_modifiche.clear();
    m_lette.clear();
    // clear() alone keeps the vector's capacity; this asks for that memory to be released as well.
    m_lette.shrink_to_fit();
    endResetModel();
}

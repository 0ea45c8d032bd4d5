#include "TabellaSchede.h"

#include "Windows1252.h"

namespace {

// The grid's columns after the number, in order, with the record field they show.
constexpr Campo CampiEsportati[24] = {Campo::Campo01, Campo::Campo02, Campo::Campo03, Campo::Campo04,  Campo::Campo05,
                                      Campo::Campo06, Campo::Campo07, Campo::Campo08, Campo::Campo09,  Campo::Campo10,
                                      Campo::Campo11, Campo::Campo12, Campo::Campo13, Campo::Campo14,  Campo::Campo15,
                                      Campo::Campo16, Campo::Campo17, Campo::Campo18, Campo::Campo19,  Campo::Campo20,
                                      Campo::Codice,  Campo::Data,    Campo::Note,    Campo::Segnalato};

quint64 chiave(int riga, int colonna) { return quint64(riga) << 8 | quint64(colonna); }

} // namespace

bool TabellaSchede::SolaLettura(int colonna) {
    return colonna == 0 || colonna == 15 || colonna == 16 || colonna == 19 || colonna == 20 || colonna == 21;
}

QString TabellaSchede::Intestazione(int colonna) {
    if (colonna == 0)
        return QStringLiteral("N.");
    if (colonna <= 20)
        return QStringLiteral("Campo %1").arg(colonna);
    static const char *altre[] = {"Codice", "Data", "Note", "Segnalato"};
    return QString::fromLatin1(altre[colonna - 21]);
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

void TabellaSchede::carica(TArchivio &archivio) {
    beginResetModel();
    m_testi.clear();
    m_inizi.clear();
    m_modifiche.clear();
    // Each part of the scan collects its cards; they join in file order.
    std::vector<QByteArray> testi(TArchivio::PartiMassime);
    std::vector<std::vector<quint32>> inizi(TArchivio::PartiMassime);
    const TArchivio::Parti esito = archivio.ScansioneInParti([&](int parte, const TScheda &scheda, int) {
        QByteArray &t = testi[std::size_t(parte)];
        std::vector<quint32> &i = inizi[std::size_t(parte)];
        for (Campo campo : CampiEsportati) {
            const ByteCampo b = ByteDiCampo(scheda, campo);
            i.push_back(quint32(t.size()));
            t.append(b.dati, b.lunghezza);
        }
        i.push_back(quint32(t.size()));
    });
    const int tenute = esito.fallita < 0 ? esito.quante : esito.fallita + 1;
    for (int p = 0; p < tenute; ++p) {
        const quint32 base = quint32(m_testi.size());
        m_testi += testi[std::size_t(p)];
        for (quint32 inizio : inizi[std::size_t(p)])
            m_inizi.push_back(base + inizio);
    }
    endResetModel();
    if (esito.fallita >= 0)
        throw ErroreArchivio(esito.errore);
}

int TabellaSchede::rowCount(const QModelIndex &genitore) const {
    return genitore.isValid() ? 0 : int(m_inizi.size() / Colonne);
}

int TabellaSchede::columnCount(const QModelIndex &genitore) const { return genitore.isValid() ? 0 : Colonne; }

const QString *TabellaSchede::modifica(int riga, int colonna) const {
    const auto it = m_modifiche.constFind(chiave(riga, colonna));
    return it == m_modifiche.cend() ? nullptr : &*it;
}

QByteArray TabellaSchede::byte(int riga, int colonna) const {
    const std::size_t i = std::size_t(riga) * Colonne + std::size_t(colonna - 1);
    return QByteArray::fromRawData(m_testi.constData() + m_inizi[i], qsizetype(m_inizi[i + 1] - m_inizi[i]));
}

QString TabellaSchede::testo(int riga, int colonna) const {
    if (const QString *m = modifica(riga, colonna))
        return *m;
    return Windows1252::decodifica(byte(riga, colonna));
}

QVariant TabellaSchede::data(const QModelIndex &indice, int ruolo) const {
    if (indice.isValid() && indice.column() == 0 && ruolo == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (!indice.isValid() || (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole))
        return {};
    if (indice.column() == 0)
        return QString::number(indice.row() + 1);
    return testo(indice.row(), indice.column());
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
    m_modifiche.insert(chiave(indice.row(), indice.column()), valore.toString());
    Q_EMIT dataChanged(indice, indice);
    return true;
}

#include "CartellaDiLavoro.h"

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace FileImportato {

namespace {

// No sheet of cards comes near: 1,048,576 rows of 25 full values, with their markup.
constexpr qint64 ParteMassima = qint64(16) << 30;
// Deflate cannot shrink honest XML much beyond a few hundred to one; a bomb's part is a
// thousand to one.
constexpr qint64 RapportoMassimo = 400;
constexpr qint64 BloccoZip = 1 << 18;

const QByteArray TipoOds("application/vnd.oasis.opendocument.spreadsheet");

} // namespace

CartellaDiLavoro::~CartellaDiLavoro() {
    chiudiFlusso();
    if (m_zip)
        zip_discard(m_zip);
}

void CartellaDiLavoro::chiudiFlusso() { m_flusso.reset(); }

Problema CartellaDiLavoro::apri(const QString &percorso, bool conImpronta) {
    // The identity of the whole file, read once, from the descriptor libzip then reads.
    FileLetto file;
    if (const Problema p = file.apri(percorso); p != Problema::Nessuno)
        return p;
    for (QByteArray blocco; conImpronta;) {
        if (!file.leggi(blocco, 1 << 20))
            return Problema::Illeggibile;
        conImpronta = !blocco.isEmpty();
    }
    m_impronta = file.impronta();
    const int fd = ::dup(file.descrittore());
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        if (fd >= 0)
            ::close(fd);
        return Problema::Illeggibile;
    }
    int errore = 0;
    m_zip = zip_fdopen(fd, 0, &errore);
    if (!m_zip) {
        ::close(fd);
        return Problema::NonCartellaDiLavoro;
    }
    QByteArray tipo;
    if (esiste("mimetype") && leggiParte("mimetype", tipo, 256) == Problema::Nessuno && tipo.trimmed() == TipoOds)
        m_genere = Genere::Ods;
    else if (esiste("content.xml") && !esiste("mimetype"))
        m_genere = Genere::Ods;
    else if (esiste("_rels/.rels") || esiste("xl/workbook.xml"))
        m_genere = Genere::Xlsx;
    if (m_genere == Genere::Nessuno)
        return Problema::NonCartellaDiLavoro;
    // Any part encrypted by the ZIP itself, or an OpenDocument file whose manifest tells
    // of encrypted parts: a password protects it. A part named twice is damage: which of
    // the two is the sheet is anyone's guess (LibreOffice refuses such a file too).
    std::vector<std::string_view> nomi;
    for (zip_int64_t i = 0, n = zip_get_num_entries(m_zip, 0); i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) != 0)
            continue;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return Problema::Cifrato;
        if ((st.valid & ZIP_STAT_NAME) && st.name)
            nomi.emplace_back(st.name);
    }
    std::sort(nomi.begin(), nomi.end());
    if (std::adjacent_find(nomi.begin(), nomi.end()) != nomi.end())
        return Problema::Danneggiato;
    QByteArray manifesto;
    if (m_genere == Genere::Ods && esiste("META-INF/manifest.xml")
        && leggiParte("META-INF/manifest.xml", manifesto) == Problema::Nessuno
        && manifesto.contains("encryption-data"))
        return Problema::Cifrato;
    return Problema::Nessuno;
}

bool CartellaDiLavoro::esiste(const QByteArray &parte) const {
    return m_zip && zip_name_locate(m_zip, parte.constData(), 0) >= 0;
}

Problema CartellaDiLavoro::verifica(const QByteArray &parte, zip_stat_t &st) const {
    if (!m_zip || zip_stat(m_zip, parte.constData(), 0, &st) != 0)
        return Problema::NonCartellaDiLavoro;
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
        return Problema::NonCartellaDiLavoro;
    const qint64 dimensione = qint64(st.size), compressa = qint64(st.comp_size);
    if (st.size > zip_uint64_t(ParteMassima) || dimensione > RapportoMassimo * compressa + (1 << 20))
        return Problema::TroppoGrande;
    return Problema::Nessuno;
}

Problema CartellaDiLavoro::leggiParte(const QByteArray &parte, QByteArray &dati, qint64 massimo) {
    dati.clear();
    zip_stat_t st;
    if (const Problema p = verifica(parte, st); p != Problema::Nessuno)
        return p;
    if (qint64(st.size) > massimo)
        return Problema::TroppoGrande;
    if (const Problema p = apriFlusso(parte); p != Problema::Nessuno)
        return p;
    dati.reserve(qsizetype(st.size));
    for (QByteArray b;;) {
        if (const Problema p = blocco(b); p != Problema::Nessuno)
            return p;
        if (b.isEmpty())
            return Problema::Nessuno;
        dati += b;
    }
}

Problema CartellaDiLavoro::apriFlusso(const QByteArray &parte) {
    chiudiFlusso();
    zip_stat_t st;
    if (const Problema p = verifica(parte, st); p != Problema::Nessuno)
        return p;
    if (!(st.valid & ZIP_STAT_INDEX))
        return Problema::NonCartellaDiLavoro;
    m_flusso = std::make_unique<VoceZip>(m_zip, st.index, st);
    if (!m_flusso->aperta()) {
        chiudiFlusso();
        return Problema::NonCartellaDiLavoro;
    }
    m_letti = 0;
    m_dimensione = qint64(st.size);
    return Problema::Nessuno;
}

Problema CartellaDiLavoro::blocco(QByteArray &dati) {
    if (!m_flusso) {
        dati.clear();
        return Problema::Nessuno;
    }
    dati.resize(BloccoZip);
    const zip_int64_t n = m_flusso->leggi(dati.data(), zip_uint64_t(dati.size()));
    if (n < 0 || (n == 0 && !m_flusso->intera())) {
        dati.clear();
        chiudiFlusso();
        return Problema::Danneggiato; // damaged data, or a CRC that does not match
    }
    dati.resize(qsizetype(n));
    m_letti += n;
    if (m_letti > m_dimensione)
        return Problema::TroppoGrande;
    if (n == 0)
        chiudiFlusso();
    return Problema::Nessuno;
}

bool InizioZip(const QByteArray &inizio) { return inizio.startsWith("PK\x03\x04") || inizio.startsWith("PK\x05\x06"); }

Problema FileComposto(const QString &percorso, const QByteArray &inizio) {
    if (!inizio.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return Problema::Nessuno;
    // A password-protected .xlsx keeps its package in a stream named "EncryptedPackage"
    // (its name in UTF-16 in the file's directory, near the start or the end).
    QByteArray nome;
    for (char c : QByteArray("EncryptedPackage")) {
        nome += c;
        nome += '\0';
    }
    QFile f(percorso);
    if (inizio.contains(nome))
        return Problema::Cifrato;
    if (f.open(QIODevice::ReadOnly) && f.size() > (1 << 20) && f.seek(f.size() - (1 << 20))
        && f.read(1 << 20).contains(nome))
        return Problema::Cifrato;
    return Problema::XlsBinario;
}

} // namespace FileImportato

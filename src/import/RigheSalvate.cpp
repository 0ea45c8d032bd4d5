/*
 * Stores a parsed sheet as binary records in an anonymous file and plays them back. Rows gather in
 * a memory buffer that goes to the file whenever it reaches 1 MiB; Conserva writes the remainder
 * and puts the finished object in one slot guarded by a mutex, from which Cerca hands out shared
 * ownership. Lettura rebuilds the rows block by block, each reader with its own offset. Nothing
 * changes the rows once they are in the slot.
 */
#include "RigheSalvate.h"

#include "IOFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <mutex>

namespace FileImportato {

namespace {

std::mutex &mutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<const RigheSalvate> &conservate() {
    static std::shared_ptr<const RigheSalvate> r;
    return r;
}

// Fields keep the machine's own byte order, which suffices because the process that writes them
// also reads them back.
template <typename T> void metti(QByteArray &b, T valore) { b.append(reinterpret_cast<const char *>(&valore), sizeof valore); }
// Copied out because a record may start at any address: the values' bytes before it have no fixed
// length.
template <typename T> T prendi(const char *p) {
    T valore;
    std::memcpy(&valore, p, sizeof valore);
    return valore;
}

constexpr qsizetype Buffer = 1 << 20;

} // namespace

RigheSalvate::~RigheSalvate() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<RigheSalvate> RigheSalvate::Nuove(const QString &libro) {
    std::unique_ptr<RigheSalvate> r(new RigheSalvate);
    // The ceiling is 64 times the workbook but at least 64 MiB: a 200 KiB file gets 64 MiB, a 10
    // MiB one 640 MiB.
    r->m_massimo = std::max<qint64>(qint64(64) << 20, 64 * QFileInfo(libro).size());
    for (const QString &cartella : {QFileInfo(libro).absolutePath(), QDir::tempPath()}) {
        r->m_fd = IOFile::FileAnonimo(QFile::encodeName(cartella).constData());
        if (r->m_fd >= 0)
            return r;
    }
    return nullptr;
}

// A failure sticks: later calls write nothing yet still empty the buffer, so memory does not grow
// if the caller goes on. m_dimensione is the offset of the next write.
bool RigheSalvate::svuota() {
    if (!m_fallite && !IOFile::scriviTutto(m_fd, m_buffer.constData(), std::size_t(m_buffer.size()), off_t(m_dimensione)))
        m_fallite = true;
    m_dimensione += m_buffer.size();
    m_buffer.resize(0);
    return !m_fallite;
}

bool RigheSalvate::aggiungi(const RigaGrezza &riga, qint64 volte) {
    // A row: how many values, how many more were only counted, how many times it stands;
    // each value's length, whole length when cut and marks; then the values' bytes.
    metti<qint32>(m_buffer, riga.valori());
    metti<qint32>(m_buffer, riga.oltre);
    metti<qint64>(m_buffer, volte);
    // With 16 bytes for the row and 16 per value, a row holding "ab" and "12345" takes 16 + 32 + 7
    // = 55 bytes.
    for (int i = 0; i < riga.valori(); ++i) {
        metti<qint32>(m_buffer, qint32(riga.valore(i).size()));
        metti<qint64>(m_buffer, riga.tagliato(i));
        metti<qint32>(m_buffer, riga.formulaSenzaValore(i) ? 1 : 0);
    }
    for (int i = 0; i < riga.valori(); ++i)
        m_buffer += riga.valore(i);
    // Never more than a sane multiple of the workbook: past it the rows are not kept (the
    // next reading parses the sheet again) rather than filling the disk.
    if (m_dimensione + m_buffer.size() > m_massimo)
        m_fallite = true;
    return m_buffer.size() < Buffer ? !m_fallite : svuota();
}

void RigheSalvate::Conserva(std::unique_ptr<RigheSalvate> righe, const QString &libro, const Impronta &impronta,
                            int foglio) {
    // The last partial buffer reaches the file here; if that fails, the rows are dropped and the
    // slot keeps what it had.
    if (!righe || !righe->svuota())
        return;
    righe->m_libro = QFileInfo(libro).absoluteFilePath();
    righe->m_impronta = impronta;
    righe->m_foglio = foglio;
    std::shared_ptr<const RigheSalvate> nuove(std::move(righe));
    std::lock_guard<std::mutex> blocco(mutex());
    conservate() = std::move(nuove); // the rows kept before go with their last reader
}

std::shared_ptr<const RigheSalvate> RigheSalvate::Cerca(const QString &libro, const Impronta &impronta, int foglio) {
    std::lock_guard<std::mutex> blocco(mutex());
    const std::shared_ptr<const RigheSalvate> &r = conservate();
    if (r && r->m_foglio == foglio && r->m_impronta == impronta && r->m_libro == QFileInfo(libro).absoluteFilePath())
        return r;
    return nullptr;
}

qint64 RigheSalvate::Lettura::dimensione() const { return m_righe->m_dimensione; }

// Moves the unused bytes to the front, so pointers taken into m_blocco before the call are stale
// after it. False without m_errore means that the file holds too few bytes.
bool RigheSalvate::Lettura::riempi(qint64 almeno) {
    // The bytes not yet used, and at least almeno bytes more from the file.
    m_blocco.remove(0, m_posizione);
    m_posizione = 0;
    const qint64 resta = m_righe->m_dimensione - m_letti;
    const qint64 quanti = std::min(resta, std::max<qint64>(almeno - m_blocco.size(), Buffer));
    if (quanti <= 0 || m_blocco.size() + quanti < almeno)
        return false;
    const qsizetype prima = m_blocco.size();
    m_blocco.resize(prima + qsizetype(quanti));
    if (!IOFile::leggiTutto(m_righe->m_fd, m_blocco.data() + prima, std::size_t(quanti), off_t(m_letti))) {
        m_errore = true;
        return false;
    }
    m_letti += quanti;
    return true;
}

// Sizes are learnt in steps, each of which may refill: the fixed 16 bytes give the number of
// values, their headers the lengths, the sum the whole record. Three values make testa 16 + 3 * 16
// = 64.
bool RigheSalvate::Lettura::prossima(RigaGrezza &riga, qint64 &volte) {
    constexpr qsizetype Testa = 2 * sizeof(qint32) + sizeof(qint64), PerValore = 2 * sizeof(qint32) + sizeof(qint64);
    auto disponibili = [&] { return m_blocco.size() - m_posizione; };
    if (disponibili() < Testa && !riempi(Testa))
        return false;
    const qint32 valori = prendi<qint32>(m_blocco.constData() + m_posizione);
    const qsizetype testa = Testa + valori * PerValore;
    if (disponibili() < testa && !riempi(testa))
        return false;
    qsizetype byte = 0;
    for (qint32 i = 0; i < valori; ++i)
        byte += prendi<qint32>(m_blocco.constData() + m_posizione + Testa + i * PerValore);
    if (disponibili() < testa + byte && !riempi(testa + byte))
        return false;
    riga.svuota();
    // Taken only now, after the last possible refill.
    const char *p = m_blocco.constData() + m_posizione, *dati = p + testa;
    volte = prendi<qint64>(p + 2 * sizeof(qint32));
    for (qint32 i = 0; i < valori; ++i) {
        const char *v = p + Testa + i * PerValore;
        const qint32 lunghezza = prendi<qint32>(v);
        riga.aggiungi(dati, lunghezza, prendi<qint64>(v + sizeof(qint32)));
        if (prendi<qint32>(v + sizeof(qint32) + sizeof(qint64)) & 1)
            riga.senzaValore.push_back(i);
        dati += lunghezza;
    }
    riga.oltre = prendi<qint32>(p + sizeof(qint32));
    m_posizione += testa + byte;
    return true;
}

} // namespace FileImportato

#pragma once

#include <QByteArray>

#include <zip.h>

#include <memory>

struct inflate_state;

// An entry of a ZIP read as a stream: a deflated one is inflated by ISA-L (several times
// zlib's speed), its CRC-32 taken on the way and compared at the end; any other (stored,
// or with a method ISA-L does not know) through libzip, which checks the CRC-32 itself.
class VoceZip {
public:
    VoceZip(zip_t *zip, zip_uint64_t indice, const zip_stat_t &st);
    ~VoceZip();
    VoceZip(const VoceZip &) = delete;
    VoceZip &operator=(const VoceZip &) = delete;

    bool aperta() const { return m_f; }
    // Up to quanti bytes into dati; 0 at the end, -1 when the data are damaged.
    zip_int64_t leggi(char *dati, zip_uint64_t quanti);
    // After the last read: the stream ended whole, with the entry's size and CRC-32.
    bool intera() const;

private:
    zip_file_t *m_f = nullptr;
    const bool m_isal;
    const quint32 m_crc;
    const zip_uint64_t m_byte;
    std::unique_ptr<inflate_state> m_stato;
    QByteArray m_ingresso;
    zip_uint64_t m_dati = 0; // given out; ISA-L counts only 32 bits
    bool m_finito = false;
};

/*
 * Streams one ZIP entry, choosing at construction between raw deflate bytes inflated by ISA-L and
 * libzip's own decoding. After checking aperta, the caller repeats leggi until it gives 0 or -1,
 * then asks intera, because on the ISA-L path leggi does not compare size and checksum.
 */
#include "VoceZip.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstdint>

namespace {

bool DaIsal(const zip_stat_t &st) {
    return (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE && (st.valid & ZIP_STAT_CRC)
           && (st.valid & ZIP_STAT_SIZE)
           && (!(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || st.encryption_method == ZIP_EM_NONE);
}

} // namespace

VoceZip::VoceZip(zip_t *zip, zip_uint64_t indice, const zip_stat_t &st)
    : m_isal(DaIsal(st)), m_crc(st.crc), m_byte(st.size) {
    m_f = zip_fopen_index(zip, indice, m_isal ? ZIP_FL_COMPRESSED : 0);
    if (m_isal) {
        m_stato = std::make_unique<inflate_state>();
        isal_inflate_init(m_stato.get());
        // Set after isal_inflate_init, which resets the state: the entry is bare deflate without a
        // gzip header, yet its CRC-32 is still needed by intera.
        m_stato->crc_flag = ISAL_GZIP_NO_HDR;
        m_ingresso.resize(256 << 10);
    }
}

VoceZip::~VoceZip() {
    if (m_f)
        zip_fclose(m_f);
}

zip_int64_t VoceZip::leggi(char *dati, zip_uint64_t quanti) {
    if (!m_isal)
        return zip_fread(m_f, dati, quanti);
    inflate_state &s = *m_stato;
    s.next_out = reinterpret_cast<uint8_t *>(dati);
    // ISA-L counts output in 32 bits, so a larger request is answered in part.
    s.avail_out = uint32_t(std::min<zip_uint64_t>(quanti, UINT32_MAX));
    const uint32_t spazio = s.avail_out;
    while (s.avail_out > 0 && s.block_state != ISAL_BLOCK_FINISH) {
        if (s.avail_in == 0 && !m_finito) {
            const zip_int64_t letti = zip_fread(m_f, m_ingresso.data(), zip_uint64_t(m_ingresso.size()));
            if (letti < 0)
                return -1;
            m_finito = letti == 0;
            s.next_in = reinterpret_cast<uint8_t *>(m_ingresso.data());
            s.avail_in = uint32_t(letti);
        }
        // Exhausted input alone is no failure, as ISA-L may still hold output; only a call that
        // moves neither counter is.
        const uint32_t prima = s.avail_out, primaIngresso = s.avail_in;
        if (isal_inflate(&s) < 0)
            return -1;
        if (s.avail_out == prima && s.avail_in == primaIngresso && s.block_state != ISAL_BLOCK_FINISH
            && (m_finito || s.avail_in > 0))
            return -1; // the stream is cut short, or goes nowhere
    }
    m_dati += spazio - s.avail_out;
    return zip_int64_t(spazio - s.avail_out);
}

bool VoceZip::intera() const {
    return !m_isal
           || (m_stato->block_state == ISAL_BLOCK_FINISH && m_dati == m_byte && m_stato->crc == m_crc);
}

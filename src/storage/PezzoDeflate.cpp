/*
 * Compresses one piece of a deflate stream with ISA-L. The stream state and level buffer belong to
 * the object and are set up afresh for each piece, so one object serves many pieces in turn but
 * not two threads at once.
 */
#include "PezzoDeflate.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>

PezzoDeflate::PezzoDeflate() : m_z(std::make_unique<isal_zstream>()), m_livello(ISAL_DEF_LVL1_DEFAULT, '\0') {}

PezzoDeflate::~PezzoDeflate() = default;

bool PezzoDeflate::comprimi(const unsigned char *dati, std::size_t quanti, const unsigned char *dizionario,
                            std::size_t dimensioneDizionario, bool ultimo, QByteArray &uscita) {
    isal_zstream &z = *m_z;
    // The init clears the level and its buffer, so both are given again for every piece; the
    // dictionary must follow it and come before any input.
    isal_deflate_init(&z);
    z.level = 1;
    z.level_buf = reinterpret_cast<uint8_t *>(m_livello.data());
    z.level_buf_size = uint32_t(m_livello.size());
    if (dimensioneDizionario > 0
        && isal_deflate_set_dict(&z, const_cast<uint8_t *>(dizionario), uint32_t(dimensioneDizionario)) != COMP_OK)
        return false;
    z.next_in = const_cast<uint8_t *>(dati);
    z.avail_in = uint32_t(quanti);
    z.flush = ultimo ? NO_FLUSH : SYNC_FLUSH;
    z.end_of_stream = ultimo ? 1 : 0;
    // Room for bytes that do not shrink (they go in stored blocks), grown if ever short.
    uscita.resize(qsizetype(std::max<std::size_t>(uscita.capacity(), quanti + quanti / 8 + (64 << 10))));
    std::size_t scritti = 0;
    for (;;) {
        z.next_out = reinterpret_cast<uint8_t *>(uscita.data()) + scritti;
        z.avail_out = uint32_t(std::size_t(uscita.size()) - scritti);
        if (isal_deflate(&z) != COMP_OK)
            return false;
        scritti = std::size_t(uscita.size()) - z.avail_out;
        // Input used up is not enough, as ISA-L may still hold output: the state must also show
        // the stream ended or, for a middle piece, ready for a new block.
        const bool finito = z.avail_in == 0 && (ultimo ? z.internal_state.state == ZSTATE_END
                                                       : z.internal_state.state == ZSTATE_NEW_HDR);
        if (finito)
            break;
        if (z.avail_out > 0)
            return false; // no progress with room left
        uscita.resize(uscita.size() * 2);
    }
    uscita.resize(qsizetype(scritti));
    return true;
}

quint32 PezzoDeflate::Crc32(const unsigned char *dati, std::size_t quanti) { return crc32_gzip_refl(0, dati, quanti); }

#include "Elenco.h"

#include "Windows1252.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

inline char16_t maiuscola(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

} // namespace

bool PrecedeNellElenco(const QString &a, const QString &b) {
    const QChar *pa = a.constData(), *pb = b.constData();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = maiuscola(pa[i].unicode()), cb = maiuscola(pb[i].unicode());
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

namespace {

// Rows are made of characters of the card file's code page. Ranking those 256 characters
// by their code (after folding a to z) turns each row into bytes whose plain byte order is
// the list's order, and bytes compare many at a time.
class Ranghi {
public:
    Ranghi() {
        std::vector<char16_t> codici;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            codici.push_back(maiuscola(Windows1252::decodifica(&byte, 1).at(0).unicode()));
        }
        std::sort(codici.begin(), codici.end());
        codici.erase(std::unique(codici.begin(), codici.end()), codici.end());
        for (std::size_t r = 0; r < codici.size(); ++r) {
            if (codici[r] < 256) {
                m_basso[codici[r]] = static_cast<unsigned char>(r);
                m_presente[codici[r]] = true;
            } else {
                m_alto.emplace_back(codici[r], static_cast<unsigned char>(r));
            }
        }
    }

    // Empty when the row holds a character outside the code page.
    std::optional<QByteArray> chiave(const QString &riga) const {
        QByteArray byte(riga.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < riga.size(); ++i) {
            const char16_t c = maiuscola(riga.at(i).unicode());
            if (c < 256 && m_presente[c]) {
                byte[i] = char(m_basso[c]);
                continue;
            }
            const auto trovato =
                std::find_if(m_alto.begin(), m_alto.end(), [c](const auto &v) { return v.first == c; });
            if (trovato == m_alto.end())
                return std::nullopt;
            byte[i] = char(trovato->second);
        }
        return byte;
    }

private:
    std::array<unsigned char, 256> m_basso{};
    std::array<bool, 256> m_presente{};
    std::vector<std::pair<char16_t, unsigned char>> m_alto;
};

template <typename Chiave> void ordinaPer(Elenco &elenco, std::vector<std::pair<Chiave, std::size_t>> &chiavi) {
    std::stable_sort(chiavi.begin(), chiavi.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    Elenco ordinato;
    ordinato.reserve(elenco.size());
    for (const auto &k : chiavi)
        ordinato.push_back(std::move(elenco[k.second]));
    elenco = std::move(ordinato);
}

} // namespace

void Ordina(Elenco &elenco) {
    static const Ranghi ranghi;
    // QByteArray's order is unsigned with a prefix first, as the list wants.
    std::vector<std::pair<QByteArray, std::size_t>> chiavi;
    chiavi.reserve(elenco.size());
    for (std::size_t i = 0; i < elenco.size(); ++i) {
        std::optional<QByteArray> chiave = ranghi.chiave(elenco[i].riga);
        if (!chiave)
            break;
        chiavi.emplace_back(std::move(*chiave), i);
    }
    if (chiavi.size() == elenco.size()) {
        ordinaPer(elenco, chiavi);
        return;
    }
    // A row from elsewhere than the card file: folded text, compared by code.
    std::vector<std::pair<QString, std::size_t>> testi;
    for (std::size_t i = 0; i < elenco.size(); ++i) {
        QString piegata = elenco[i].riga;
        for (QChar &c : piegata)
            c = QChar(maiuscola(c.unicode()));
        testi.emplace_back(std::move(piegata), i);
    }
    ordinaPer(elenco, testi);
}

bool Segnalata(const TScheda &scheda) {
    // Decided on the bytes, without decoding: "Sì" is S and 0xEC in the code page.
    const ByteCampo flag = ByteDiCampo(scheda, Campo::Segnalato);
    return flag.lunghezza == 2 && flag.dati[0] == 'S' && flag.dati[1] == '\xEC';
}

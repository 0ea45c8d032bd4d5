/*
 * Reads and edits INI text line by line, keeping the encoding its byte order mark tells and the
 * bytes of the lines left alone. carica turns the file into m_righe; the row finders work on that
 * list by index, and an erase or insert shifts the indexes after it. leggi uses the lines already
 * loaded, while scrivi and togli take the folder lock, load again, change the list and hand it to
 * salva. Both mark the list as not loaded before saving, so the next read goes back to the file.
 */
#include "Profilo.h"

#include "BloccoCartella.h"
#include "FileAtomico.h"
#include "Testo.h"
#include "Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray kBomUtf8("\xEF\xBB\xBF", 3);
const QByteArray kBomUtf16LE("\xFF\xFE", 2);
const QByteArray kBomUtf16BE("\xFE\xFF", 2);

std::optional<QString> nomeSezione(const QString &riga) {
    const QString t = Testo::Rifila(riga);
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype chiusa = t.indexOf(u']');
    // An unclosed header still counts: "[Dati" gives "Dati", just as "[Dati]" does, with chiusa at
    // 5 and four characters taken.
    return Testo::Rifila(t.mid(1, chiusa < 0 ? -1 : chiusa - 1));
}

struct Voce {
    QString chiave;
    QString valore;
};

// Cut at the first "=" alone, so "a=b=c" is key "a" with value "b=c"; a line without one is no
// entry.
std::optional<Voce> voce(const QString &riga) {
    const qsizetype uguale = riga.indexOf(u'=');
    if (uguale < 0)
        return std::nullopt;
    return Voce{Testo::Rifila(riga.left(uguale)), Testo::Rifila(riga.mid(uguale + 1))};
}

// A line break inside a name or value would break the file into new lines.
QString suUnaRiga(QString testo) {
    for (QChar &c : testo)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return testo;
}

QString senzaVirgolette(const QString &valore) {
    if (valore.size() >= 2) {
        const QChar primo = valore.front();
        if ((primo == u'"' || primo == u'\'') && valore.back() == primo)
            return valore.mid(1, valore.size() - 2);
    }
    return valore;
}

} // namespace

ErroreProfilo::ErroreProfilo(const QString &percorso)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(percorso).toStdString()) {}

FileProfilo::FileProfilo(QString percorso) : m_percorso(std::move(percorso)) {}

std::optional<QStringConverter::Encoding> FileProfilo::unicode() const {
    switch (m_codifica) {
    case Codifica::Utf8:
        return QStringConverter::Utf8;
    case Codifica::Utf16LE:
        return QStringConverter::Utf16LE;
    case Codifica::Utf16BE:
        return QStringConverter::Utf16BE;
    case Codifica::Windows1252:
        break;
    }
    return std::nullopt;
}

QString FileProfilo::decodifica(const QByteArray &byte) const {
    const auto u = unicode();
    return u ? QString(QStringDecoder(*u)(byte)) : Windows1252::decodifica(byte);
}

// The encoder adds no byte order mark by itself, so each line can be encoded alone and salva puts
// the mark once.
QByteArray FileProfilo::codifica(const QString &testo) const {
    const auto u = unicode();
    return u ? QByteArray(QStringEncoder(*u)(testo)) : Windows1252::codifica(testo);
}

void FileProfilo::carica() {
    if (m_caricato)
        return;
    // Set before the file is opened, so a file that cannot be read stays empty for later reads
    // too, until a write clears the flag.
    m_caricato = true;
    m_righe.clear();
    m_codifica = Codifica::Windows1252;

    QFile file(m_percorso);
    if (!file.open(QIODevice::ReadOnly))
        return; // a missing or unreadable file reads as empty
    const QByteArray dati = file.readAll();

    qsizetype inizio = 0;
    if (dati.startsWith(kBomUtf8)) {
        m_codifica = Codifica::Utf8;
        inizio = kBomUtf8.size();
    } else if (dati.startsWith(kBomUtf16LE)) {
        m_codifica = Codifica::Utf16LE;
        inizio = kBomUtf16LE.size();
    } else if (dati.startsWith(kBomUtf16BE)) {
        m_codifica = Codifica::Utf16BE;
        inizio = kBomUtf16BE.size();
    }
    // Lines are cut at the encoding's own line feed, and each keeps its bytes: a line
    // that a write does not touch is written back exactly as it was read.
    const int unita = m_codifica == Codifica::Utf16LE || m_codifica == Codifica::Utf16BE ? 2 : 1;
    // The lengths are given because a zero byte is part of the UTF-16 line feed.
    const QByteArray lf = m_codifica == Codifica::Utf16LE   ? QByteArray("\n\0", 2)
                          : m_codifica == Codifica::Utf16BE ? QByteArray("\0\n", 2)
                                                            : QByteArray("\n");
    while (inizio < dati.size()) {
        qsizetype fine = dati.indexOf(lf, inizio);
        // In UTF-16LE the bytes 41 0A 00 01 are two characters, U+0A41 and U+0100, yet hold 0A 00
        // at offset 1; the odd offset tells that this is no line feed.
        while (fine >= 0 && (fine - inizio) % unita != 0) // not at a unit's start
            fine = dati.indexOf(lf, fine + 1);
        const qsizetype dopo = fine < 0 ? dati.size() : fine + lf.size();
        Riga riga;
        riga.grezza = dati.mid(inizio, dopo - inizio);
        QString testo = decodifica(riga.grezza);
        if (testo.endsWith(u'\n')) {
            testo.chop(1);
            riga.fine = QStringLiteral("\n");
            if (testo.endsWith(u'\r')) {
                testo.chop(1);
                riga.fine = QStringLiteral("\r\n");
            }
        }
        riga.testo = testo;
        m_righe.push_back(std::move(riga));
        inizio = dopo;
    }
}

// The first section of that name wins; leggi does not look into a later one with the same name.
std::optional<int> FileProfilo::rigaSezione(const QString &sezione) const {
    for (int i = 0; i < int(m_righe.size()); ++i) {
        const auto nome = nomeSezione(m_righe[std::size_t(i)].testo);
        if (nome && Testo::UgualiSenzaMaiuscoleAZ(*nome, sezione))
            return i;
    }
    return std::nullopt;
}

// One past the section's last line: the next header's index, or the number of lines.
int FileProfilo::fineSezione(int sezione) const {
    int i = sezione + 1;
    while (i < int(m_righe.size()) && !nomeSezione(m_righe[std::size_t(i)].testo))
        ++i;
    return i;
}

std::optional<int> FileProfilo::rigaChiave(int sezione, const QString &chiave) const {
    const int fine = fineSezione(sezione);
    for (int i = sezione + 1; i < fine; ++i) {
        const auto v = voce(m_righe[std::size_t(i)].testo);
        if (v && Testo::UgualiSenzaMaiuscoleAZ(v->chiave, chiave))
            return i;
    }
    return std::nullopt;
}

QString FileProfilo::leggi(const QString &sezione, const QString &chiave) {
    carica();
    const auto s = rigaSezione(sezione);
    if (!s)
        return QString();
    const auto r = rigaChiave(*s, chiave);
    if (!r)
        return QString();
    // Quotes come off before the cut, so they do not count towards the limit.
    return senzaVirgolette(voce(m_righe[std::size_t(*r)].testo)->valore).left(LunghezzaMassimaLettura);
}

QString FileProfilo::fineRigaPredefinita() const {
    for (const Riga &r : m_righe)
        if (!r.fine.isEmpty())
            return r.fine;
    return QStringLiteral("\r\n");
}

// Goes through sections of the same name wherever they stand, not just the first. It walks
// backwards, so an erase moves no line still to be visited; tenuta stays right as long as no match
// comes before it, which is why scrivi passes the first match.
void FileProfilo::rimuoviDoppioni(const QString &sezione, const QString &chiave, int tenuta) {
    for (int i = int(m_righe.size()) - 1; i >= 0; --i) {
        if (i == tenuta)
            continue;
        const auto v = voce(m_righe[std::size_t(i)].testo);
        if (!v || !Testo::UgualiSenzaMaiuscoleAZ(v->chiave, chiave))
            continue;
        int s = i - 1;
        while (s >= 0 && !nomeSezione(m_righe[std::size_t(s)].testo))
            --s;
        if (s >= 0 && Testo::UgualiSenzaMaiuscoleAZ(*nomeSezione(m_righe[std::size_t(s)].testo), sezione))
            m_righe.erase(m_righe.begin() + i);
    }
}

void FileProfilo::scrivi(const QString &sezioneData, const QString &chiaveData, const QString &valoreDato) {
    // From the read to the replacement, no other running copy writes the file.
    const BloccoCartella blocco(QFileInfo(m_percorso).absolutePath());
    // An earlier load may predate another copy's write, so it is dropped now that the lock is
    // held.
    m_caricato = false;
    carica();
    const QString sezione = suUnaRiga(sezioneData), chiave = suUnaRiga(chiaveData), valore = suUnaRiga(valoreDato);
    const QString fine = fineRigaPredefinita();
    const QString nuova = Testo::Rifila(chiave) + u'=' + Testo::Rifila(valore);
    // A new line may follow a last line that has no ending yet.
    auto terminaUltima = [&] {
        if (!m_righe.empty() && m_righe.back().fine.isEmpty()) {
            m_righe.back().fine = fine;
            // A null grezza makes salva encode the line again from testo and fine; left as it was,
            // the new ending would not reach the file.
            m_righe.back().grezza.clear();
        }
    };

    if (const auto s = rigaSezione(sezione)) {
        if (const auto r = rigaChiave(*s, chiave)) {
            Riga &riga = m_righe[std::size_t(*r)];
            riga.testo = voce(riga.testo)->chiave + u'=' + Testo::Rifila(valore);
            riga.grezza.clear();
            // Reads take the first; a later one would only keep an old value (an old secret) in the file.
            rimuoviDoppioni(sezione, chiave, *r);
        } else {
            // After the section's last non-blank line.
            int dopo = fineSezione(*s);
            // Blank lines before the next header stay there: with the header at 0, "a=1" at 1, a
            // blank at 2 and "[B]" at 3, the new line goes in at 2.
            while (dopo - 1 > *s && Testo::Rifila(m_righe[std::size_t(dopo - 1)].testo).isEmpty())
                --dopo;
            if (dopo == int(m_righe.size()))
                terminaUltima();
            m_righe.insert(m_righe.begin() + dopo, Riga{nuova, fine, {}});
        }
    } else {
        terminaUltima();
        if (!m_righe.empty() && !Testo::Rifila(m_righe.back().testo).isEmpty())
            m_righe.push_back({QString(), fine, {}});
        m_righe.push_back({u'[' + Testo::Rifila(sezione) + u']', fine, {}});
        m_righe.push_back({nuova, fine, {}});
    }
    // Later reads see what the file holds, whether the write succeeded or not.
    m_caricato = false;
    salva();
}

void FileProfilo::togli(const QString &sezioneData, const QString &chiaveData) {
    const BloccoCartella blocco(QFileInfo(m_percorso).absolutePath());
    m_caricato = false;
    carica();
    const QString sezione = suUnaRiga(sezioneData), chiave = suUnaRiga(chiaveData);
    const auto s = rigaSezione(sezione);
    if (!s)
        return;
    bool tolta = false;
    // Erasing below the header leaves *s valid; the search starts again because later indexes have
    // moved.
    while (const auto r = rigaChiave(*s, chiave)) {
        m_righe.erase(m_righe.begin() + *r);
        tolta = true;
    }
    if (!tolta)
        return;
    const int fine = fineSezione(*s);
    const auto vuota = [&](int i) { return Testo::Rifila(m_righe[std::size_t(i)].testo).isEmpty(); };
    bool rimasta = false;
    // Any text left counts, a comment or a line without "=" too, and keeps the section.
    for (int i = *s + 1; i < fine; ++i)
        rimasta = rimasta || !vuota(i);
    if (!rimasta) {
        const int da = *s > 0 && vuota(*s - 1) ? *s - 1 : *s;
        m_righe.erase(m_righe.begin() + da, m_righe.begin() + (fine < int(m_righe.size()) ? *s + 1 : fine));
    }
    m_caricato = false;
    salva();
}

void FileProfilo::salva() const {
    QByteArray dati;
    // carica skipped the byte order mark, so it goes back in front of the lines here.
    switch (m_codifica) {
    case Codifica::Utf8:
        dati = kBomUtf8;
        break;
    case Codifica::Utf16LE:
        dati = kBomUtf16LE;
        break;
    case Codifica::Utf16BE:
        dati = kBomUtf16BE;
        break;
    case Codifica::Windows1252:
        break;
    }
    for (const Riga &r : m_righe)
        dati += r.grezza.isNull() ? codifica(r.testo + r.fine) : r.grezza;

    if (!SostituisciFile(m_percorso, dati))
        throw ErroreProfilo(m_percorso);
}

#pragma once

#include "Scheda.h"

#include <QByteArray>

#include <functional>
#include <memory>

class TabellaSchede;

// The grid's rows made into bytes a block at a time, in threads of their own (as many as
// the cores, up to four, each taking the next block in turn) and handed over in order
// while the next ones are made: an export then costs little more than writing its file.
class BlocchiParalleli {
public:
    static constexpr int RighePerBlocco = 1024;

    struct Blocco {
        QByteArray byte;
        int primaRiga = 0, righe = 0;
        // Of the bytes as the rows made them, for a trasforma that changes them.
        quint32 crc = 0;
        qint64 originali = 0;
    };
    // Appends the row riga (from 0) of the grid, whose card is scheda.
    using Riga = std::function<void(QByteArray &blocco, const TScheda &scheda, int riga)>;
    // Turns a block made into what is written (deflates it, say), in the same thread.
    using Trasforma = std::function<void(Blocco &blocco)>;

    BlocchiParalleli(const TabellaSchede &tabella, Riga riga, Trasforma trasforma = {});
    ~BlocchiParalleli();
    BlocchiParalleli(const BlocchiParalleli &) = delete;
    BlocchiParalleli &operator=(const BlocchiParalleli &) = delete;

    // The next block, in order; false at the end or when a card could not be read
    // (fallita). The block given back is filled again, so its memory is used over and over.
    bool prossimo(Blocco &blocco);
    bool fallita();

private:
    struct Stato;
    std::unique_ptr<Stato> m;
};

// The text of a grid cell (columns 1 to 24) in UTF-8, appended: the user's edit, or the
// card's field.
void AggiungiValoreUtf8(QByteArray &destinazione, const TScheda &scheda, const TabellaSchede &tabella, int riga,
                        int colonna);

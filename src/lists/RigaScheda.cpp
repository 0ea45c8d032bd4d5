#include "RigaScheda.h"

QString Incolonna(const QString &testo, int larghezza) {
    QString colonna = testo.left(larghezza);
    colonna.resize(larghezza, u' ');
    return colonna;
}

QString RigaScheda(const TScheda &scheda) {
    QString riga;
    const QString nota = TestoDaCampo(scheda, Campo::Note);
    riga.reserve(LunghezzaPrimaDelleNote + nota.size());
    riga += Incolonna(TestoDaCampo(scheda, Campo::Campo01), 25);
    riga += QLatin1String("  ");
    riga += Incolonna(TestoDaCampo(scheda, Campo::Campo02), 25);
    riga += QLatin1String("  ");
    riga += Incolonna(TestoDaCampo(scheda, Campo::Campo03), 25);
    riga += QLatin1String("  Cod. ");
    riga += Incolonna(TestoDaCampo(scheda, Campo::Codice), 20);
    riga += QLatin1String("  Data: ");
    riga += Incolonna(TestoDaCampo(scheda, Campo::Data), 10);
    riga += QLatin1String("  Note: ");
    riga += nota;
    return riga;
}

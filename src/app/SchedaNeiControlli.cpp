/*
 * Carries a card between a TScheda and a window's controls, field by field and as text. mostra
 * fills the controls and scheda reads the same fields back, so a field added to one has to be
 * added to the other and to svuota. Nothing is kept between calls: what the user has typed is what
 * scheda next returns.
 */
#include "SchedaNeiControlli.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

void SchedaNeiControlli::mostra(const TScheda &scheda, int numero) const {
    auto metti = [](QLineEdit *casella, const QString &testo) {
        casella->setText(testo);
        casella->setCursorPosition(0); // a long text shows its beginning
    };
    // Fields count from 1 and the lists from 0: campoTesto(1) goes to campi[0], so campi must hold
    // NumeroCampiTesto boxes in field order.
    for (int n = 1; n <= NumeroCampiTesto; ++n)
        metti(campi[n - 1], TestoDaCampo(scheda, campoTesto(n)));
    metti(codice, TestoDaCampo(scheda, Campo::Codice));
    metti(data, TestoDaCampo(scheda, Campo::Data));
    metti(note, TestoDaCampo(scheda, Campo::Note));
    if (const auto segnalato = LeggiSegnalato(scheda))
        segnala->setChecked(*segnalato);
    for (int n = 1; n <= 3; ++n) {
        file[n - 1]->setText(TestoDaCampo(scheda, campoFile(n)));
        descrizioni[n - 1]->setText(TestoDaCampo(scheda, campoDescrizione(n)));
    }
    posizione->setText(QString::number(numero));
}

TScheda SchedaNeiControlli::scheda() const {
    TScheda s{};
    for (int n = 1; n <= NumeroCampiTesto; ++n)
        CampoDaTesto(s, campoTesto(n), campi[n - 1]->text());
    CampoDaTesto(s, Campo::Codice, codice->text());
    CampoDaTesto(s, Campo::Data, data->text());
    CampoDaTesto(s, Campo::Note, note->text());
    ScriviSegnalato(s, segnala->isChecked());
    for (int n = 1; n <= 3; ++n) {
        CampoDaTesto(s, campoFile(n), file[n - 1]->text());
        CampoDaTesto(s, campoDescrizione(n), descrizioni[n - 1]->text());
    }
    return s;
}

void SchedaNeiControlli::svuota() const {
    for (QLineEdit *casella : campi)
        casella->clear();
    codice->clear();
    data->clear();
    note->clear();
    segnala->setChecked(false);
    for (QLabel *etichetta : file + descrizioni)
        etichetta->clear();
    posizione->clear();
}

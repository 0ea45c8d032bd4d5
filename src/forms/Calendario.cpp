/*
 * Lets the user pick a day on a month calendar and writes it as text into the date box of the card
 * window. The calendar widget itself holds the choice: the "Importa" button, a double-click or
 * Return on a day all lead to btnImportaDataClick, which reads the selected date. lblMemory must
 * hold "database" beforehand, or nothing is imported.
 */
#include "Calendario.h"

#include "Annunci.h"
#include "Caratteri.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "Database.h"
#include "Forme.h"
#include "Registro.h"
#include "Scorciatoie.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCharFormat>

TfrmCalendario::TfrmCalendario(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Importazione data"), QSize(253, 294), Collocamento::CentroProprietario,
              QSize(230, 266)) {
    setObjectName(QStringLiteral("frmCalendario"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(Qt::white, QColor(0x4682B4));
    QWidget *p = pannello();
    lblCampo001 = Controlli::Etichetta(p, "lblCampo001", QStringLiteral("Importare una data:"), QRect(12, 8, 0, 0),
                                       Caratteri::Verdana(12, true), QColor(0x1F3F66));
    auto *fondo = new Rettangolo(p, "bkgCalendario", QRect(12, 28, 206, 188), QColor(0xD6DCE1));
    fondo->impostaBordo(Qt::white, 2);

    calAppuntamenti = new QCalendarWidget(p);
    calAppuntamenti->setObjectName(QStringLiteral("calAppuntamenti"));
    calAppuntamenti->setGeometry(24, 40, 182, 164);
    calAppuntamenti->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calAppuntamenti->setFirstDayOfWeek(Qt::Monday);
    calAppuntamenti->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calAppuntamenti->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calAppuntamenti->setFont(Caratteri::Verdana(10));
    calAppuntamenti->setGridVisible(false);
    calAppuntamenti->setSelectedDate(QDate::currentDate());
    calAppuntamenti->setAccessibleName(QStringLiteral("Calendario"));
    // The calendar's own buttons by what they do; the chosen day said as a whole date.
    const struct {
        // Object names that Qt gives to the inner buttons of its calendar. They are looked up at
        // run time, and one that is not found is skipped.
        const char *nome;
        const char *letto;
    } parti[] = {{"qt_calendar_prevmonth", "Mese precedente"},
                 {"qt_calendar_nextmonth", "Mese successivo"},
                 {"qt_calendar_monthbutton", "Mese"},
                 {"qt_calendar_yearbutton", "Anno"}};
    for (const auto &parte : parti)
        if (auto *w = calAppuntamenti->findChild<QWidget *>(QString::fromLatin1(parte.nome)))
            w->setAccessibleName(QString::fromUtf8(parte.letto));
    // Gives the day in full Italian words, such as "lunedì 1 gennaio 2024".
    const auto giorno = [this] {
        return QLocale(QLocale::Italian).toString(calAppuntamenti->selectedDate(), QStringLiteral("dddd d MMMM yyyy"));
    };
    calAppuntamenti->setAccessibleDescription(giorno());
    // giorno is copied into the handler, because the local one ends with the constructor. The
    // description is updated at each change, but the day is announced only while the focus is on
    // the calendar or on a widget inside it, so that changes made from elsewhere are not spoken.
    connect(calAppuntamenti, &QCalendarWidget::selectionChanged, this, [this, giorno] {
        calAppuntamenti->setAccessibleDescription(giorno());
        if (calAppuntamenti->hasFocus() || calAppuntamenti->isAncestorOf(QApplication::focusWidget()))
            Annunci::Annuncia(this, giorno());
    });
    // Sundays in red, set for the weekday and so valid in every month.
    QTextCharFormat festivo;
    festivo.setForeground(QColor(0xC0392B));
    calAppuntamenti->setWeekdayTextFormat(Qt::Sunday, festivo);

    btnImportaData = Controlli::Pulsante(p, "btnImportaData", QStringLiteral("Importa"), QRect(122, 224, 96, 28),
                                         Caratteri::Verdana(12, true));
    btnAnnulla =
        Controlli::Pulsante(p, "btnAnnulla", QStringLiteral("Annulla"), QRect(12, 224, 96, 28), Caratteri::Verdana(12));
    lblMemory = Controlli::Memoria(this);
    setTabOrder(calAppuntamenti, btnImportaData);
    setTabOrder(btnImportaData, btnAnnulla);
    connect(btnImportaData, &QPushButton::clicked, this, &TfrmCalendario::btnImportaDataClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmCalendario::btnAnnullaClick);
    Scorciatoie::EscCome(this, {btnAnnulla});
    // What is highlighted is what is imported: moving to another month takes the
    // selection along, to the same day or the month's last.
    connect(calAppuntamenti, &QCalendarWidget::currentPageChanged, this, [this](int anno, int mese) {
        // From 31 March to April the day is limited to 30, and 1 April plus 29 days gives 30
        // April; without the limit it would spill into May. The new date lies in the month already
        // shown, so setting it does not turn the page again.
        const QDate primo(anno, mese, 1);
        calAppuntamenti->setSelectedDate(
            primo.addDays(std::min(calAppuntamenti->selectedDate().day(), primo.daysInMonth()) - 1));
    });
    // A double-click on a day takes it, as "Importa" does.
    connect(calAppuntamenti, &QCalendarWidget::activated, this, &TfrmCalendario::btnImportaDataClick);
    // The arrow keys can change the day at once.
    calAppuntamenti->setFocus();
}

void TfrmCalendario::btnImportaDataClick() {
    // Any other text means that no target was set: the dialog stays open and the card is
    // untouched.
    if (lblMemory->text() != QLatin1String("database"))
        return;
    // Only the text of the box changes here, in the program's own date format; the card is not
    // saved.
    frmDatabase()->txtData->setText(calAppuntamenti->selectedDate().toString(Convenzioni::FormatoData));
    chiudi();
}

void TfrmCalendario::btnAnnullaClick() { chiudi(); }

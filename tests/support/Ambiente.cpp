/*
 * Sets up and tears down the surroundings of one test, and lets the test act on windows that block
 * their caller. The constructor redirects home folder, program folder, messages, file dialogs and
 * desktop hand-offs before it creates the windows, and the destructor destroys the windows before
 * it undoes the hooks. The free functions work through timers and event loops, so they need a live
 * QApplication.
 */
#include "Ambiente.h"

#include "DialogoFile.h"
#include "Messaggi.h"
#include "OpenURL.h"
#include "Programma.h"
#include "Registro.h"
#include "Tastiera.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QAccessible>
#include <QTimer>
#include <QtTest>

Ambiente::Ambiente() : m_cartella(std::make_unique<QTemporaryDir>()) {
    qApp->setQuitOnLastWindowClosed(false);
    qputenv("HOME", QFile::encodeName(m_casa.path()));
    Tastiera::Prepara();
    Programma::ImpostaCartella(CartellaProgramma(m_cartella->path()));
    Messaggi::Registra(true);
    DialogoFile::Registra(true);
    // The opener holds this object's address, hence the destructor has to replace it before aperti
    // goes away.
    TMisc::ImpostaApritore([this](const QUrl &url) { aperti.append(url); });
    CreaFinestre();
}

Ambiente::~Ambiente() {
    DistruggiFinestre();
    TMisc::ImpostaApritore({});
    DialogoFile::Registra(false);
    Messaggi::Registra(false);
}

QString Ambiente::cartella() const { return Programma::Cartella().percorso(); }
QString Ambiente::file(const char *nome) const { return Programma::Cartella().file(nome); }

void Ambiente::scriviFile(const char *nome, const QByteArray &dati) const {
    QFile f(file(nome));
    if (f.open(QIODevice::WriteOnly))
        f.write(dati);
}

QByteArray Ambiente::leggiFile(const char *nome) const {
    QFile f(file(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {

// The modal window the next call opens: not one that was already open, nor the progress
// window of work done beside the windows (which may come first).
void attendiModale(QPointer<QWidget> prima, std::function<void(QWidget *)> azione, int tentativi) {
    // The first look comes as soon as the event loop turns, the later ones 10 ms apart. After
    // about five seconds the wait ends quietly and the action never runs.
    QTimer::singleShot(tentativi == 0 ? 0 : 10, [prima, azione, tentativi] {
        QWidget *modale = QApplication::activeModalWidget();
        const bool nuova = modale && modale != prima && !qobject_cast<QProgressDialog *>(modale);
        if (!nuova) {
            if (tentativi < 500)
                attendiModale(prima, azione, tentativi + 1);
            return;
        }
        azione(modale);
        if (QApplication::activeModalWidget() == modale)
            if (auto *dialogo = qobject_cast<QDialog *>(modale))
                dialogo->done(0);
    });
}

} // namespace

void QuandoModale(std::function<void(QWidget *)> azione) {
    // Call this before the call that opens the window: the window open now is noted here, so that
    // it isn't mistaken for the new one.
    attendiModale(QApplication::activeModalWidget(), std::move(azione), 0);
}

QString LettoDaUnoScreenReader(QWidget *controllo) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(controllo);
    return a ? a->text(QAccessible::Name) + u'|' + a->text(QAccessible::Description) : QString();
}

QWidget *FinestraDiAvanzamento() {
    for (int volta = 0; volta < 500; ++volta) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                return w;
        // qWait keeps events running, so the work can go on and its window can appear between two
        // looks.
        QTest::qWait(10);
    }
    return nullptr;
}

void ClicVero(QWidget *controllo) {
    QWidget *finestra = controllo->window();
    QTest::mouseClick(finestra->windowHandle(), Qt::LeftButton, {},
                      controllo->mapTo(finestra, controllo->rect().center()));
}

void TastoVero(QWidget *finestra, Qt::Key tasto) { QTest::keyClick(finestra->windowHandle(), tasto); }

bool IlProgrammaTermina(std::function<void()> azione) {
    bool scaduto = false;
    QTimer guardia;
    guardia.setSingleShot(true);
    QObject::connect(&guardia, &QTimer::timeout, [&scaduto] {
        scaduto = true;
        QCoreApplication::quit();
    });
    guardia.start(5000);
    // Queued rather than called directly, because a quit requested before exec() has started would
    // have no effect.
    QTimer::singleShot(0, azione);
    qApp->exec();
    return !scaduto;
}

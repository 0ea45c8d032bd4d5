#include "Ambiente.h"

#include "DialogoFile.h"
#include "Messaggi.h"
#include "OpenURL.h"
#include "Programma.h"
#include "Registro.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QAccessible>
#include <QTimer>

Ambiente::Ambiente() : m_cartella(std::make_unique<QTemporaryDir>()) {
    qApp->setQuitOnLastWindowClosed(false);
    Programma::ImpostaCartella(CartellaProgramma(m_cartella->path()));
    Messaggi::Registra(true);
    DialogoFile::Registra(true);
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

void QuandoModale(std::function<void(QWidget *)> azione) {
    QTimer::singleShot(0, [azione] {
        QWidget *modale = QApplication::activeModalWidget();
        if (!modale)
            return;
        azione(modale);
        if (QApplication::activeModalWidget() == modale)
            if (auto *dialogo = qobject_cast<QDialog *>(modale))
                dialogo->done(0);
    });
}

QString LettoDaUnoScreenReader(QWidget *controllo) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(controllo);
    return a ? a->text(QAccessible::Name) + u'|' + a->text(QAccessible::Description) : QString();
}

bool IlProgrammaTermina(std::function<void()> azione) {
    bool scaduto = false;
    QTimer guardia;
    guardia.setSingleShot(true);
    QObject::connect(&guardia, &QTimer::timeout, [&scaduto] {
        scaduto = true;
        QCoreApplication::quit();
    });
    guardia.start(5000);
    QTimer::singleShot(0, azione);
    qApp->exec();
    return !scaduto;
}

// Which folder an archive lives in, and how a new one is given its first files.
#include "CartellaArchivio.h"
#include "SenzaPrivilegi.h"

#include <QtTest>

// Checks CartellaArchivio against real folders on disk: which folder is chosen for an archive,
// where the templates are found, and which first files Prepara adds. QtTest runs init before every
// test and every data row, so each starts in a new temporary root whose modelli folder holds four
// templates. A test lays out files and permissions below that root, makes the call, then compares
// paths or file contents. Tests about write access set the permissions first, call
// SenzaPrivilegi::apriCartella, and make the call while a SenzaPrivilegi guard is alive.
class TestCartella : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void scelta_data();
    void scelta();
    void modelli();
    void primiFileSoloDoveMancano_data();
    void primiFileSoloDoveMancano();
    void cartellaNonScrivibile();
    void archivioSoloDaLeggere();

private:
    QString percorso(const QString &nome) const { return m_radice->filePath(nome); }
    void scrivi(const QString &file, const QByteArray &dati);
    QByteArray leggi(const QString &file) const;
    // Replaced by init; destroying the old QTemporaryDir also deletes its folder, so no row sees
    // the files of the row before.
    std::unique_ptr<QTemporaryDir> m_radice;
};

void TestCartella::init() {
    m_radice = std::make_unique<QTemporaryDir>();
    QDir(m_radice->path()).mkpath(QStringLiteral("modelli"));
    // The content names its own file, as in "modello Logo.bmp", so a copy can be told from a
    // user's file and from another template.
    for (const char *nome : {"Archivio.ini", "unins000.dll", "Logo.bmp", "Guida.pdf"})
        scrivi(percorso(QStringLiteral("modelli/") + QLatin1String(nome)), QByteArray("modello ") + nome);
}

void TestCartella::scrivi(const QString &file, const QByteArray &dati) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

// The marker "<mancante>" keeps a file that cannot be opened distinct from an empty one, which
// reads as an empty array.
QByteArray TestCartella::leggi(const QString &file) const {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<mancante>");
}

void TestCartella::scelta_data() {
    QTest::addColumn<QString>("argomento");
    QTest::addColumn<bool>("installazionePortatile");
    QTest::addColumn<bool>("programmaScrivibile");
    QTest::addColumn<QString>("attesa");
    // Both flags are true, so the portable folder would do as well: the folder given as argument
    // must win over it.
    QTest::newRow("cartella indicata") << "altrove" << true << true << "altrove";
    QTest::newRow("cartella portatile") << "" << true << true << "programma";
    QTest::newRow("programma in sola lettura: la casa") << "" << true << false << "casa/Varnelio";
    QTest::newRow("programma installato: la casa") << "" << false << true << "casa/Varnelio";
}

void TestCartella::scelta() {
    QFETCH(QString, argomento);
    QFETCH(bool, installazionePortatile);
    QFETCH(bool, programmaScrivibile);
    QFETCH(QString, attesa);
    QDir(m_radice->path()).mkpath(QStringLiteral("programma"));
    // Written before the permissions below are set, since a read-only folder could refuse the new
    // file.
    if (installazionePortatile)
        scrivi(percorso(QStringLiteral("programma/unins000.dll")), "store");
    QFile::setPermissions(percorso(QStringLiteral("programma")),
                          programmaScrivibile
                              ? QFile::Permissions(0x7777) // nobody may write there too
                              : QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    SenzaPrivilegi::apriCartella(m_radice->path());
    QString scelta;
    {
        SenzaPrivilegi guardia;
        // An empty argomento becomes a null QString instead of going through percorso, which would
        // turn it into the path of the root. The folder casa is not created, so the choice cannot
        // depend on its existing.
        scelta = CartellaArchivio::Scegli(argomento.isEmpty() ? QString() : percorso(argomento),
                                          percorso(QStringLiteral("programma")), percorso(QStringLiteral("casa")));
    }
    QCOMPARE(scelta, percorso(attesa));
}

void TestCartella::modelli() {
    // Beside an installed executable, <prefix>/share/varnelio; in a portable folder, itself.
    QDir(m_radice->path()).mkpath(QStringLiteral("usr/bin"));
    // The share folder does not exist yet, so the answer is the folder itself; the same call must
    // answer differently once it is made below.
    QCOMPARE(CartellaArchivio::Modelli(percorso(QStringLiteral("usr/bin"))), percorso(QStringLiteral("usr/bin")));
    QDir(m_radice->path()).mkpath(QStringLiteral("usr/share/varnelio"));
    QCOMPARE(CartellaArchivio::Modelli(percorso(QStringLiteral("usr/bin"))),
             percorso(QStringLiteral("usr/share/varnelio")));
}

void TestCartella::primiFileSoloDoveMancano_data() {
    QTest::addColumn<QStringList>("presenti"); // files the folder already has ("" for the folder only)
    QTest::addColumn<QStringList>("copiati");
    const QStringList tutti = {"Archivio.ini", "unins000.dll", "Logo.bmp", "Guida.pdf"};
    // The marker "<nessuna>" means that the folder is not created at all, while an empty list
    // creates it with nothing inside.
    QTest::newRow("cartella mancante") << QStringList{"<nessuna>"} << tutti;
    QTest::newRow("cartella vuota") << QStringList{} << tutti;
    QTest::newRow("una cartella con un file dell'utente") << QStringList{"appunti.txt"} << tutti;
    QTest::newRow("cartella con alcuni primi file")
        << QStringList{"Archivio.ini", "Logo.bmp"} << QStringList{"unins000.dll", "Guida.pdf"};
    // Database.pro makes the difference from the row above: Archivio.ini and Logo.bmp are absent
    // here too, but must stay absent.
    QTest::newRow("un archivio: solo la guida")
        << QStringList{"Database.pro", "unins000.dll"} << QStringList{"Guida.pdf"};
    QTest::newRow("niente sostituito") << tutti << QStringList{};
}

void TestCartella::primiFileSoloDoveMancano() {
    QFETCH(QStringList, presenti);
    QFETCH(QStringList, copiati);
    // Two levels deep, so that in the row without a folder Prepara has to create the parent too.
    const QString cartella = percorso(QStringLiteral("archivio/annidata"));
    if (presenti != QStringList{QStringLiteral("<nessuna>")}) {
        QDir().mkpath(cartella);
        for (const QString &nome : presenti)
            scrivi(cartella + u'/' + nome, "dell'utente");
    }
    QString errore;
    QVERIFY(CartellaArchivio::Prepara(cartella, percorso(QStringLiteral("modelli")), &errore));
    // Every template name has one of three outcomes. In the row of the archive, Guida.pdf reads
    // "modello Guida.pdf", unins000.dll still reads "dell'utente", and the other two give
    // "<mancante>".
    for (const char *n : {"Archivio.ini", "unins000.dll", "Logo.bmp", "Guida.pdf"}) {
        const QString nome = QLatin1String(n);
        const QByteArray contenuto = leggi(cartella + u'/' + nome);
        if (copiati.contains(nome))
            QCOMPARE(contenuto, "modello " + nome.toLatin1());
        else
            QCOMPARE(contenuto, presenti.contains(nome) ? QByteArray("dell'utente") : QByteArray("<mancante>"));
    }
}

void TestCartella::cartellaNonScrivibile() {
    // Refused without side effects: nothing created, nothing copied.
    QDir(m_radice->path()).mkpath(QStringLiteral("bloccata"));
    QFile::setPermissions(percorso(QStringLiteral("bloccata")),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    SenzaPrivilegi::apriCartella(m_radice->path());
    QString errore;
    {
        SenzaPrivilegi guardia;
        QVERIFY(!CartellaArchivio::Prepara(percorso(QStringLiteral("bloccata")), percorso(QStringLiteral("modelli")),
                                           &errore));
        // Here the target does not exist and its parent cannot be written to, so the refusal comes
        // from a folder that cannot be made.
        QVERIFY(!CartellaArchivio::Prepara(percorso(QStringLiteral("bloccata/nuova")),
                                           percorso(QStringLiteral("modelli")), &errore));
    }
    QVERIFY(!errore.isEmpty());
    QVERIFY(QDir(percorso(QStringLiteral("bloccata"))).isEmpty());
}

void TestCartella::archivioSoloDaLeggere() {
    // An archive on read-only media is opened as it is; a read-only folder that holds no
    // archive is still refused.
    const QString cd = percorso(QStringLiteral("cd"));
    QDir().mkpath(cd);
    // This one file is enough for the folder to count as an archive; it has to be there before
    // write access is taken away.
    scrivi(cd + QStringLiteral("/unins000.dll"), "archivio");
    QFile::setPermissions(cd, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    SenzaPrivilegi::apriCartella(m_radice->path());
    bool solaLettura = false;
    {
        SenzaPrivilegi guardia;
        QVERIFY(CartellaArchivio::Prepara(cd, percorso(QStringLiteral("modelli")), nullptr, &solaLettura));
        QVERIFY(solaLettura);
        QVERIFY(CartellaArchivio::SolaLettura(cd));
    }
    // Guida.pdf, which a writable archive would be given, must not appear here.
    QCOMPARE(QDir(cd).entryList(QDir::Files), QStringList{QStringLiteral("unins000.dll")});
}

// No test needs a window, so a QCoreApplication is enough and no display is required. The moc file
// is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCartella)
#include "tst_cartella.moc"

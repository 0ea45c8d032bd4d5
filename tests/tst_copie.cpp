// Backup copies: a copy holds the archive byte for byte and is checked whole; a damaged
// or foreign copy is refused before anything changes; a full disk or a kill leaves the
// archive whole; the keeping rule keeps the right copies and touches nothing else.
#include "Copie.h"
#include "DiscoPieno.h"
#include "DueProcessi.h"
#include "PresenzaArchivio.h"
#include "Scheda.h"

#include <QProcess>
#include <QtTest>

#include <dirent.h>
#include <map>
#include <random>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

using Copie::Errore;
using Istantanea = std::map<QByteArray, QByteArray>;

namespace {

const QDateTime Adesso(QDate(2026, 12, 15), QTime(18, 30));

// Every file under a folder, by its raw name, with its bytes.
void leggiAlbero(const QByteArray &radice, const QByteArray &relativa, Istantanea &file) {
    DIR *d = ::opendir((radice + '/' + relativa).constData());
    if (!d)
        return;
    while (dirent *e = ::readdir(d)) {
        const QByteArray nome(e->d_name);
        if (nome == "." || nome == "..")
            continue;
        const QByteArray percorso = radice + '/' + relativa + nome;
        struct stat st {};
        ::lstat(percorso.constData(), &st);
        if (S_ISDIR(st.st_mode)) {
            file[relativa + nome + '/'] = QByteArray();
            leggiAlbero(radice, relativa + nome + '/', file);
        } else {
            QFile f(QFile::decodeName(percorso));
            f.open(QIODevice::ReadOnly);
            file[relativa + nome] = f.readAll();
        }
    }
    ::closedir(d);
}

Istantanea istantanea(const QString &cartella) {
    Istantanea file;
    leggiAlbero(QFile::encodeName(cartella), QByteArray(), file);
    return file;
}

void scrivi(const QString &cartella, const QByteArray &nome, const QByteArray &dati) {
    QFile f(QFile::decodeName(QFile::encodeName(cartella) + '/' + nome));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(dati), dati.size());
}

QByteArray schede(int quante, const QString &prefisso) {
    QByteArray dati;
    for (int i = 0; i < quante; ++i) {
        TScheda s{};
        CampoDaTesto(s, Campo::Campo01, prefisso + QString::number(i));
        CampoDaTesto(s, Campo::Data, QStringLiteral("01/02/2020"));
        dati.append(reinterpret_cast<const char *>(&s), sizeof s);
    }
    return dati;
}

// An archive with cards, odd attachment names, a picture, a history and a password store.
void creaArchivio(const QString &cartella, const QString &prefisso, int quante) {
    QDir().mkpath(cartella + QStringLiteral("/Documenti_Allegati"));
    scrivi(cartella, "Database.pro", schede(quante, prefisso));
    scrivi(cartella, "Archivio.ini", "[Database]\r\nNome Archivio=" + prefisso.toUtf8() + "\r\n");
    scrivi(cartella, "unins000.dll", "$argon2id$v=19$" + prefisso.toUtf8());
    scrivi(cartella, "Logo.bmp", QByteArray("BM") + QByteArray(5000, char(0x7F)));
    scrivi(cartella, "Storico.pro", QByteArray(100, 'S'));
    for (const QByteArray &nome : {QByteArray("Documenti_Allegati/foto città.jpg"),
                                   QByteArray("Documenti_Allegati/a capo\nnel nome.txt"),
                                   QByteArray("Documenti_Allegati/\xff\xfe non UTF-8.bin"),
                                   QByteArray("Documenti_Allegati/ spazi  .pdf")})
        scrivi(cartella, nome, prefisso.toUtf8() + nome.repeated(50));
}

const QByteArray IdentitaA(16, 'A'), IdentitaB(16, 'B');

Copie::Esito crea(const QString &archivio, const QString &copie, Copie::Motivo motivo = Copie::Motivo::AMano,
                  const QDateTime &quando = Adesso, const QByteArray &identita = IdentitaA) {
    Copie::Richiesta r;
    r.archivio = archivio;
    r.cartellaCopie = copie;
    r.nomeArchivio = QStringLiteral("Rubrica");
    r.identita = identita;
    r.motivo = motivo;
    r.adesso = quando;
    return Copie::Crea(r);
}

// A file system of a USB stick, mounted in a folder of the test's as a desktop mounts it:
// FAT by the kernel, exFAT and NTFS through FUSE; unmounted when it goes.
class Chiavetta {
public:
    Chiavetta(const QString &tipo, const QString &cartella) : m_punto(cartella + QStringLiteral("/punto")) {
        const QString immagine = cartella + QStringLiteral("/chiavetta.img");
        QDir().mkpath(m_punto);
        if (!esegui(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("64M"), immagine}))
            return;
        if (tipo == u"vfat")
            m_pronta = esegui(QStringLiteral("mkfs.vfat"), {immagine})
                       && (m_kernel = esegui(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), immagine,
                                                                        m_punto}));
        else if (tipo == u"ntfs")
            m_pronta = esegui(QStringLiteral("mkfs.ntfs"), {QStringLiteral("-F"), QStringLiteral("-Q"), immagine})
                       && esegui(QStringLiteral("ntfs-3g"), {immagine, m_punto});
        else if (esegui(QStringLiteral("mkfs.exfat"), {immagine})
                 && esegui(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), immagine}, &m_loop))
            m_pronta = esegui(QStringLiteral("mount.exfat-fuse"), {m_loop, m_punto});
    }
    ~Chiavetta() {
        esegui(m_kernel ? QStringLiteral("umount") : QStringLiteral("fusermount"),
               m_kernel ? QStringList{m_punto} : QStringList{QStringLiteral("-u"), m_punto});
        if (!m_loop.isEmpty())
            esegui(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loop});
    }
    bool pronta() const { return m_pronta; }
    QString punto() const { return m_punto; }

private:
    static bool esegui(const QString &programma, const QStringList &argomenti, QString *uscita = nullptr) {
        QProcess p;
        p.start(programma, argomenti);
        const bool fatto = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (uscita)
            *uscita = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        return fatto;
    }
    QString m_punto, m_loop;
    bool m_pronta = false, m_kernel = false;
};

// Rewrites a copy through libzip: what "cambia" does to each entry's name and bytes.
void riscrivi(const QString &copia, const std::function<void(zip_t *)> &cambia) {
    int codice = 0;
    zip_t *z = zip_open(QFile::encodeName(copia).constData(), 0, &codice);
    QVERIFY(z);
    cambia(z);
    QCOMPARE(zip_close(z), 0);
}

void aggiungi(zip_t *z, const char *nome, const QByteArray &dati) {
    auto *copia = static_cast<char *>(malloc(size_t(dati.size())));
    memcpy(copia, dati.constData(), size_t(dati.size()));
    zip_source_t *s = zip_source_buffer(z, copia, zip_uint64_t(dati.size()), 1);
    zip_file_add(z, nome, s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW);
}

QByteArray leggiVoce(zip_t *z, const char *nome) {
    zip_stat_t st;
    zip_stat(z, nome, 0, &st);
    QByteArray dati(qsizetype(st.size), '\0');
    zip_file_t *f = zip_fopen(z, nome, 0);
    zip_fread(f, dati.data(), st.size);
    zip_fclose(f);
    return dati;
}

} // namespace

class TestCopie : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void copiaERipristinoUgualiAlByte();
    void fileGrandiInteri();
    void fileOltreQuattroGiB();
    void copiaRovinataRifiutata_data();
    void copiaRovinataRifiutata();
    void discoPieno();
    void ripristinoUccisoATempiDiversi();
    void altraCopiaDelProgramma();
    void altroProgrammaDuranteIlRipristino();
    void regolaDiConservazione();
    void copiaDiNienteRifiutata_data();
    void copiaDiNienteRifiutata();
    void copieDentroLArchivioRifiutate();
    void dueCopieNelloStessoMinuto();
    void ripristinoAltroveSoloInCartelleVuote();
    void allegatiCollegatiDetti();
    void chiavetteDiAltriSistemi_data();
    void chiavetteDiAltriSistemi();

private:
    QString archivio() const { return m_dir->filePath(QStringLiteral("Varnelio")); }
    QString copie() const { return m_dir->filePath(QStringLiteral("Copie")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCopie::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    creaArchivio(archivio(), QStringLiteral("Prima"), 40);
}

void TestCopie::copiaERipristinoUgualiAlByte() {
    // Copy, change everything, restore: the folder is as it was, byte for byte, also its
    // odd names; another folder made from the copy is the same again.
    const Istantanea prima = istantanea(archivio());
    const Copie::Esito copia = crea(archivio(), copie());
    QVERIFY2(copia.riuscito(), qPrintable(QString::number(int(copia.errore)) + copia.dettaglio));
    QCOMPARE(QFileInfo(copia.percorso).fileName(), QStringLiteral("Varnelio 2026-12-15 18.30.zip"));
    QCOMPARE(crea(archivio(), copie()).percorso, copie() + QStringLiteral("/Varnelio 2026-12-15 18.30 (2).zip"));
    const auto elenco = Copie::Elenca(copie());
    QCOMPARE(elenco.size(), std::size_t(2));
    QCOMPARE(elenco[0].manifesto.schede, 40);
    QCOMPARE(elenco[0].manifesto.archivio, QStringLiteral("Rubrica"));
    QCOMPARE(elenco[0].manifesto.file.size(), std::size_t(9));
    QCOMPARE(elenco[0].manifesto.impronta, Copie::Impronta(archivio()));

    QDir(archivio() + QStringLiteral("/Documenti_Allegati")).removeRecursively();
    creaArchivio(archivio(), QStringLiteral("Dopo"), 3);
    scrivi(archivio(), "Documenti_Allegati/solo dopo.txt", "x");
    QFile::remove(archivio() + QStringLiteral("/Storico.pro"));
    QVERIFY(Copie::Impronta(archivio()) != elenco[0].manifesto.impronta);
    bool chiamata = false;
    const Copie::Esito ripristino = Copie::Ripristina(copia.percorso, archivio(), {}, [&] {
        chiamata = true;
        return Copie::Esito{};
    });
    QVERIFY2(ripristino.riuscito(), qPrintable(ripristino.dettaglio));
    QVERIFY(chiamata);
    QCOMPARE(istantanea(archivio()), prima);

    const QString altrove = m_dir->filePath(QStringLiteral("Nuovo computer"));
    QVERIFY(Copie::RipristinaAltrove(copia.percorso, altrove).riuscito());
    QCOMPARE(istantanea(altrove), prima);
    QCOMPARE(Copie::RipristinaAltrove(copia.percorso, altrove).errore, Errore::CartellaOccupata);
}

void TestCopie::fileGrandiInteri() {
    // Large files are deflated in blocks on every core: a card file of several blocks,
    // an attachment that does not shrink and one that shrinks to nearly nothing come back
    // whole, and the copy is an ordinary ZIP that another program reads without a fault.
    creaArchivio(archivio(), QStringLiteral("Grande"), 2500);
    QByteArray casuale(6 << 20, Qt::Uninitialized);
    std::mt19937 caso(42);
    for (char &c : casuale)
        c = char(caso());
    scrivi(archivio(), "Documenti_Allegati/foto.jpg.bin", casuale);
    scrivi(archivio(), "Documenti_Allegati/vuoto.bin", QByteArray((9 << 20) + 17, '\0'));
    const Istantanea prima = istantanea(archivio());
    const Copie::Esito copia = crea(archivio(), copie());
    QVERIFY2(copia.riuscito(), qPrintable(copia.dettaglio));
    QVERIFY(Copie::Verifica(copia.percorso).riuscito());
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), copia.percorso});
    QVERIFY(unzip.waitForFinished(60000));
    QVERIFY2(unzip.exitCode() == 0, unzip.readAllStandardOutput().constData());
    const QString altrove = m_dir->filePath(QStringLiteral("Altrove"));
    QVERIFY(Copie::RipristinaAltrove(copia.percorso, altrove).riuscito());
    QCOMPARE(istantanea(altrove), prima);
}

void TestCopie::fileOltreQuattroGiB() {
    // A file past 4 GiB (a card file of a million cards is 4.4 GB): counts that need more
    // than 32 bits. A sparse file costs no disk; the copy of its zeros is small.
    const QString grande = archivio() + QStringLiteral("/Documenti_Allegati/grande.img");
    {
        QFile f(grande);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize((qint64(4) << 30) + (3 << 20) + 7));
    }
    const Copie::Esito copia = crea(archivio(), copie());
    QVERIFY2(copia.riuscito(), qPrintable(copia.dettaglio));
    QVERIFY(Copie::Verifica(copia.percorso).riuscito());
}

void TestCopie::copiaRovinataRifiutata_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<int>("errore");
    QTest::newRow("un byte cambiato") << 0 << int(Errore::Danneggiata);
    QTest::newRow("un file mancante") << 1 << int(Errore::Danneggiata);
    QTest::newRow("un file fuori dal manifesto") << 2 << int(Errore::Danneggiata);
    QTest::newRow("un nome con ../") << 3 << int(Errore::NomeNonAmmesso);
    QTest::newRow("un percorso assoluto") << 4 << int(Errore::NomeNonAmmesso);
    QTest::newRow("una dimensione enorme") << 5 << int(Errore::Danneggiata);
    QTest::newRow("uno ZIP di un altro programma") << 6 << int(Errore::NonUnaCopia);
    QTest::newRow("non uno ZIP") << 7 << int(Errore::NonUnaCopia);
    QTest::newRow("tagliata a metà") << 8 << int(Errore::Danneggiata);
    QTest::newRow("un'intrusione col manifesto") << 9 << int(Errore::NomeNonAmmesso);
    QTest::newRow("schede promesse ma senza file delle schede") << 10 << int(Errore::Danneggiata);
    QTest::newRow("dati compressi rovinati sul disco") << 11 << int(Errore::Danneggiata);
}

void TestCopie::copiaRovinataRifiutata() {
    // Each damage is found before anything changes, with its reason, and nothing of the
    // copy is left in the archive folder.
    QFETCH(int, caso);
    QFETCH(int, errore);
    const QString copia = crea(archivio(), copie()).percorso;
    QVERIFY(!copia.isEmpty());
    const auto manifesto = [&](zip_t *z, const std::function<void(QByteArray &)> &cambia) {
        QByteArray json = leggiVoce(z, Copie::NomeManifesto);
        cambia(json);
        aggiungi(z, Copie::NomeManifesto, json);
    };
    switch (caso) {
    case 0:
        riscrivi(copia, [](zip_t *z) {
            QByteArray dati = leggiVoce(z, "Documenti_Allegati/ spazi  .pdf");
            dati[7] = char(dati[7] ^ 1);
            aggiungi(z, "Documenti_Allegati/ spazi  .pdf", dati);
        });
        break;
    case 1:
        riscrivi(copia, [](zip_t *z) { zip_delete(z, zip_uint64_t(zip_name_locate(z, "Logo.bmp", 0))); });
        break;
    case 2:
        riscrivi(copia, [](zip_t *z) { aggiungi(z, "Documenti_Allegati/in più.txt", "x"); });
        break;
    case 3:
    case 4:
        riscrivi(copia, [&](zip_t *z) {
            const char *nome = caso == 3 ? "Documenti_Allegati/../../fuori.txt" : "/tmp/fuori.txt";
            aggiungi(z, nome, "x");
        });
        break;
    case 5:
        riscrivi(copia, [&](zip_t *z) {
            manifesto(z, [](QByteArray &j) { j.replace("\"byte\": 5002", "\"byte\": 9000000000000"); });
        });
        break;
    case 6:
        riscrivi(copia, [](zip_t *z) { zip_delete(z, zip_uint64_t(zip_name_locate(z, Copie::NomeManifesto, 0))); });
        break;
    case 7:
        scrivi(copie(), QFileInfo(copia).fileName().toUtf8(), "Caro diario, oggi...");
        break;
    case 8: {
        QFile f(copia);
        QVERIFY(f.resize(f.size() / 2));
        break;
    }
    case 11: {
        // The card file's deflated bytes, as the disk holds them, damaged midway.
        zip_stat_t st;
        int codice = 0;
        zip_t *z = zip_open(QFile::encodeName(copia).constData(), ZIP_RDONLY, &codice);
        QVERIFY(z && zip_stat(z, "Database.pro", 0, &st) == 0 && st.comp_method == ZIP_CM_DEFLATE);
        zip_discard(z);
        QFile f(copia);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray tutto = f.readAll();
        const qsizetype nome = tutto.indexOf("Database.pro"); // the local header comes first
        const auto breve = [&](qsizetype i) { return qsizetype(uchar(tutto[i])) | qsizetype(uchar(tutto[i + 1])) << 8; };
        const qsizetype locale = tutto.lastIndexOf(QByteArray("PK\x03\x04", 4), nome);
        const qsizetype dati = locale + 30 + breve(locale + 26) + breve(locale + 28);
        const qsizetype dove = dati + qsizetype(st.comp_size) / 2;
        for (qsizetype i = dove; i < dove + 8; ++i) // one bit alone may name equal bytes elsewhere
            tutto[i] = char(~tutto[i]);
        QVERIFY(f.seek(0) && f.write(tutto) == tutto.size());
        break;
    }
    case 10:
        riscrivi(copia, [&](zip_t *z) {
            zip_delete(z, zip_uint64_t(zip_name_locate(z, "Database.pro", 0)));
            manifesto(z, [](QByteArray &j) {
                const qsizetype inizio = j.lastIndexOf('{', j.indexOf("\"Database.pro\""));
                j.remove(inizio, j.indexOf('}', inizio) - inizio + 2);
            });
        });
        break;
    case 9:
        riscrivi(copia, [&](zip_t *z) {
            aggiungi(z, "../fuori.txt", "x");
            manifesto(z, [](QByteArray &j) {
                j.replace("\"file\": [", "\"file\": [{\"nome\": \"../fuori.txt\", \"byte\": 1, \"sha256\": "
                                         "\"2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881\"},");
            });
        });
        break;
    }
    const Istantanea prima = istantanea(archivio());
    const Copie::Esito esito = Copie::Ripristina(copia, archivio());
    QCOMPARE(int(esito.errore), errore);
    QCOMPARE(istantanea(archivio()), prima);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("fuori.txt"))));
    QCOMPARE(int(Copie::Verifica(copia).errore), errore);
}

void TestCopie::discoPieno() {
    // The copy: nothing left in the copies folder, and the reason. The restore: the
    // archive as it was, and nothing of the copy left beside it.
    const QString buona = crea(archivio(), m_dir->path()).percorso;
    QVERIFY(!buona.isEmpty());
    Copie::Esito esito;
    {
        DiscoPieno disco(2000);
        esito = crea(archivio(), copie());
    }
    QCOMPARE(esito.errore, Errore::DiscoPieno);
    QCOMPARE(QDir(copie()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // What a copy killed halfway left goes with the next copy, once it is an hour old.
    scrivi(copie(), ".Varnelio 2026-12-15 17.00.zip.parziale.a1b2c3", "mezza");
    scrivi(copie(), ".Varnelio 2026-12-15 18.29.zip.parziale", "in corso");
    QFile vecchio(copie() + QStringLiteral("/.Varnelio 2026-12-15 17.00.zip.parziale.a1b2c3"));
    QVERIFY(vecchio.open(QIODevice::ReadWrite));
    QVERIFY(vecchio.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
    vecchio.close();
    QVERIFY(crea(archivio(), copie()).riuscito());
    QCOMPARE(QDir(copie()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("parziale")),
             QStringList{QStringLiteral(".Varnelio 2026-12-15 18.29.zip.parziale")});
    for (const QString &f : QDir(copie()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(copie() + u'/' + f);

    scrivi(archivio(), "Database.pro", schede(5, QStringLiteral("Oggi")));
    const Istantanea prima = istantanea(archivio());
    {
        DiscoPieno disco(20000);
        esito = Copie::Ripristina(buona, archivio());
    }
    QCOMPARE(esito.errore, Errore::DiscoPieno);
    QCOMPARE(istantanea(archivio()), prima);
}

void TestCopie::ripristinoUccisoATempiDiversi() {
    // Killed at any moment of a restore, the archive is, once opened again, either all as
    // it was or all as the copy has it.
    scrivi(archivio(), "Documenti_Allegati/grande.bin", QByteArray(8 << 20, 'g'));
    const Istantanea copiato = istantanea(archivio());
    const Copie::Esito fatta = crea(archivio(), copie());
    QVERIFY2(fatta.riuscito(), qPrintable(QString::number(int(fatta.errore)) + fatta.dettaglio));
    const QString copia = fatta.percorso;
    QFile::remove(archivio() + QStringLiteral("/Documenti_Allegati/grande.bin"));
    scrivi(archivio(), "Database.pro", schede(7, QStringLiteral("Oggi")));
    const Istantanea attuale = istantanea(archivio());
    QElapsedTimer misura;
    misura.start();
    QVERIFY(Copie::Ripristina(copia, archivio()).riuscito());
    const qint64 durata = std::max<qint64>(misura.nsecsElapsed() / 1000, 1000);
    int vecchi = 0, nuovi = 0;
    for (int prova = 0; prova < 24; ++prova) {
        creaArchivio(archivio(), QStringLiteral("Prima"), 40); // back to the state before
        QFile::remove(archivio() + QStringLiteral("/Documenti_Allegati/grande.bin"));
        scrivi(archivio(), "Database.pro", schede(7, QStringLiteral("Oggi")));
        QCOMPARE(istantanea(archivio()), attuale);
        const pid_t figlio = ::fork();
        if (figlio == 0)
            ::_exit(Copie::Ripristina(copia, archivio()).riuscito() ? 0 : 1);
        ::usleep(useconds_t(durata * prova / 8));
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        Copie::RiparaRipristino(archivio());
        const Istantanea dopo = istantanea(archivio());
        QVERIFY(dopo == attuale || dopo == copiato);
        (dopo == attuale ? vecchi : nuovi)++;
    }
    qInfo("24 restores killed: %d left as they were, %d restored", vecchi, nuovi);
}

void TestCopie::altraCopiaDelProgramma() {
    // A restore needs the archive alone: refused while another running copy has it open.
    const QString copia = crea(archivio(), copie()).percorso;
    int via[2];
    QCOMPARE(::pipe(via), 0);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        PresenzaArchivio::Annuncia(archivio());
        if (::write(via[1], "x", 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char c;
    QCOMPARE(::read(via[0], &c, 1), 1);
    PresenzaArchivio::Annuncia(archivio()); // our own announcement is no obstacle
    QCOMPARE(Copie::Ripristina(copia, archivio()).errore, Errore::ArchivioInUso);
    ::kill(figlio, SIGKILL);
    ::waitpid(figlio, nullptr, 0);
    QVERIFY(Copie::Ripristina(copia, archivio()).riuscito());
}

void TestCopie::altroProgrammaDuranteIlRipristino() {
    // A program opened on the archive while the restore reads the copy: asked again under
    // the locks just before the switch, the restore stops with nothing changed.
    const QString copia = crea(archivio(), copie()).percorso;
    scrivi(archivio(), "Database.pro", schede(5, QStringLiteral("Oggi")));
    const Istantanea prima = istantanea(archivio());
    int via[2];
    QCOMPARE(::pipe(via), 0);
    pid_t figlio = -1;
    const Copie::Esito esito = Copie::Ripristina(copia, archivio(), {}, [&] {
        figlio = ::fork();
        if (figlio == 0) {
            PresenzaArchivio::Annuncia(archivio());
            if (::write(via[1], "x", 1) != 1)
                ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        char c;
        if (::read(via[0], &c, 1) != 1)
            return Copie::Esito{Errore::Scrittura, {}, {}, {}, {}};
        return Copie::Esito{};
    });
    ::kill(figlio, SIGKILL);
    ::waitpid(figlio, nullptr, 0);
    QCOMPARE(esito.errore, Errore::ArchivioInUso);
    QCOMPARE(istantanea(archivio()), prima);
}

void TestCopie::regolaDiConservazione() {
    // Two archives copied every day for more than a year into one copies folder, each kept
    // by the rule each day: at the end each has its last 7 days, one a week for 4 weeks,
    // one a month for 12 months — neither loses a copy to the other's rule. Copies made by
    // hand, copies made before archives had an identity and files that are not copies stay.
    QDir().mkpath(copie());
    const QString altro = m_dir->filePath(QStringLiteral("Altro"));
    for (const QString &cartella : {archivio(), altro}) {
        creaArchivio(cartella, QStringLiteral("Piccolo"), 1);
        QDir(cartella + QStringLiteral("/Documenti_Allegati")).removeRecursively();
    }
    const QString aMano = crea(archivio(), copie(), Copie::Motivo::AMano, Adesso.addDays(-400)).percorso;
    QStringList senzaIdentita;
    for (int giorni : {300, 200, 100, 30, 10})
        senzaIdentita << crea(archivio(), copie(), Copie::Motivo::AllaChiusura, Adesso.addDays(-giorni), {}).percorso;
    scrivi(copie(), "Foto delle vacanze.zip", "PK\x05\x06" + QByteArray(18, '\0'));
    scrivi(copie(), "appunti.txt", "da tenere");
    const QDateTime inizio = Adesso.addDays(-420);
    for (int giorno = 0; giorno <= 420; ++giorno) {
        const QDateTime quando = inizio.addDays(giorno);
        QVERIFY(crea(archivio(), copie(), Copie::Motivo::AllaChiusura, quando, IdentitaA).riuscito());
        Copie::Conserva(copie(), quando, IdentitaA);
        QVERIFY(crea(altro, copie(), Copie::Motivo::DallaRigaDiComando, quando.addSecs(60), IdentitaB).riuscito());
        Copie::Conserva(copie(), quando.addSecs(60), IdentitaB);
    }
    for (const QByteArray &identita : {IdentitaA, IdentitaB}) {
        std::vector<QDateTime> tenute; // newest first
        for (const auto &c : Copie::Elenca(copie()))
            if (c.manifesto.motivo != Copie::Motivo::AMano && c.manifesto.identita == identita)
                tenute.push_back(c.manifesto.creata);
        QCOMPARE(int(tenute.size()), 7 + 4 + 12);
        std::set<QDate> settimane, mesi;
        for (std::size_t i = 0; i < tenute.size(); ++i) {
            const QDate d = tenute[i].date();
            if (i < 7)
                QVERIFY(tenute[i] > Adesso.addDays(-7));
            else if (i < 11)
                settimane.insert(d.addDays(1 - d.dayOfWeek()));
            else
                mesi.insert(QDate(d.year(), d.month(), 1));
        }
        QCOMPARE(int(settimane.size()), 4);
        QCOMPARE(int(mesi.size()), 12);
        QVERIFY(tenute.back() > Adesso.addDays(-7 - 5 * 7 - 12 * 31));
    }
    for (const QString &resta : senzaIdentita + QStringList{aMano, copie() + QStringLiteral("/Foto delle vacanze.zip"),
                                                            copie() + QStringLiteral("/appunti.txt")})
        QVERIFY2(QFileInfo::exists(resta), qPrintable(resta));

    // The rule alone, on a few dates.
    const std::vector<QDateTime> create{Adesso.addDays(-1), Adesso.addDays(-8), Adesso.addDays(-9),
                                        Adesso.addDays(-500)};
    QCOMPARE(Copie::DaEliminare(create, Adesso), (std::vector<std::size_t>{3}));
    // Whose a copy is: by identity, by folder name for the copies made before.
    Copie::Manifesto m;
    m.cartella = QStringLiteral("Varnelio");
    QVERIFY(Copie::DiQuestoArchivio(m, IdentitaA, QStringLiteral("Varnelio")));
    QVERIFY(!Copie::DiQuestoArchivio(m, IdentitaA, QStringLiteral("Altro")));
    m.identita = IdentitaB;
    QVERIFY(!Copie::DiQuestoArchivio(m, IdentitaA, QStringLiteral("Varnelio")));
}

void TestCopie::copiaDiNienteRifiutata_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("errore");
    QTest::newRow("cartella vuota") << QStringLiteral("vuota") << int(Errore::NessunArchivio);
    QTest::newRow("file delle schede collegato altrove") << QStringLiteral("collegato") << int(Errore::SchedeNonValide);
    QTest::newRow("file delle schede tagliato") << QStringLiteral("tagliato") << int(Errore::SchedeNonValide);
    QTest::newRow("file delle schede che è una cartella") << QStringLiteral("cartella") << int(Errore::SchedeNonValide);
    QTest::newRow("archivio senza schede") << QStringLiteral("senza schede") << int(Errore::Nessuno);
}

void TestCopie::copiaDiNienteRifiutata() {
    // A folder without an archive (a disk not mounted), a card file that is not one of the
    // folder's regular files, or one cut mid-card: refused, nothing left in the copies
    // folder. An archive that holds no cards yet is copied, and says so.
    QFETCH(QString, caso);
    QFETCH(int, errore);
    const QString cartella = m_dir->filePath(QStringLiteral("Prova"));
    QDir().mkpath(cartella);
    if (caso == u"collegato") {
        scrivi(cartella, "Archivio.ini", "[Database]\r\n");
        QVERIFY(QFile::link(archivio() + QStringLiteral("/Database.pro"), cartella + QStringLiteral("/Database.pro")));
    } else if (caso == u"tagliato") {
        scrivi(cartella, "Database.pro", schede(3, QStringLiteral("x")).chopped(100));
    } else if (caso == u"cartella") {
        QDir().mkpath(cartella + QStringLiteral("/Database.pro"));
    } else if (caso == u"senza schede") {
        scrivi(cartella, "Archivio.ini", "[Database]\r\n");
    }
    const Copie::Esito esito = crea(cartella, copie());
    QCOMPARE(int(esito.errore), errore);
    if (esito.riuscito())
        QCOMPARE(esito.manifesto.schede, 0);
    else
        QCOMPARE(QDir(copie()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestCopie::copieDentroLArchivioRifiutate() {
    // Each copy would hold every earlier one: a copies folder in the archive folder, the
    // archive folder itself, or a link that leads into it, is refused.
    const QString dentro = archivio() + QStringLiteral("/Documenti_Allegati/Copie");
    const QString collegamento = m_dir->filePath(QStringLiteral("scorciatoia"));
    QVERIFY(QFile::link(archivio() + QStringLiteral("/Documenti_Allegati"), collegamento));
    for (const QString &cartella : {dentro, archivio(), collegamento + QStringLiteral("/nuova")}) {
        QVERIFY2(Copie::DentroLArchivio(cartella, archivio()), qPrintable(cartella));
        QCOMPARE(crea(archivio(), cartella).errore, Errore::CopieNellArchivio);
    }
    QVERIFY(!QFileInfo::exists(dentro));
    QVERIFY(!Copie::DentroLArchivio(copie(), archivio()));
    QVERIFY(!Copie::DentroLArchivio(archivio() + QStringLiteral(" - Copie"), archivio()));
}

void TestCopie::dueCopieNelloStessoMinuto() {
    // Two programs copying the same archive in the same minute: both copies are made, under
    // names of their own.
    QDir().mkpath(copie());
    for (int volta = 0; volta < 5; ++volta)
        QVERIFY(InDueProcessi([&](int) { return crea(archivio(), copie()).riuscito(); }));
    QCOMPARE(Copie::Elenca(copie()).size(), std::size_t(10));
}

void TestCopie::ripristinoAltroveSoloInCartelleVuote() {
    // A folder with any file of an archive (here only its attachments and picture) is not
    // made a new archive: those files would go without a copy.
    const QString copia = crea(archivio(), copie()).percorso;
    const QString altrove = m_dir->filePath(QStringLiteral("Mezzo archivio"));
    QDir().mkpath(altrove + QStringLiteral("/Documenti_Allegati"));
    scrivi(altrove, "Documenti_Allegati/contratto.pdf", "importante");
    scrivi(altrove, "Logo.bmp", "BM");
    const Istantanea prima = istantanea(altrove);
    QCOMPARE(Copie::RipristinaAltrove(copia, altrove).errore, Errore::CartellaOccupata);
    QCOMPARE(istantanea(altrove), prima);
    // Nor a folder with anything else: the home folder, one that holds the copies folder.
    const QString casa = m_dir->filePath(QStringLiteral("casa"));
    QDir().mkpath(casa + QStringLiteral("/Varnelio - Copie di sicurezza"));
    scrivi(casa, ".profile", "# mio");
    const Istantanea primaCasa = istantanea(casa);
    QCOMPARE(Copie::RipristinaAltrove(copia, casa).errore, Errore::CartellaOccupata);
    QCOMPARE(istantanea(casa), primaCasa);
    const QString vuota = m_dir->filePath(QStringLiteral("vuota"));
    QVERIFY(QDir().mkpath(vuota));
    QVERIFY(Copie::RipristinaAltrove(copia, vuota).riuscito());
}

void TestCopie::allegatiCollegatiDetti() {
    // An attachment that is a link to a file elsewhere is not taken into the copy, and the
    // copy says so by name.
    scrivi(m_dir->path(), "altrove.txt", "fuori dall'archivio");
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("altrove.txt")),
                        archivio() + QStringLiteral("/Documenti_Allegati/collegato.txt")));
    const Copie::Esito esito = crea(archivio(), copie());
    QVERIFY(esito.riuscito());
    QCOMPARE(esito.tralasciati, QStringList{QStringLiteral("Documenti_Allegati/collegato.txt")});
}

void TestCopie::chiavetteDiAltriSistemi_data() {
    QTest::addColumn<QString>("tipo");
    QTest::newRow("FAT (vfat)") << QStringLiteral("vfat");
    QTest::newRow("exFAT") << QStringLiteral("exfat");
    QTest::newRow("NTFS") << QStringLiteral("ntfs");
}

void TestCopie::chiavetteDiAltriSistemi() {
    // USB sticks formatted for other systems, where a rename cannot refuse to replace: two
    // copies in one minute and a restore from there.
    QFETCH(QString, tipo);
    const Chiavetta chiavetta(tipo, m_dir->path());
    if (!chiavetta.pronta())
        QSKIP(qPrintable(QStringLiteral("this machine cannot mount %1 (root is needed, and the kernel's vfat for "
                                        "FAT; /dev/fuse and Debian's exfat-fuse or ntfs-3g for the others)")
                             .arg(tipo)));
    const QString sullaChiavetta = chiavetta.punto() + QStringLiteral("/Copie");
    const Istantanea prima = istantanea(archivio());
    const Copie::Esito una = crea(archivio(), sullaChiavetta), due = crea(archivio(), sullaChiavetta);
    QVERIFY2(una.riuscito(), qPrintable(una.dettaglio));
    QVERIFY2(due.riuscito(), qPrintable(due.dettaglio));
    QVERIFY(una.percorso != due.percorso);
    scrivi(archivio(), "Database.pro", schede(5, QStringLiteral("Oggi")));
    const Copie::Esito ripristino = Copie::Ripristina(una.percorso, archivio(), {}, [&] {
        return crea(archivio(), sullaChiavetta, Copie::Motivo::PrimaDelRipristino);
    });
    QVERIFY2(ripristino.riuscito(), qPrintable(ripristino.dettaglio));
    QCOMPARE(istantanea(archivio()), prima);
    QCOMPARE(Copie::Elenca(sullaChiavetta).size(), std::size_t(3));
}

QTEST_MAIN(TestCopie)
#include "tst_copie.moc"

// The hand-off of documents, web addresses and mail links to the desktop.
#include "OpenURL.h"

#include <QtTest>

// Checks how a text meant for opening becomes a QUrl and is handed on. The table rows go to
// Destinazione, which takes off one enclosing pair of double quotes and then tells web and mail
// addresses from file names. The last test goes through Open with a substitute opener in place,
// which collects the URL in a list.
class TestOpenUrl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void instradamento_data();
    void instradamento();
    void passaPerIlSostituto();
};

void TestOpenUrl::instradamento_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QUrl>("atteso");
    QTest::newRow("documento tra virgolette")
        << "\"/home/anna/Il mio archivio/Guida.pdf\""
        << QUrl::fromLocalFile(QStringLiteral("/home/anna/Il mio archivio/Guida.pdf"));
    QTest::newRow("documento senza virgolette")
        << "/tmp/a b.txt" << QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt"));
    // As a local file the # and ? belong to the path; parsed as a URL they would start a fragment
    // and a query.
    QTest::newRow("nome con cancelletto")
        << "\"/tmp/n#1 ?.pdf\"" << QUrl::fromLocalFile(QStringLiteral("/tmp/n#1 ?.pdf"));
    QTest::newRow("sito") << "https://www.varnelio.it" << QUrl(QStringLiteral("https://www.varnelio.it"));
    QTest::newRow("sito maiuscolo") << "HTTP://example.org/x" << QUrl(QStringLiteral("http://example.org/x"));
    QTest::newRow("posta tra virgolette")
        << "\"mailto:info@varnelio.it?subject=Software Varnelio&body=Salve, desidererei\""
        << QUrl(QStringLiteral("mailto:info@varnelio.it?subject=Software%20Varnelio&body=Salve,%20desidererei"));
    // A lone quote is no pair, so it stays and becomes the file name.
    QTest::newRow("una sola virgoletta") << "\"" << QUrl::fromLocalFile(QStringLiteral("\""));
    QTest::newRow("un comando resta un nome di file")
        << "\"; rm -rf ~\"" << QUrl::fromLocalFile(QStringLiteral("; rm -rf ~"));
}

void TestOpenUrl::instradamento() {
    QFETCH(QString, testo);
    QFETCH(QUrl, atteso);
    QCOMPARE(TMisc::Destinazione(testo), atteso);
}

void TestOpenUrl::passaPerIlSostituto() {
    QList<QUrl> aperti;
    TMisc::ImpostaApritore([&](const QUrl &u) { aperti.append(u); });
    TMisc::Open(QStringLiteral("\"/tmp/x.pdf\""));
    // The opener holds a reference to aperti, so it is taken out before that list goes out of
    // scope.
    TMisc::ImpostaApritore({});
    QCOMPARE(aperti, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/x.pdf"))});
}

QTEST_GUILESS_MAIN(TestOpenUrl)
#include "tst_openurl.moc"

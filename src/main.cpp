#include "Applicazione.h"
#include "CartellaProgramma.h"
#include "Password.h"
#include "Programma.h"
#include "Registro.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication applicazione(argc, argv);
    Applicazione::Prepara(applicazione);
    Programma::ImpostaCartella(CartellaProgramma(QCoreApplication::applicationDirPath()));
    CreaFinestre();
    frmPassword()->show();
    const int esito = applicazione.exec();
    DistruggiFinestre();
    return esito;
}

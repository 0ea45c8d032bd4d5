#include "Applicazione.h"
#include "CartellaProgramma.h"
#include "Password.h"
#include "Programma.h"
#include "Registro.h"

#include <QApplication>

#include <csignal>

int main(int argc, char **argv) {
    // Under a file-size limit a write fails and is reported instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication applicazione(argc, argv);
    Applicazione::Prepara(applicazione);
    Programma::ImpostaCartella(CartellaProgramma(QCoreApplication::applicationDirPath()));
    CreaFinestre();
    frmPassword()->show();
    const int esito = applicazione.exec();
    DistruggiFinestre();
    return esito;
}

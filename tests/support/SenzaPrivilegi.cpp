/*
 * Swaps root's effective ids for unprivileged ones and back.
 */
#include "SenzaPrivilegi.h"

#include <QFile>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr uid_t Nessuno = 65534;
}

SenzaPrivilegi::SenzaPrivilegi() : m_eraRoot(::geteuid() == 0) {
    // The group changes first, since without root's user id setegid would be refused; the
    // destructor regains the user first for the same reason.
    if (m_eraRoot && (::setegid(Nessuno) != 0 || ::seteuid(Nessuno) != 0))
        std::abort();
}

SenzaPrivilegi::~SenzaPrivilegi() {
    if (m_eraRoot && (::seteuid(0) != 0 || ::setegid(0) != 0))
        std::abort();
}

void SenzaPrivilegi::apriCartella(const QString &cartella) { ::chmod(QFile::encodeName(cartella).constData(), 0755); }
void SenzaPrivilegi::cartellaScrivibile(const QString &cartella) {
    ::chmod(QFile::encodeName(cartella).constData(), 0777);
}

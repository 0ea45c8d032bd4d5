#pragma once

#include <QString>

class DepositoAllegati;

// An attachment of an encrypted archive is opened through a copy in the clear, in a
// folder of this running program's own inside the user's runtime folder (0700, each copy
// 0600), which goes when the program closes or is locked. A folder left by a program that
// ended without removing it (killed, a power cut) goes at the next start: it is known by
// a lock that its program held for its whole life.
namespace AllegatiAperti {

// The path of a copy in the clear of attachment nome, made now; empty on a failure
// (errore tells why).
QString Apri(const DepositoAllegati &deposito, const QString &nome, QString *errore = nullptr);
// Every copy of this running program.
void Rimuovi();
// The folders of programs no longer running.
void Riordina();

} // namespace AllegatiAperti

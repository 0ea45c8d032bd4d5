#pragma once

#include <QString>

// An exclusive lock on a folder, held across a read-modify-write of a shared file in it
// ("Archivio.ini", the password store): a second running copy waits until this copy's
// read, change and replacement are done, so it always starts from the last replaced file
// and never undoes a write reported done. The lock is on the folder itself (it survives
// the rename that replaces the file, and leaves no file behind). Taking it again in the
// same copy while it is held does nothing more.
class BloccoCartella {
public:
    explicit BloccoCartella(const QString &cartella);
    ~BloccoCartella();
    BloccoCartella(const BloccoCartella &) = delete;
    BloccoCartella &operator=(const BloccoCartella &) = delete;

private:
    QString m_cartella;
};

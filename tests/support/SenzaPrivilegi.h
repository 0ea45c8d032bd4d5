#pragma once

#include <QString>

// Tests of refused writes need the system to refuse them. Root ignores file
// permissions, so while this guard lives a root test process acts as "nobody".
class SenzaPrivilegi {
public:
    SenzaPrivilegi();
    ~SenzaPrivilegi();
    SenzaPrivilegi(const SenzaPrivilegi &) = delete;
    SenzaPrivilegi &operator=(const SenzaPrivilegi &) = delete;

    // Lets the unprivileged user reach a folder (tests create them private).
    static void apriCartella(const QString &cartella);
    // Lets the unprivileged user also write in it: a writable archive folder.
    static void cartellaScrivibile(const QString &cartella);

private:
    bool m_eraRoot = false;
};

#pragma once

#include <QString>

// The names of the program's files, all in the program folder.
namespace NomiFile {
inline constexpr char Database[] = "Database.pro";
inline constexpr char Archivio[] = "Archivio.ini";
inline constexpr char Logo[] = "Logo.bmp";
inline constexpr char Password[] = "unins000.dll";
inline constexpr char Allegati[] = "Documenti_Allegati/";
inline constexpr char Esportazione[] = "Database.xls";
inline constexpr char Guida[] = "Guida.pdf";
inline constexpr char Storico[] = "Storico.pro";
inline constexpr char Chiavi[] = "Chiavi.pro"; // an encrypted archive's wrapped data key
// The folder of the new files of a restore or an encryption while they are prepared.
inline constexpr char Sostituzione[] = ".varnelio-ripristino-nuovi";
} // namespace NomiFile

// The folder that holds the program: a full path ending in a separator. Every file of
// the program is this path followed directly by its name; nothing else is searched.
class CartellaProgramma {
public:
    CartellaProgramma() = default;
    explicit CartellaProgramma(const QString &cartella);

    const QString &percorso() const { return m_percorso; }
    QString file(const char *nome) const { return m_percorso + QString::fromUtf8(nome); }

private:
    QString m_percorso;
};

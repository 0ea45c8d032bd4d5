/*
 * Makes the path absolute and slash-ended, so file() can append names directly.
 */
#include "CartellaProgramma.h"

#include <QDir>

CartellaProgramma::CartellaProgramma(const QString &cartella) : m_percorso(QDir(cartella).absolutePath()) {
    if (!m_percorso.endsWith(u'/'))
        m_percorso += u'/';
}

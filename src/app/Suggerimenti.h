#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

class QLabel;
class QWidget;

// The status hint line: the mouse over a control with a hint shows that hint; the
// mouse over the window or one of its background shapes empties the line. The line's
// first text (the idle text) therefore stays only until the background first clears it.
class RigaSuggerimenti : public QObject {
public:
    explicit RigaSuggerimenti(QLabel *panInfo);

    // The bar along the bottom of a window ("shpInfo") with its line ("panInfo", Tahoma
    // 12, white) showing the idle text; the bar clears the line as a background does.
    static RigaSuggerimenti *Barra(QWidget *genitore, const QRect &area, const QColor &colore,
                                   const QString &testoIniziale);
    QLabel *panInfo() const { return m_panInfo; }

    void suggerisci(QWidget *controllo, const QString &testo);
    void azzeraSopra(QWidget *sfondo);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    QLabel *m_panInfo;
    QHash<QObject *, QString> m_suggerimenti;
    QSet<QObject *> m_sfondi;
};

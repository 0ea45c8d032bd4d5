#pragma once

#include <QList>
#include <QObject>

class QWidget;

// Return (or Enter) in a field moves the focus to the next field of a fixed chain,
// whatever the tab order; the key itself goes on to the field unchanged.
class CatenaInvio : public QObject {
public:
    // Each field leads to the one after it; the last leads to the first when chiusa.
    static void collega(const QList<QWidget *> &catena, bool chiusa);
    static void collega(QWidget *da, QWidget *a);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    CatenaInvio(QWidget *da, QWidget *a);
    QWidget *m_a;
};

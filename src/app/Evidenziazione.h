#pragma once

#include <QWidget>

// The focus highlight of an edit box: a yellow rectangle 4 pixels larger on every side,
// drawn behind the box, shown while the box has the focus. Its name is the box's name
// with "eff" in place of "txt".
class Evidenziazione : public QWidget {
public:
    static Evidenziazione *per(QWidget *casella);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void paintEvent(QPaintEvent *) override;

private:
    explicit Evidenziazione(QWidget *casella);
};

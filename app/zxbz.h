#pragma once

#include <QDialog>

// The support dialog: whom to contact for help.
class TFormzxbz : public QDialog
{
    Q_OBJECT
public:
    explicit TFormzxbz(QWidget *owner);
};

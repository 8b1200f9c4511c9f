#pragma once

#include <QDialog>

// The basic settings window: value lists, company data and the workstation's print settings.
class TFormcssz : public QDialog
{
    Q_OBJECT
public:
    explicit TFormcssz(QWidget *owner);
};

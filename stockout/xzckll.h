#pragma once

#include "stockouteditor.h"

class QEvent;

// The requisition editor: materials drawn by an employee from a warehouse; its save lowers
// stock. A Down arrow anywhere in the window first adds the entry row as a line.
class TFormxzckll : public StockOutEditorBase
{
    Q_OBJECT
public:
    explicit TFormxzckll(QWidget *owner);
    ~TFormxzckll() override;

public slots:
    void BitBtn10Click() override; // ">>>" beside the employee code, and Enter in it
    void BitBtn11Click() override; // ">>>" beside "物料编号", and Enter in it

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The key being handled and where it arrived, so that its way up through the parents of
    // a box that ignores it adds no second line.
    const QEvent *m_downKey = nullptr;
    const QObject *m_downTarget = nullptr;
};

extern TFormxzckll *Formxzckll;

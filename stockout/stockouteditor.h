#pragma once

#include "documents/doceditor.h"

// What the sales and requisition editors share over the document frame: their captions, the
// Enter chain of the header, and a neighbouring number without a stored document shown empty.
// Neither kind keeps a settlement method, and a kind that leaves stock alone keeps no warehouse:
// both are stored empty.
class StockOutEditorBase : public DocEditorBase
{
    Q_OBJECT
public:
    // `partner` names the partner boxes ("客户", "领料人"), `goods` the goods ("产品", "物料").
    StockOutEditorBase(const DocKind &kind, QWidget *owner, const QString &number,
                       const QString &partner, const QString &goods);

public slots:
    void iniClick() override;
    void ini2Click() override;

protected:
    void showMissingHeader(const QString &number) override;
    // Enter in `from` moves the focus to `to`; an empty `to`: Enter does nothing there.
    void chainEnter(const QString &from, const QString &to);

private:
    void clearUnused();
};

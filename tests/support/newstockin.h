#pragma once

#include "core/docnumbers.h"
#include "documents/docsave.h"
#include "documents/worktable.h"
#include "stockin/stockinkind.h"

#include <QDate>
#include <QVariantHash>

// A new stock-in document of `partner` holding one work line, saved today as the editor saves
// it; `tokens` as SaveDocument takes them. For tests that link the stock-in kind.
inline SaveOutcome SaveNewStockIn(const QString &partner, const QVariantHash &line,
                                  const QStringList &tokens = {})
{
    WorkTable work(StockInKind());
    work.clear();
    work.insertLine(line);
    DocHeader header;
    header.number = NewStockInNumber(QDate::currentDate());
    header.date = QDate::currentDate();
    header.partnerCode = partner;
    header.partnerName = QStringLiteral("名称") + partner;
    header.warehouse = QStringLiteral("总仓");
    header.settlement = QStringLiteral("现金");
    return SaveDocument(StockInKind(), header, false, tokens);
}

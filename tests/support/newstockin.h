#pragma once

#include "core/docnumbers.h"
#include "documents/docsave.h"
#include "documents/worktable.h"
#include "stockin/stockinkind.h"
#include "tests/support/testheader.h"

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
    const QDate today = QDate::currentDate();
    return SaveDocument(StockInKind(), testHeader(NewStockInNumber(today), today, partner, 0),
                        false, tokens);
}

#pragma once

#include <QStringList>

struct DocHeader;
struct DocKind;

// The print pages of the document in the work table and the staging tables the report
// templates read (tb_khb one row per page, tb_mxb one row per line).
namespace PrintStaging {

// Gives every work line its page key (the line's number + "_" + page), `linesPerPage` lines a
// page (0 or less: a page each). The keys in page order; none without lines.
QStringList pageSplit(const DocKind &kind, int linesPerPage);

// Refills the staging tables from the work lines as they are stored (amounts are not
// recomputed), pages in page order. `pages` as pageSplit returned them.
void stage(const DocKind &kind, const DocHeader &header, const QStringList &pages);

// The template file the print settings choose for the kind; empty when they choose none.
QString templatePath(const DocKind &kind);

} // namespace PrintStaging

/*
 * Defines the table and column names of the three partner sides: suppliers, customers and
 * employees. Each side is built once, on its first call, as a function-local static and returned
 * by reference, so all callers share one object. debtExpression turns a side's column names into
 * the SQL for a partner's current debt.
 */
#include "partneraccount.h"

QString PartnerAccount::debtExpression() const
{
    // Each column is turned into whole cents before adding, so the sum is exact, and then divided
    // by 100.0. For example, total 150.25, paid 100.10 and qcqkje 20.00 give
    // (15025-10010+2000)/100.0 = 70.15. The name qcqkje is written as is rather than taken from a
    // field.
    return QStringLiteral("(cents(%1)-cents(%2)+cents(qcqkje))/100.0").arg(totalColumn, paidColumn);
}

const PartnerAccount &PartnerAccount::supplier()
{
    // Designated initializers name every field, so these values stay with their fields even if the
    // order of the struct's members changes. The static is initialized once, safely even across
    // threads.
    static const PartnerAccount side{
        .partnerTable = QStringLiteral("dd_gysmcb"),
        .partnerKey = QStringLiteral("gysbh"),
        .nameColumn = QStringLiteral("gysmc"),
        .addressColumn = QStringLiteral("gysdz"),
        .initialsColumn = QStringLiteral("pyzjh"),
        .autoCodeColumn = QStringLiteral("zdgysbh"),
        .totalColumn = QStringLiteral("zjhje"),
        .paidColumn = QStringLiteral("zfkje"),
        .ledgerKind = QStringLiteral("应付款"),
        .headerTable = QStringLiteral("dd_rkhzb"),
        .lineTable = QStringLiteral("dd_rkmxb"),
        .headerKey = QStringLiteral("ddbh"),
        .paidHeaderColumn = QStringLiteral("bcfkje"),
        .returnHeaderTable = QStringLiteral("dd_rkhzbth"),
        .returnLineTable = QStringLiteral("dd_rkmxbth"),
    };
    return side;
}

const PartnerAccount &PartnerAccount::customer()
{
    static const PartnerAccount side{
        .partnerTable = QStringLiteral("dd_khmcb"),
        .partnerKey = QStringLiteral("khbh"),
        .nameColumn = QStringLiteral("khmc"),
        .addressColumn = QStringLiteral("khdz"),
        .initialsColumn = QStringLiteral("pyzjh"),
        .autoCodeColumn = QStringLiteral("zdkhbh"),
        .totalColumn = QStringLiteral("zxsje"),
        .paidColumn = QStringLiteral("zskje"),
        .ledgerKind = QStringLiteral("应收款"),
        .headerTable = QStringLiteral("dd_ckhzb"),
        .lineTable = QStringLiteral("dd_ckmxb"),
        .headerKey = QStringLiteral("xsdh"),
        .paidHeaderColumn = QStringLiteral("bcskje"),
        .returnHeaderTable = QStringLiteral("dd_ckhzbth"),
        .returnLineTable = QStringLiteral("dd_ckmxbth"),
    };
    return side;
}

// Only the partner, name, address and document fields are set here. The totals, ledger kind,
// initials, auto code, paid-header and return fields stay empty strings.
const PartnerAccount &PartnerAccount::employee()
{
    static const PartnerAccount side{
        .partnerTable = QStringLiteral("dd_ywyb"),
        .partnerKey = QStringLiteral("bh"),
        .nameColumn = QStringLiteral("xm"),
        .addressColumn = QStringLiteral("addr"),
        .headerTable = QStringLiteral("dd_ckhzbll"),
        .lineTable = QStringLiteral("dd_ckmxbll"),
        .headerKey = QStringLiteral("xsdh"),
    };
    return side;
}

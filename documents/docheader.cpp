#include "docheader.h"

#include "dockind.h"

#include "core/pinyin.h"

QVariant HeaderColumnValue(const DocKind &kind, const DocHeader &header, const QString &column,
                           const QString &operatorName)
{
    if (column == kind.keyColumn)
        return header.number;
    if (column == kind.orderColumn)
        return header.orderNumber;
    if (column == QLatin1String("khbh"))
        return header.partnerCode;
    if (column == QLatin1String("khmc"))
        return header.partnerName;
    if (column == QLatin1String("khdz"))
        return header.address;
    if (column == QLatin1String("pyzjh") || column == QLatin1String("khpyzjh"))
        return GetPinyinInitials(header.partnerName);
    if (column == QLatin1String("lxr"))
        return header.contact;
    if (column == QLatin1String("lxdh"))
        return header.phone;
    if (column == QLatin1String("ywy"))
        return header.salesman;
    if (column == QLatin1String("drq"))
        return header.date;
    if (column == QLatin1String("czy"))
        return operatorName;
    if (column == QLatin1String("bzsm"))
        return header.remark;
    if (column == QLatin1String("htbh"))
        return header.contract;
    if (column == QLatin1String("ckmc"))
        return header.warehouse;
    if (column == QLatin1String("skfs"))
        return header.settlement;
    if (column == QLatin1String("xslx"))
        return QStringLiteral("批发");
    if (column == QLatin1String("se") || column == QLatin1String("llje"))
        return 0.0;
    if (column == QLatin1String("jf"))
        return 0;
    return {};
}

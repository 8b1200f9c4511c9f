#include "docsave.h"

#include "dockind.h"
#include "docvalues.h"
#include "worktable.h"

#include "core/dbware.h"
#include "core/docnumbers.h"
#include "core/partnerbook.h"
#include "core/pinyin.h"
#include "core/stockrow.h"
#include "platform/db/retry.h"
#include "platform/db/statement.h"
#include "platform/db/valuetext.h"

#include <QDateTime>
#include <QUuid>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

Connection &server()
{
    return *dbhouse->adoconn;
}

struct StoredHeader
{
    bool found = false;
    QString partner;
    double debtBefore = 0;
    bool opening = false;
    QString token;
    QVariantHash kept;
};

StoredHeader readStored(const DocKind &kind, const QString &number)
{
    Statement select(server(), QStringLiteral("select * from %1 where %2= :number ")
                                   .arg(kind.headerTable, kind.keyColumn));
    select.bind(QStringLiteral("number"), number).exec();
    StoredHeader stored;
    if (!select.next())
        return stored;
    stored.found = true;
    stored.partner = select.text(QStringLiteral("khbh"));
    stored.token = select.text(QStringLiteral("savetoken"));
    if (kind.hasDebt()) {
        stored.debtBefore = select.number(QStringLiteral("yqqzje"));
        stored.opening = select.text(QStringLiteral("sfqc")) == QLatin1String("Y");
        stored.kept.insert(QStringLiteral("chainseq"), select.value(QStringLiteral("chainseq")));
    }
    for (const QString &column : kind.keptHeaderColumns)
        stored.kept.insert(column, select.value(column));
    while (select.next()) {
    }
    return stored;
}

// A stored line's stock taken back (re-save, delete): the opposite of what its save did.
void undoStoredLines(const DocKind &kind, const QString &number)
{
    if (kind.stockSign != 0) {
        Statement lines(server(), QStringLiteral("select spbh,sl from %1 where %2= :number ")
                                      .arg(kind.lineTable, kind.keyColumn));
        lines.bind(QStringLiteral("number"), number).exec();
        QList<std::pair<QString, double>> moves;
        while (lines.next())
            moves.append({lines.text(QStringLiteral("spbh")), lines.number(QStringLiteral("sl"))});
        Statement update(server(),
                         QStringLiteral("update dd_kcb set kcsl=kcsl+ :t0 where spbh= :spbh  "));
        for (const auto &[code, quantity] : moves)
            update.bind(0, -kind.stockSign * quantity).bind(1, code).exec();
    }
    Statement(
        server(),
        QStringLiteral("delete from %1 where %2= :number ").arg(kind.lineTable, kind.keyColumn))
        .bind(QStringLiteral("number"), number)
        .exec();
    Statement(
        server(),
        QStringLiteral("delete from %1 where %2= :number ").arg(kind.headerTable, kind.keyColumn))
        .bind(QStringLiteral("number"), number)
        .exec();
}

QVariant nullDate(const QVariant &value)
{
    return value.isNull() ? QVariant(QMetaType(QMetaType::QDateTime)) : value;
}

// The goods' stock row, created empty when the goods has none.
void ensureStockRow(StockRowWriter &writer, const QVariantHash &line, const QString &warehouse)
{
    const auto text = [&line](const char *column) {
        return line.value(QLatin1String(column)).toString();
    };
    writer.ensure({.spbh = text("spbh"),
                   .spmc = text("spmc"),
                   .xhgg = text("xhgg"),
                   .sppyzjh = GetPinyinInitials(text("spmc")),
                   .dw = text("dw"),
                   .scrq = line.value(QStringLiteral("scrq")).toDateTime(),
                   .yxrq = line.value(QStringLiteral("yxrq")).toDateTime(),
                   .ph = text("ph"),
                   .pzwh = text("pzwh"),
                   .cd = text("bzsm"),
                   .ckmc = warehouse});
}

QString insertSql(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (const QString &column : columns)
        marks << QLatin1Char(':') + column;
    return QStringLiteral("insert into %1(%2) values(%3)")
        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// A line column written from the work line, and the form its value is stored in.
struct LineColumn
{
    enum class Form { AsIs, Flag, Whole, Date };
    int position; // in the insert, which lists the kind's line columns in order
    QString name;
    Form form;
};

QVariant lineValue(const QVariantHash &line, const LineColumn &column)
{
    const QVariant value = line.value(column.name);
    switch (column.form) {
    case LineColumn::Form::Flag:
        return value.toBool();
    case LineColumn::Form::Whole:
        return value.toInt();
    case LineColumn::Form::Date:
        return nullDate(value);
    case LineColumn::Form::AsIs:
        break;
    }
    return value;
}

LineColumn::Form lineForm(const QString &column)
{
    if (column == QLatin1String("sfzx"))
        return LineColumn::Form::Flag;
    if (column == QLatin1String("qx"))
        return LineColumn::Form::Whole;
    if (column == QLatin1String("scrq") || column == QLatin1String("yxrq"))
        return LineColumn::Form::Date;
    return LineColumn::Form::AsIs;
}

void writeLines(const DocKind &kind, const DocHeader &header, const QList<QVariantHash> &lines)
{
    Statement insert(server(), insertSql(kind.lineTable, kind.lineColumns));
    // What the header gives is the same on every line: bound once, it stays bound. The rest is
    // bound by position, its form settled once per save.
    std::vector<LineColumn> fromLine;
    for (int i = 0; i < kind.lineColumns.size(); ++i) {
        const QString &column = kind.lineColumns.at(i);
        if (kind.stampColumns.contains(column) || column == QLatin1String("skfs") ||
            column == QLatin1String("xslx"))
            insert.bind(i, HeaderColumnValue(kind, header, column, OperatorName));
        else
            fromLine.push_back({i, column, lineForm(column)});
    }
    Statement raise(server(),
                    QStringLiteral("update dd_kcb set kcsl=kcsl+ :t0 where  spbh= :spbh  "));
    StockRowWriter stock(server());
    for (const QVariantHash &line : lines) {
        for (const LineColumn &column : fromLine)
            insert.bind(column.position, lineValue(line, column));
        insert.exec();
        if (kind.stockSign == 0)
            continue;
        ensureStockRow(stock, line, header.warehouse);
        raise.bind(0, kind.stockSign * line.value(QStringLiteral("sl")).toDouble())
            .bind(1, line.value(QStringLiteral("spbh")).toString())
            .exec();
    }
}

void writeHeader(const DocKind &kind, const DocHeader &header, const SaveOutcome &outcome,
                 const QString &state, const QVariantHash &kept)
{
    QStringList columns{kind.keyColumn};
    columns << kind.headerColumns << QStringLiteral("sl") << QStringLiteral("je")
            << QStringLiteral("ddzt") << QStringLiteral("savetoken");
    if (kind.hasDebt())
        columns << QStringLiteral("yqqzje") << kind.paidHeaderColumn << QStringLiteral("ljqkje");
    columns << kept.keys();
    Statement insert(server(), insertSql(kind.headerTable, columns));
    for (const QString &column : kind.headerColumns)
        insert.bind(column, HeaderColumnValue(kind, header, column, DocumentMaker));
    insert.bind(kind.keyColumn, outcome.number)
        .bind(QStringLiteral("sl"), outcome.quantity)
        .bind(QStringLiteral("je"), outcome.amount)
        .bind(QStringLiteral("ddzt"), state)
        .bind(QStringLiteral("savetoken"), outcome.version);
    if (kind.hasDebt())
        insert.bind(QStringLiteral("yqqzje"), outcome.debtBefore)
            .bind(kind.paidHeaderColumn, header.paid)
            .bind(QStringLiteral("ljqkje"), outcome.debtAfter);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        insert.bind(it.key(), it.value());
    insert.exec();
}

// The document's own ledger row (xh 1): its amount follows the document; it is created only
// for a document that had no ledger row at all and pays something.
void writeLedger(const DocKind &kind, const DocHeader &header, const QString &number,
                 bool hadLedger, bool partnerChanged)
{
    Statement own(server(), QStringLiteral("select zddh from dd_hkb where qkdh= :qkdh and xh= :xh "
                                           "order by zddh "));
    own.bind(QStringLiteral("qkdh"), number).bind(QStringLiteral("xh"), 1).exec();
    const QString zddh = own.next() ? own.text(QStringLiteral("zddh")) : QString();
    while (own.next()) {
    }
    if (!zddh.isEmpty()) {
        Statement(server(), QStringLiteral("update dd_hkb set hkje= :hkje where zddh= :zddh "))
            .bind(QStringLiteral("hkje"), header.paid)
            .bind(QStringLiteral("zddh"), zddh)
            .exec();
        if (partnerChanged)
            Statement(server(), QStringLiteral("update dd_hkb set khbh= :khbh,khmc= :khmc,lxdh= "
                                               ":lxdh where zddh= :zddh "))
                .bind(QStringLiteral("khbh"), header.partnerCode)
                .bind(QStringLiteral("khmc"), header.partnerName)
                .bind(QStringLiteral("lxdh"), header.phone)
                .bind(QStringLiteral("zddh"), zddh)
                .exec();
        return;
    }
    if (hadLedger || header.paid == 0)
        return;
    Statement(server(),
              QStringLiteral("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,khmc,lxdh,bz,czy,bzsm,"
                             "khbh,skfs,xh ) values(:zddh,:sgdh,:qkdh,:zy,:hkje,:djrq,:khmc,:lxdh,"
                             ":bz,:czy,:bzsm,:khbh,:skfs,:xh)"))
        .bind(QStringLiteral("zddh"), NewPaymentNumber())
        .bind(QStringLiteral("sgdh"), kind.ledgerSgdh)
        .bind(QStringLiteral("qkdh"), number)
        .bind(QStringLiteral("zy"), kind.ledgerZy)
        .bind(QStringLiteral("hkje"), header.paid)
        .bind(QStringLiteral("djrq"), header.date)
        .bind(QStringLiteral("khmc"), header.partnerName)
        .bind(QStringLiteral("lxdh"), header.phone)
        .bind(QStringLiteral("bz"), kind.ledgerKind)
        .bind(QStringLiteral("czy"), DocumentMaker)
        .bind(QStringLiteral("bzsm"), QString())
        .bind(QStringLiteral("khbh"), header.partnerCode)
        .bind(QStringLiteral("skfs"), header.settlement)
        .bind(QStringLiteral("xh"), 1)
        .exec();
}

bool hasLedgerRow(const QString &number)
{
    return Statement(server(), QStringLiteral("select count(*) as expr1001 from dd_hkb where qkdh= "
                                              ":qkdh "))
               .bind(QStringLiteral("qkdh"), number)
               .scalar()
               .toInt() > 0;
}

// The number of the document an earlier save of the editor stored under one of `tokens`,
// with that token; nothing when none of them is stored.
std::optional<std::pair<QString, QString>> storedUnder(const DocKind &kind,
                                                       const QStringList &tokens)
{
    Statement select(server(), QStringLiteral("select %1 from %2 where savetoken= :token and "
                                              "savetoken<>'' ")
                                   .arg(kind.keyColumn, kind.headerTable));
    for (const QString &token : tokens) {
        select.bind(QStringLiteral("token"), token).exec();
        const bool found = select.next();
        const QString number = found ? select.text(kind.keyColumn) : QString();
        while (select.next()) {
        }
        if (found)
            return std::pair{number, token};
    }
    return std::nullopt;
}

} // namespace

StaleDocument::StaleDocument() : std::runtime_error(message().toStdString()) {}

QString StaleDocument::message()
{
    return QStringLiteral("单据已被其他用户修改或删除，请重新打开！");
}

QString NewSaveToken()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

SaveOutcome SaveDocument(const DocKind &kind, const DocHeader &header, bool ownVersion,
                         const QStringList &tokens)
{
    const QList<QVariantHash> lines = WorkTable(kind).lines();
    if (lines.isEmpty())
        throw std::runtime_error("单据没有明细");
    if (!header.date.isValid())
        throw std::runtime_error("日期不正确");
    CheckDocumentValues(header, lines);
    // The totals as the editor's status bar shows them, read back: a sum of doubles carries
    // residues that no operator sees.
    SaveOutcome outcome;
    const WorkTable::Totals totals = WorkTable(kind).totals();
    outcome.quantity = ValueText::number(totals.quantity).toDouble();
    outcome.amount = ValueText::number(totals.amount).toDouble();

    // A conflict with another workstation starts the save again from the partner's lock, so
    // a number taken meanwhile is drawn anew.
    DocHeader saved = header;
    saved.paid = PartnerBook::cents(header.paid);
    const QStringList attempts = tokens.isEmpty() ? QStringList{NewSaveToken()} : tokens;
    outcome.version = attempts.last();
    RunTransaction(server(), [&] {
        PartnerBook::lock(kind.account(), header.partnerCode);
        bool own = ownVersion;
        QString number = header.number;
        QString expected = header.version;
        if (const auto earlier = storedUnder(kind, attempts)) {
            own = true;
            std::tie(number, expected) = *earlier;
        }
        const auto readOwn = [&] {
            const StoredHeader read = readStored(kind, number);
            if (!read.found || read.token != expected)
                throw StaleDocument();
            return read;
        };
        StoredHeader stored = own ? readOwn() : StoredHeader();
        outcome.number = ConfirmDocumentNumber(kind.numbering, number, own);
        if (stored.opening)
            throw std::runtime_error(kind.openingDocumentRefused.toStdString());
        const bool partnerChanged = stored.found && stored.partner != header.partnerCode;
        if (partnerChanged) {
            // Only the stored partner's lock keeps others' saves and deletes of the document
            // out: what was read before it may be gone.
            PartnerBook::lock(kind.account(), stored.partner);
            stored = readOwn();
        }
        QVariantHash kept = stored.kept;
        if (kind.hasDebt()) {
            // Right unless earlier documents changed; the run below settles it.
            outcome.debtBefore = stored.found && !partnerChanged
                                     ? stored.debtBefore
                                     : PartnerBook::currentDebt(kind.account(), saved.partnerCode);
            outcome.debtAfter =
                PartnerBook::cents(outcome.debtBefore + outcome.amount - saved.paid);
            if (!stored.found)
                kept.insert(QStringLiteral("chainseq"), PartnerBook::nextStamp());
        }
        const bool hadLedger = !kind.ledgerKind.isEmpty() && hasLedgerRow(outcome.number);
        if (stored.found)
            undoStoredLines(kind, outcome.number);

        saved.number = outcome.number;
        writeLines(kind, saved, lines);
        writeHeader(kind, saved, outcome, lines.first().value(QStringLiteral("ddzt")).toString(),
                    kept);
        if (!kind.ledgerKind.isEmpty())
            writeLedger(kind, saved, outcome.number, hadLedger, partnerChanged);
        if (kind.hasDebt()) {
            const PartnerAccount account = kind.account();
            PartnerBook::recomputeTotals(account, saved.partnerCode);
            const PartnerBook::Debts debts =
                PartnerBook::rechain(account, saved.partnerCode, outcome.number);
            outcome.debtBefore = debts.before;
            outcome.debtAfter = debts.after;
            if (partnerChanged) {
                PartnerBook::recomputeTotals(account, stored.partner);
                PartnerBook::rechain(account, stored.partner);
            }
        }
    });

    // Stored now: what fails from here on leaves the document saved, and says so.
    saved.debtBefore = outcome.debtBefore;
    saved.debtAfter = outcome.debtAfter;
    try {
        WorkTable(kind).stamp(saved, OperatorName);
    } catch (const std::exception &error) {
        outcome.unfinished =
            QStringLiteral("本机工作文件未能更新：") + QString::fromUtf8(error.what());
    }
    return outcome;
}

bool DeleteDocument(const DocKind &kind, const QString &number)
{
    return RunTransaction(server(), [&] {
        StoredHeader stored = readStored(kind, number);
        if (!stored.found)
            return false;
        PartnerBook::lock(kind.account(), stored.partner);
        stored = readStored(kind, number);
        if (!stored.found)
            return false;
        if (stored.opening)
            throw std::runtime_error(kind.openingDocumentRefused.toStdString());
        if (!kind.ledgerKind.isEmpty())
            Statement(server(), QStringLiteral("delete from dd_hkb where qkdh= :qkdh "))
                .bind(QStringLiteral("qkdh"), number)
                .exec();
        if (!kind.attachmentTable.isEmpty())
            Statement(server(),
                      QStringLiteral("delete from %1 where xsdh= :xsdh ").arg(kind.attachmentTable))
                .bind(QStringLiteral("xsdh"), number)
                .exec();
        undoStoredLines(kind, number);
        if (kind.hasDebt()) {
            PartnerBook::recomputeTotals(kind.account(), stored.partner);
            PartnerBook::rechain(kind.account(), stored.partner);
        }
        return true;
    });
}

bool IsOpeningDocument(const DocKind &kind, const QString &number)
{
    if (!kind.hasDebt())
        return false;
    return Statement(server(), QStringLiteral("select count(*) as expr1001 from %1 where %2= "
                                              ":number and sfqc= :sfqc ")
                                   .arg(kind.headerTable, kind.keyColumn))
               .bind(QStringLiteral("number"), number)
               .bind(QStringLiteral("sfqc"), QStringLiteral("Y"))
               .scalar()
               .toInt() > 0;
}

#include "docsave.h"

#include "dockind.h"
#include "docvalues.h"
#include "worktable.h"

#include "core/dbware.h"
#include "core/docnumbers.h"
#include "core/partnerbook.h"
#include "core/pinyin.h"
#include "core/savetokens.h"
#include "core/stockrow.h"
#include "platform/db/codekey.h"
#include "platform/db/dberror.h"
#include "platform/db/parameterlist.h"
#include "platform/db/retry.h"
#include "platform/db/rowsource.h"
#include "platform/db/statement.h"
#include "platform/db/valuetext.h"
#include "platform/text/money.h"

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
    double quantity = 0;
    double amount = 0;
    double debtBefore = 0;
    double debtAfter = 0;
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
    stored.quantity = select.number(QStringLiteral("sl"));
    stored.amount = select.number(QStringLiteral("je"));
    if (kind.hasDebt()) {
        stored.debtBefore = select.number(QStringLiteral("yqqzje"));
        stored.debtAfter = select.number(QStringLiteral("ljqkje"));
        stored.opening = select.text(QStringLiteral("sfqc")) == QLatin1String("Y");
        stored.kept.insert(QStringLiteral("chainseq"), select.value(QStringLiteral("chainseq")));
    }
    for (const QString &column : kind.keptHeaderColumns)
        stored.kept.insert(column, select.value(column));
    while (select.next()) {
    }
    return stored;
}

// The stock moves that take a stored document's lines back (re-save, delete): the opposite of
// what its save did.
QList<QVariantList> storedMoves(const DocKind &kind, const QString &number)
{
    QList<QVariantList> moves;
    if (kind.stockSign == 0)
        return moves;
    Statement lines(server(), QStringLiteral("select spbh,sl from %1 where %2= :number ")
                                  .arg(kind.lineTable, kind.keyColumn));
    lines.bind(QStringLiteral("number"), number).exec();
    while (lines.next())
        moves.append({-kind.stockSign * lines.number(QStringLiteral("sl")),
                      lines.text(QStringLiteral("spbh"))});
    return moves;
}

// The stored document of that number in `version`, which the caller read under its partner's
// lock. A kind whose partner row is missing locks nothing: a version written meanwhile is then
// found here, and the transaction starts again to read it.
void dropStored(const DocKind &kind, const QString &number, const QString &version)
{
    Statement(
        server(),
        QStringLiteral("delete from %1 where %2= :number ").arg(kind.lineTable, kind.keyColumn))
        .bind(QStringLiteral("number"), number)
        .exec();
    if (Statement(server(), QStringLiteral("delete from %1 where %2= :number and "
                                           "coalesce(savetoken,'')= :version ")
                                .arg(kind.headerTable, kind.keyColumn))
            .bind(QStringLiteral("number"), number)
            .bind(QStringLiteral("version"), version)
            .exec() == 0)
        throw DbError::movedMeanwhile();
}

QVariant nullDate(const QVariant &value)
{
    return value.isNull() ? QVariant(QMetaType(QMetaType::QDateTime)) : value;
}

// Where a line holds the values of the goods' stock row it creates when the goods has none
// (empty), and of its stock move.
struct StockColumns
{
    explicit StockColumns(const WorkLines &lines)
        : spbh(lines.column(QStringLiteral("spbh"))), spmc(lines.column(QStringLiteral("spmc"))),
          xhgg(lines.column(QStringLiteral("xhgg"))), dw(lines.column(QStringLiteral("dw"))),
          scrq(lines.column(QStringLiteral("scrq"))), yxrq(lines.column(QStringLiteral("yxrq"))),
          ph(lines.column(QStringLiteral("ph"))), pzwh(lines.column(QStringLiteral("pzwh"))),
          bzsm(lines.column(QStringLiteral("bzsm"))), sl(lines.column(QStringLiteral("sl")))
    {}
    qsizetype spbh, spmc, xhgg, dw, scrq, yxrq, ph, pzwh, bzsm, sl;
};

StockRow stockRow(const WorkLines &lines, qsizetype line, const StockColumns &at,
                  const QString &warehouse)
{
    const auto text = [&](qsizetype column) { return lines.value(line, column).toString(); };
    const QString name = text(at.spmc);
    return {.spbh = text(at.spbh),
            .spmc = name,
            .xhgg = text(at.xhgg),
            .sppyzjh = GetPinyinInitials(name),
            .dw = text(at.dw),
            .scrq = lines.value(line, at.scrq).toDateTime(),
            .yxrq = lines.value(line, at.yxrq).toDateTime(),
            .ph = text(at.ph),
            .pzwh = text(at.pzwh),
            .cd = text(at.bzsm),
            .ckmc = warehouse};
}

QString insertSql(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (const QString &column : columns)
        marks << QLatin1Char(':') + column;
    return QStringLiteral("insert into %1(%2) values(%3)")
        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// A line column written from the work line: where the line holds it, and the form its value
// is stored in.
struct LineColumn
{
    enum class Form { AsIs, Flag, Whole, Date };
    qsizetype position;
    Form form;
};

QVariant lineValue(const QVariant &value, LineColumn::Form form)
{
    switch (form) {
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

// Whether a line column takes the header's value, the same on every line.
bool fromHeader(const DocKind &kind, const QString &column)
{
    return kind.stampColumns.contains(column) || column == QLatin1String("skfs") ||
           column == QLatin1String("xslx");
}

// The work line columns a save reads: those of the lines it writes that the header does not
// give, those of the stock rows and moves, the checked numbers and the state.
QStringList readColumns(const DocKind &kind)
{
    QStringList columns{QStringLiteral("spbh"), QStringLiteral("spmc"), QStringLiteral("xhgg"),
                        QStringLiteral("dw"),   QStringLiteral("scrq"), QStringLiteral("yxrq"),
                        QStringLiteral("ph"),   QStringLiteral("pzwh"), QStringLiteral("bzsm"),
                        QStringLiteral("sl"),   QStringLiteral("dj"),   QStringLiteral("je"),
                        QStringLiteral("ddzt")};
    for (const QString &column : kind.lineColumns)
        if (!fromHeader(kind, column))
            columns << column;
    return columns;
}

// The lines in one batch; their goods' stock rows, locks and stock moves in another. `undone`:
// the moves that take back the stored version's lines; their goods are locked with the new
// lines' before any stock moves.
void writeLines(const DocKind &kind, const DocHeader &header, const WorkLines &lines,
                const QList<QVariantList> &undone)
{
    // What the header gives is the same on every line: shared by all runs. The rest is taken
    // from each line, its place and form settled once per save.
    ParameterList shared;
    QStringList names;
    std::vector<LineColumn> fromLine;
    for (const QString &column : kind.lineColumns) {
        if (fromHeader(kind, column)) {
            shared.set(column, HeaderColumnValue(kind, header, column, OperatorName));
        } else {
            fromLine.push_back({lines.column(column), lineForm(column)});
            names << column;
        }
    }
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    for (qsizetype line = 0; line < lines.size(); ++line) {
        QVariantList row(static_cast<qsizetype>(fromLine.size()));
        QVariant *cell = row.data();
        for (const LineColumn &column : fromLine)
            *cell++ = lineValue(lines.value(line, column.position), column.form);
        rows.append(std::move(row));
    }
    RowSource::runBatch(server(), insertSql(kind.lineTable, kind.lineColumns), shared, names, rows);
    if (kind.stockSign == 0)
        return;
    const StockColumns at(lines);
    QList<StockRow> stockRows;
    QList<QVariantList> moves;
    stockRows.reserve(lines.size());
    moves.reserve(lines.size());
    for (qsizetype line = 0; line < lines.size(); ++line) {
        stockRows.append(stockRow(lines, line, at, header.warehouse));
        moves.append({kind.stockSign * lines.value(line, at.sl).toDouble(),
                      lines.value(line, at.spbh).toString()});
    }
    MoveStock(server(), stockRows, moves, undone);
}

void writeHeader(const DocKind &kind, const DocHeader &header, const SaveOutcome &outcome,
                 const QString &state, const QVariantHash &kept)
{
    QStringList columns{kind.keyColumn};
    columns << kind.headerColumns << QStringLiteral("sl") << QStringLiteral("je")
            << QStringLiteral("ddzt") << QStringLiteral("savetoken");
    if (kind.hasDebt())
        columns << QStringLiteral("yqqzje") << kind.account.paidHeaderColumn
                << QStringLiteral("ljqkje");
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
            .bind(kind.account.paidHeaderColumn, header.paid)
            .bind(QStringLiteral("ljqkje"), outcome.debtAfter);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        insert.bind(it.key(), it.value());
    insert.exec();
}

// The document's own ledger row (xh 1): its amount follows the document; it is created only
// for a document that had no ledger row at all and pays something. Returns how much the
// partner's paid total moves, in cents; nothing when the row it changed counts elsewhere
// (another partner or kind, as older data may have it).
std::optional<qint64> writeLedger(const DocKind &kind, const DocHeader &header,
                                  const QString &number, bool partnerChanged)
{
    // Unordered, so that the planner keeps to the index on qkdh: the own row is the first
    // by number of the few a document has.
    Statement rows(server(),
                   QStringLiteral("select zddh,xh,hkje,khbh,bz from dd_hkb where qkdh= :qkdh "));
    rows.bind(QStringLiteral("qkdh"), number).exec();
    bool hadLedger = false;
    QString zddh;
    bool counted = false;
    double earlier = 0;
    while (rows.next()) {
        hadLedger = true;
        const QString candidate = rows.text(QStringLiteral("zddh"));
        if (rows.number(QStringLiteral("xh")) != 1 || (!zddh.isEmpty() && zddh <= candidate))
            continue;
        zddh = candidate;
        counted = CodeKey::same(server(), rows.text(QStringLiteral("khbh")), header.partnerCode) &&
                  rows.text(QStringLiteral("bz")) == kind.account.ledgerKind;
        earlier = rows.number(QStringLiteral("hkje"));
    }
    if (!zddh.isEmpty()) {
        const QString own = QStringLiteral("收付款记录%1").arg(zddh);
        if (earlier != header.paid &&
            Statement(server(), QStringLiteral("update dd_hkb set hkje= :hkje where zddh= :zddh "))
                    .bind(QStringLiteral("hkje"), header.paid)
                    .bind(QStringLiteral("zddh"), zddh)
                    .exec() == 0)
            throw DbError::unchanged(own);
        if (partnerChanged &&
            Statement(server(), QStringLiteral("update dd_hkb set khbh= :khbh,khmc= :khmc,lxdh= "
                                               ":lxdh where zddh= :zddh "))
                    .bind(QStringLiteral("khbh"), header.partnerCode)
                    .bind(QStringLiteral("khmc"), header.partnerName)
                    .bind(QStringLiteral("lxdh"), header.phone)
                    .bind(QStringLiteral("zddh"), zddh)
                    .exec() == 0)
            throw DbError::unchanged(own);
        if (!counted)
            return std::nullopt;
        return Money::cents(header.paid) - Money::cents(earlier);
    }
    if (hadLedger || Money::cents(header.paid) == 0)
        return 0;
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
        .bind(QStringLiteral("bz"), kind.account.ledgerKind)
        .bind(QStringLiteral("czy"), DocumentMaker)
        .bind(QStringLiteral("bzsm"), QString())
        .bind(QStringLiteral("khbh"), header.partnerCode)
        .bind(QStringLiteral("skfs"), header.settlement)
        .bind(QStringLiteral("xh"), 1)
        .exec();
    return Money::cents(header.paid);
}

// Which stored document a save replaces, and in which version.
struct Target
{
    bool own;
    QString number;
    QString expected; // the version the stored document must be in
    StoredHeader stored;
};

Target findTarget(const DocKind &kind, const DocHeader &header, bool ownVersion,
                  const QStringList &tokens)
{
    Target target{ownVersion, header.number, header.version, {}};
    // A save of the editor went through unseen: its document is the editor's own, in the
    // version that save wrote, however it has fared since.
    if (const auto earlier = SaveTokens::storedUnder(tokens.mid(0, tokens.size() - 1))) {
        target.own = true;
        std::tie(target.number, target.expected) = *earlier;
    }
    if (target.own)
        target.stored = readStored(kind, target.number);
    return target;
}

// Stored now: what fails from here on leaves the document saved, and says so.
void stampWorkLines(const DocKind &kind, DocHeader saved, SaveOutcome &outcome)
{
    saved.debtBefore = outcome.debtBefore;
    saved.debtAfter = outcome.debtAfter;
    try {
        WorkTable(kind).stamp(saved, OperatorName);
    } catch (const std::exception &error) {
        outcome.unfinished =
            QStringLiteral("本机工作文件未能更新：") + QString::fromUtf8(error.what());
    }
}

// The lines' totals as the editor's status bar shows them, read back: a sum of doubles carries
// residues that no operator sees, and money is kept in cents.
SaveOutcome shownTotals(const DocKind &kind)
{
    SaveOutcome outcome;
    const WorkTable::Totals totals = WorkTable(kind).totals();
    outcome.quantity = ValueText::number(totals.quantity).toDouble();
    outcome.amount = Money::amount(totals.amountCents);
    return outcome;
}

// What the steps of a save learn inside its transaction, afresh each time a conflict starts it
// again.
struct SaveState
{
    const DocKind &kind;
    DocHeader &saved; // the header as it is written
    SaveOutcome &outcome;
    StoredHeader stored; // the version the save replaces, if one is stored
    bool partnerChanged = false;
    QVariantHash kept; // header columns carried over, with the document's stamp in its run
    // The document's place in its partner's run; without one the debts are a first guess and
    // the run is rechained whole.
    qint64 stamp = 0;
    bool placed = false;
    qint64 debtAfter = 0; // cents
    // How much the partner's paid total moves, in cents; nothing: recomputed.
    std::optional<qint64> paidMoved = 0;
};

// The document the save replaces, read under the locks of both partners involved. What is
// stored is read once to know which partners to lock, and again under their locks: only those
// keep other saves and deletes of the document out.
Target lockTarget(const DocKind &kind, const DocHeader &header, bool ownVersion,
                  const QStringList &attempts)
{
    const QString readFirst = findTarget(kind, header, ownVersion, attempts).stored.partner;
    PartnerBook::lock(kind.account, {header.partnerCode, readFirst});
    const Target target = findTarget(kind, header, ownVersion, attempts);
    if (target.stored.found)
        PartnerBook::checkHeld(target.stored.partner, {readFirst, header.partnerCode});
    if (target.own && (!target.stored.found || target.stored.token != target.expected))
        throw StaleDocument();
    return target;
}

// The document's stamp in the partner's run (chainseq: a new document draws one, a stored one
// that stays with its partner keeps its own) and the debt before and after it: from its place
// in the run when it has one, else from the partner's current debt.
void stampAndPlaceInRun(SaveState &state)
{
    const PartnerAccount &account = state.kind.account;
    std::optional<qint64> before;
    if (!state.stored.found) {
        state.stamp = PartnerBook::nextStamp();
        state.kept.insert(QStringLiteral("chainseq"), state.stamp);
        before = PartnerBook::debtBefore(account, state.saved.partnerCode, state.stamp);
        state.placed = before.has_value();
    } else if (!state.partnerChanged) {
        const QVariant storedStamp = state.stored.kept.value(QStringLiteral("chainseq"));
        state.placed = !storedStamp.isNull();
        state.stamp = storedStamp.toLongLong();
        before = Money::cents(state.stored.debtBefore);
    }
    const qint64 debtBefore =
        before ? *before : PartnerBook::currentDebt(account, state.saved.partnerCode);
    state.debtAfter =
        debtBefore + Money::cents(state.outcome.amount) - Money::cents(state.saved.paid);
    state.outcome.debtBefore = Money::amount(debtBefore);
    state.outcome.debtAfter = Money::amount(state.debtAfter);
}

// The stored version's lines dropped and the shown ones written, the stock of both moved under
// one lock of their goods, then the header and the save's token written.
void writeDocument(const SaveState &state, const WorkLines &lines)
{
    QList<QVariantList> undo;
    if (state.stored.found) {
        undo = storedMoves(state.kind, state.outcome.number);
        dropStored(state.kind, state.outcome.number, state.stored.token);
    }
    writeLines(state.kind, state.saved, lines, undo);
    writeHeader(state.kind, state.saved, state.outcome,
                lines.value(0, lines.column(QStringLiteral("ddzt"))).toString(), state.kept);
    SaveTokens::record(state.outcome.version, state.outcome.number);
}

// The partner's totals and the debts of its run follow the document; a partner the document
// left is brought up to date as well.
void settlePartners(SaveState &state)
{
    const PartnerAccount &account = state.kind.account;
    const QString &partner = state.saved.partnerCode;
    if (state.partnerChanged || !state.paidMoved)
        PartnerBook::recomputeTotals(account, partner);
    else
        PartnerBook::moveTotals(account, partner,
                                Money::cents(state.outcome.amount) -
                                    (state.stored.found ? Money::cents(state.stored.amount) : 0),
                                *state.paidMoved);
    // A new document comes last in its run; a re-saved one moves the debts after it.
    if (!state.placed) {
        const PartnerBook::Debts debts =
            PartnerBook::rechain(account, partner, state.outcome.number);
        state.outcome.debtBefore = Money::amount(debts.before);
        state.outcome.debtAfter = Money::amount(debts.after);
    } else if (state.stored.found) {
        PartnerBook::shiftLater(account, partner, state.stamp,
                                state.debtAfter - Money::cents(state.stored.debtAfter));
    }
    if (state.partnerChanged) {
        PartnerBook::recomputeTotals(account, state.stored.partner);
        PartnerBook::rechain(account, state.stored.partner);
    }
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
    const WorkLines lines = WorkTable(kind).values(readColumns(kind));
    if (lines.isEmpty())
        throw std::runtime_error("单据没有明细");
    if (!header.date.isValid())
        throw std::runtime_error("日期不正确");
    CheckDocumentValues(header, lines);
    SaveOutcome outcome = shownTotals(kind);

    // A conflict with another workstation starts the save again from the partner's lock, so
    // a number taken meanwhile is drawn anew.
    DocHeader saved = header;
    saved.paid = Money::rounded(header.paid);
    const QStringList attempts = tokens.isEmpty() ? QStringList{NewSaveToken()} : tokens;
    outcome.version = attempts.last();
    RunTransaction(server(), [&] {
        const Target target = lockTarget(kind, header, ownVersion, attempts);
        const StoredHeader &stored = target.stored;
        outcome.number = ConfirmDocumentNumber(kind.numbering, target.number, target.own);
        if (stored.opening)
            throw std::runtime_error(kind.openingDocumentRefused.toStdString());
        saved.number = outcome.number;
        SaveState state{.kind = kind,
                        .saved = saved,
                        .outcome = outcome,
                        .stored = stored,
                        .partnerChanged = stored.found && stored.partner != header.partnerCode,
                        .kept = stored.kept};
        if (kind.hasDebt())
            stampAndPlaceInRun(state);
        writeDocument(state, lines);
        if (!kind.account.ledgerKind.isEmpty())
            state.paidMoved = writeLedger(kind, saved, outcome.number, state.partnerChanged);
        if (kind.hasDebt())
            settlePartners(state);
    });

    stampWorkLines(kind, saved, outcome);
    return outcome;
}

std::optional<SaveOutcome> CommittedSave(const DocKind &kind, const DocHeader &header,
                                         const QString &token)
{
    std::optional<SaveOutcome> found;
    RunTransaction(server(), [&] {
        found.reset();
        // A commit still on its way holds the partner until it is done.
        PartnerBook::lock(kind.account, header.partnerCode);
        const auto earlier = SaveTokens::storedUnder({token});
        if (!earlier)
            return;
        SaveOutcome outcome;
        std::tie(outcome.number, outcome.version) = *earlier;
        const StoredHeader stored = readStored(kind, outcome.number);
        // Stored, and changed or deleted elsewhere since: not this save's document any more.
        if (!stored.found || stored.token != outcome.version)
            throw StaleDocument();
        outcome.quantity = stored.quantity;
        outcome.amount = stored.amount;
        outcome.debtBefore = stored.debtBefore;
        outcome.debtAfter = stored.debtAfter;
        found = outcome;
    });
    if (found) {
        DocHeader saved = header;
        saved.number = found->number;
        saved.paid = Money::rounded(header.paid);
        stampWorkLines(kind, saved, *found);
    }
    return found;
}

bool DeleteDocument(const DocKind &kind, const QString &number, const QString &version)
{
    return RunTransaction(server(), [&] {
        const auto shown = [&version](const StoredHeader &stored) {
            return stored.found && stored.token == version;
        };
        StoredHeader stored = readStored(kind, number);
        if (!shown(stored))
            return false;
        const QString readFirst = stored.partner;
        PartnerBook::lock(kind.account, readFirst);
        stored = readStored(kind, number);
        if (!shown(stored))
            return false;
        PartnerBook::checkHeld(stored.partner, {readFirst});
        if (stored.opening)
            throw std::runtime_error(kind.openingDocumentRefused.toStdString());
        // What the partner's ledger rows that go with the document paid.
        qint64 paidGone = 0;
        if (kind.hasDebt())
            paidGone =
                Statement(server(), QStringLiteral("select sum(cents(hkje)) as expr1001 from "
                                                   "dd_hkb where qkdh= :qkdh and khbh= "
                                                   ":khbh and bz= :bz "))
                    .bind(QStringLiteral("qkdh"), number)
                    .bind(QStringLiteral("khbh"), stored.partner)
                    .bind(QStringLiteral("bz"), kind.account.ledgerKind)
                    .scalar()
                    .toLongLong();
        if (!kind.account.ledgerKind.isEmpty())
            Statement(server(), QStringLiteral("delete from dd_hkb where qkdh= :qkdh "))
                .bind(QStringLiteral("qkdh"), number)
                .exec();
        if (!kind.attachmentTable.isEmpty())
            Statement(server(),
                      QStringLiteral("delete from %1 where xsdh= :xsdh ").arg(kind.attachmentTable))
                .bind(QStringLiteral("xsdh"), number)
                .exec();
        const QList<QVariantList> undo = storedMoves(kind, number);
        MoveStock(server(), {}, {}, undo);
        dropStored(kind, number, version);
        if (kind.hasDebt()) {
            PartnerBook::moveTotals(kind.account, stored.partner, -Money::cents(stored.amount),
                                    -paidGone);
            const QVariant stamp = stored.kept.value(QStringLiteral("chainseq"));
            if (stamp.isNull())
                PartnerBook::rechain(kind.account, stored.partner);
            else
                PartnerBook::shiftLater(kind.account, stored.partner, stamp.toLongLong(),
                                        Money::cents(stored.debtBefore) -
                                            Money::cents(stored.debtAfter));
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

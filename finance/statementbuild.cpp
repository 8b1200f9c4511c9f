/*
 * Builds partner statements, for one party or for every party of a side, into two local tables:
 * x_cwmxb for the lines and x_cwhzb for one summary row per party. Source documents and ledger
 * receipts are read from the server first. Then, inside one local transaction, the tables are
 * emptied and each party gets an opening line, its document lines grouped by month with that
 * month's receipts and a subtotal, and a total line. finish then writes the summaries and turns
 * negative balances into surpluses. Lines are ordered by the pxdrq sort key, and fixed day offsets
 * from today place the synthetic rows.
 */
#include "statementbuild.h"

#include "core/dbware.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/db/valuetext.h"
#include "platform/text/money.h"

#include <algorithm>

namespace {

// These are sort-key offsets from today. The opening, at -3650 days, sorts before any real row.
// Orphan receipts (+3000), late receipts (+3635) and the total (+3640) sort after the real rows,
// in that order.
constexpr int OpeningDays = -3650;
constexpr int OrphanDays = 3000;
constexpr int LateDays = 3635;
constexpr int TotalDays = 3640;

std::optional<double> negated(const std::optional<double> &value)
{
    // An absent quantity or amount stays absent instead of becoming zero.
    return value ? std::optional<double>(-*value) : value;
}

// The sort key of a dated row: its day, whatever its time of day, so that the rows of a day
// keep the order they were written in and a month's subtotal follows every row of its last day.
StatementTime dayOf(const StatementTime &date)
{
    return StatementTime::dayStart(date.date);
}

// For an empty or unparsable text, writes the matching message into problem and returns nothing.
// On success, problem is left untouched.
std::optional<QDateTime> readDate(const QString &text, const QString &emptyMessage,
                                  const QString &badMessage, QString *problem)
{
    if (text.trimmed().isEmpty()) {
        *problem = emptyMessage;
        return std::nullopt;
    }
    bool ok = false;
    const QDateTime value = ValueText::toDateTime(text, &ok);
    if (!ok) {
        *problem = badMessage;
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<StatementPeriod> StatementPeriod::read(const QString &start, const QString &end,
                                                     QString *problem)
{
    const std::optional<QDateTime> from =
        readDate(start, QStringLiteral("账期开始日期不能为空！"),
                 QStringLiteral("账期开始日期不是有效的日期！"), problem);
    if (!from)
        return std::nullopt;
    const std::optional<QDateTime> to =
        readDate(end, QStringLiteral("账期截止日期不能为空！"),
                 QStringLiteral("账期截止日期不是有效的日期！"), problem);
    if (!to)
        return std::nullopt;
    // An end before the start gives the balance brought forward alone.
    return StatementPeriod{*from, *to};
}

StatementBuild::StatementBuild(Side side, Connection &server, Connection &local, const QDate &today)
    : m_side(StatementSide::of(side)), m_server(server), m_local(local), m_today(today),
      m_read(std::make_unique<Dataset>(&server, QStringLiteral("qsum"))), m_lines(local),
      m_summaryInsert(local, QStringLiteral("x_cwhzb"),
                      {QStringLiteral("khbh"), QStringLiteral("khmc"), QStringLiteral("lxr"),
                       QStringLiteral("lxdh"), QStringLiteral("czhm"), QStringLiteral("ksrq"),
                       QStringLiteral("jsrq"), QStringLiteral("sqje"), QStringLiteral("bqxsje"),
                       QStringLiteral("bqfkje"), QStringLiteral("bqjyje"), QStringLiteral("dzrq"),
                       QStringLiteral("zdr"), QStringLiteral("zdjh"), QStringLiteral("bzsm")})
{}

StatementBuild::~StatementBuild() = default;

void StatementBuild::buildOne(const QString &code, const QString &name,
                              const StatementPeriod &period)
{
    // If no partner row has this code, contact and phone stay empty and the statement is still
    // built.
    setPeriod(period);
    report(100, 10);
    StatementParty party{code, name, QString(), QString()};
    m_read->close();
    m_read->setSql(QStringLiteral("select * from %1 where %2= :%2 ")
                       .arg(m_side.account.partnerTable, m_side.account.partnerKey));
    m_read->setParameter(m_side.account.partnerKey, code);
    m_read->open();
    if (!m_read->isEmpty()) {
        party.contact = m_read->field(QStringLiteral("lxr")).asString();
        party.phone = m_read->field(QStringLiteral("lxdh")).asString();
    }
    m_read->close();
    // All server reads finish before the local transaction opens, so the transaction covers only
    // local writes.
    const StatementSource source =
        StatementReads::readOne(m_server, m_side, code, m_period.start, m_until);

    Transaction transaction(m_local);
    emptyTables();
    report(100, 20);
    buildParty(party, source, false);
    finish();
    transaction.commit();
    report(100, 0);
}

void StatementBuild::buildAll(const StatementPeriod &period)
{
    setPeriod(period);
    std::vector<StatementParty> parties;
    m_read->close();
    m_read->setSql(QStringLiteral("select * from %1 order by %2 ")
                       .arg(m_side.account.partnerTable, m_side.account.partnerKey));
    m_read->open();
    for (m_read->first(); !m_read->eof(); m_read->next())
        parties.push_back({m_read->field(m_side.account.partnerKey).asString(),
                           m_read->field(m_side.account.nameColumn).asString(),
                           m_read->field(QStringLiteral("lxr")).asString(),
                           m_read->field(QStringLiteral("lxdh")).asString()});
    m_read->close();
    const StatementSources sources =
        StatementReads::readAll(m_server, m_side, m_period.start, m_until);

    Transaction transaction(m_local);
    emptyTables();
    report(100, 0);
    const StatementSource none;
    // Each party resets progress to 20 out of 100 before its own steps are counted.
    for (const StatementParty &party : parties) {
        report(100, 20);
        const auto found = sources.find(party.code);
        // A party with neither documents nor receipts still gets opening, subtotal and total
        // lines, built from an empty source.
        buildParty(party, found == sources.end() ? none : found->second, true);
    }
    finish();
    transaction.commit();
    report(100, 0);
}

void StatementBuild::setPeriod(const StatementPeriod &period)
{
    m_period = period;
    m_start = StatementTime::of(period.start);
    m_end = StatementTime::periodEnd(period.end);
    // m_until is the period end as a QDateTime. It is the upper bound passed to the server reads.
    m_until = QDateTime(m_end.date, m_end.time);
}

void StatementBuild::emptyTables()
{
    m_lines.clear();
    m_summaries.clear();
    // The surplus flags belong to the whole build. Any party can set them, and finish reads them.
    m_openingSurplus = m_totalSurplus = m_closingSurplus = false;
    Statement(m_local, QStringLiteral("delete from x_cwmxb ")).exec();
    Statement(m_local, QStringLiteral("delete from x_cwhzb ")).exec();
}

void StatementBuild::buildParty(const StatementParty &party, const StatementSource &source,
                                bool allParties)
{
    m_lines.setParty(party.code, party.name, m_period.start, m_period.end);
    m_ledger = &source.receipts;
    // m_placed marks each ledger row once it is placed, so no receipt is listed twice across the
    // orphan, month and late batches.
    m_placed.assign(source.receipts.size(), false);
    m_amounts.clear();
    m_monthFirst = 0;
    m_subtotals = 0;
    m_received = 0;

    // Balance brought forward, rounded so that a settled party never counts as owing a residue.
    const double opening = Money::rounded(source.sales - source.received);
    m_lines.add({.strdrq = StatementText::Opening,
                 .je = source.sales,
                 .yfkje = source.received,
                 .qkje = opening,
                 .pxdrq = fromToday(OpeningDays)});
    report(100, 100);
    m_openingSurplus = m_openingSurplus || opening < 0;
    const double openingSurplus = opening < 0 ? -opening : 0;

    // Document and return lines in date order, each month closed by the first row of a later
    // month. Returns walk with the lines, so that each counts in its own month's subtotal.
    report(static_cast<int>(source.lines.size()), 0);
    StatementTime last;
    for (const StatementSourceLine &line : source.lines) {
        step();
        // A month is closed only when the next line falls in a different month. The last month is
        // therefore still open after the loop and is closed below.
        if (last.isValid() && (last.date.year() != line.drq.date.year() ||
                               last.date.month() != line.drq.date.month()))
            closeMonth(last);
        const QString strdrq = ValueText::dateTime(line.drq.date, line.drq.time);
        m_lines.add({.drq = line.drq,
                     .strdrq = line.isReturn ? strdrq + StatementText::ReturnSuffix : strdrq,
                     .djh = line.number,
                     .spmc = line.spmc,
                     .xhgg = line.xhgg,
                     .dw = line.dw,
                     .sl = line.isReturn ? negated(line.sl) : line.sl,
                     .dj = line.dj,
                     .je = line.isReturn ? negated(line.je) : line.je,
                     .pxdrq = dayOf(line.drq)});
        // Returns are stored as negative amounts, so a month's sold figure nets them out. A
        // missing amount counts as 0.
        m_amounts.push_back({line.drq, line.number, line.isReturn,
                             line.je ? (line.isReturn ? -*line.je : *line.je) : 0.0});
        last = line.drq;
    }
    report(100, 0);

    // The receipts that no closed month took.
    const StatementMonth lastMonth = StatementMonth::of(last.date, m_start, m_end);
    // First come the receipts dated before the last month that no closed month took, as orphans
    // sorting near the end. Then come the last month's own receipts. Finally, any receipts still
    // unplaced in the period are listed as late.
    placeReceipts(Receipts::Orphans, m_start, lastMonth.first, allParties);
    placeReceipts(Receipts::OfMonth, lastMonth.first, lastMonth.last);
    placeReceipts(Receipts::Late, m_start, m_end, allParties);
    // The final subtotal sorts at the start of the period end's day.
    m_subtotals += insertSubtotal(lastMonth, StatementTime::dayStart(m_end.date));
    report(100, 70);

    // Sold and received totals are kept in integer cents and converted to money once here.
    const double sold = Money::amount(m_subtotals);
    const double paid = Money::amount(m_received);
    // Both cases give opening + sold - paid. An opening of 30 gives 30 + sold - paid, and an
    // opening of -50 gives 0 + sold - paid - 50.
    const double owing = Money::rounded(std::max(opening, 0.0) + sold - paid - openingSurplus);
    m_lines.add({.strdrq = StatementText::Total,
                 .je = sold,
                 .yfkje = paid,
                 .qkje = owing,
                 .pxdrq = fromToday(TotalDays)});
    m_totalSurplus = m_totalSurplus || owing < 0;

    // The closing balance goes to the summary row, while owing goes to the total line.
    const double closing = Money::rounded(opening + sold - paid);
    m_summaries.push_back({party, opening, sold, paid, closing});
    m_closingSurplus = m_closingSurplus || closing < 0;
}

void StatementBuild::closeMonth(const StatementTime &d)
{
    const StatementMonth month = StatementMonth::of(d.date, m_start, m_end);
    placeReceipts(Receipts::OfMonth, month.first, month.last);
    m_subtotals += insertSubtotal(month, StatementTime::dayStart(month.last.date));
}

void StatementBuild::placeReceipts(Receipts batch, const StatementTime &from,
                                   const StatementTime &to, bool stepEach)
{
    const bool orphans = batch == Receipts::Orphans;
    // Month receipts sort under their own day. Orphan and late receipts each share one fixed key.
    StatementTime sortKey; // none: each under its own day
    if (orphans)
        sortKey = fromToday(OrphanDays);
    else if (batch == Receipts::Late)
        sortKey = fromToday(LateDays);

    const std::vector<StatementSourceReceipt> &ledger = *m_ledger;
    std::vector<size_t> rows;
    for (size_t i = 0; i < ledger.size(); ++i) {
        const StatementTime &djrq = ledger[i].djrq;
        // Orphans use a half-open range that stops before the last month's first day, so a receipt
        // on that day is left for the month batch. The other batches include their end.
        if (!m_placed[i] && djrq >= from && (orphans ? djrq < to : djrq <= to))
            rows.push_back(i);
    }
    if (orphans)
        std::stable_sort(rows.begin(), rows.end(),
                         [&ledger](size_t a, size_t b) { return ledger[a].djrq < ledger[b].djrq; });
    if (stepEach)
        report(static_cast<int>(rows.size()), 0);
    for (size_t i : rows) {
        const StatementSourceReceipt &row = ledger[i];
        if (stepEach)
            step();
        const qint64 amount = Money::cents(row.hkje);
        m_lines.add({.drq = row.djrq,
                     .strdrq = ValueText::dateTime(row.djrq.date, row.djrq.time),
                     .spmc = orphans ? m_side.orphanLabel : m_side.receiptLabel,
                     .yfkje = Money::amount(amount),
                     .bzsm = orphans ? row.zy + QLatin1Char('(') + StatementText::OrphanRemark +
                                           QLatin1Char(')')
                                     : row.zy,
                     .pxdrq = sortKey.isValid() ? sortKey : dayOf(row.djrq)});
        m_placed[i] = true;
        m_received += amount;
    }
}

// Returns the month's sold amount in cents, which buildParty adds into m_subtotals for the total
// line. The received amounts are summed separately, into m_received, as receipts are placed.
qint64 StatementBuild::insertSubtotal(const StatementMonth &month, const StatementTime &sortKey)
{
    MonthSubtotal subtotal(month);
    // The lines come in date order and each month is closed once, so the earlier months' lines
    // all lie before the month.
    for (size_t i = m_monthFirst; i < m_amounts.size(); ++i)
        subtotal.addSold(m_amounts[i].drq, m_amounts[i].number, m_amounts[i].isReturn,
                         m_amounts[i].je);
    // The next month's lines start after these.
    m_monthFirst = m_amounts.size();
    report(100, 30);
    // Every ledger row of the month, placed in it or not.
    for (const StatementSourceReceipt &row : *m_ledger)
        subtotal.addReceived(row.djrq, row.hkje);
    m_lines.add({.strdrq = StatementText::Subtotal,
                 .je = subtotal.sold(),
                 .yfkje = subtotal.received(),
                 .pxdrq = sortKey});
    return subtotal.soldCents();
}

void StatementBuild::finish()
{
    m_lines.flush();
    const QDateTime today(m_today, QTime(0, 0));
    // Each summary binds its 15 columns starting at offset at, in the order the columns were given
    // to m_summaryInsert.
    m_summaryInsert.write(m_summaries.size(), [&](Statement &insert, int at, size_t i) {
        const Summary &s = m_summaries[i];
        insert.bindText(at, s.party.code)
            .bindText(at + 1, s.party.name)
            .bindText(at + 2, s.party.contact)
            .bindText(at + 3, s.party.phone)
            .bindText(at + 4, QString())
            .bind(at + 5, m_period.start)
            .bind(at + 6, m_period.end)
            .bindNumber(at + 7, s.opening)
            .bindNumber(at + 8, s.sold)
            .bindNumber(at + 9, s.paid)
            .bindNumber(at + 10, s.closing)
            .bind(at + 11, today)
            .bindText(at + 12, OperatorName)
            .bindText(at + 13, QString())
            .bindText(at + 14, QString());
    });
    // A negative balance shows as a surplus; each move takes every party's rows at once.
    const struct
    {
        bool needed;
        const char *sql;
        QString label;
    } moves[] = {
        {m_openingSurplus, "update x_cwmxb set ye=-qkje,qkje=0 where strdrq= :t0 and qkje< :t1 ",
         StatementText::Opening},
        {m_totalSurplus, "update x_cwmxb set ye=-qkje,qkje=0 where strdrq= :t0 and qkje< :t1 ",
         StatementText::Total},
        {m_openingSurplus, "update x_cwhzb set  sqye=-sqje,sqje=0 where sqje< :t1 ", QString()},
        {m_closingSurplus, "update x_cwhzb set ye=-bqjyje,bqjyje=0 where bqjyje< :t1 ", QString()}};
    // A move runs only when some party had a negative figure of that kind. t1 is zero, so only
    // negative amounts move. t0 picks the opening or total lines by their strdrq text.
    for (const auto &move : moves)
        if (move.needed)
            Statement(m_local, QString::fromUtf8(move.sql))
                .bind(QStringLiteral("t0"), move.label)
                .bind(QStringLiteral("t1"), 0)
                .exec();
}

// Sort keys are whole days counted from today, so the synthetic rows keep their relative order
// whatever the period.
StatementTime StatementBuild::fromToday(int days) const
{
    return StatementTime::dayStart(m_today.addDays(days));
}

// Stores the range and position so that step can advance by one. progress is optional, and nothing
// is reported when it is empty.
void StatementBuild::report(int maximum, int position)
{
    m_maximum = maximum;
    m_position = position;
    if (progress)
        progress(m_maximum, m_position);
}

void StatementBuild::step()
{
    report(m_maximum, m_position + 1);
}

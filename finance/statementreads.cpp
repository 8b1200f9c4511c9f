/*
 * Reads from the server what a statement needs for one party or for every party of a side: the
 * sums before the period, the document and return lines within it and the receipts within it. sql
 * builds four statements in the order of Read; read runs them in that order, binds the same four
 * parameters to each and files every row under its party through sourceOf. For one party the party
 * column is an empty literal that sourceOf ignores; for all parties it is the partner key from a
 * join with the partner table. Returns are merged into each party's lines by date once both are
 * read.
 */
#include "statementreads.h"

#include "platform/db/statement.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace {

// Indexes into the list of statements sql returns.
enum Read { Balances, Lines, Returns, Receipts };

using SourceOf = std::function<StatementSource &(const QString &party)>;
using LinesOf = std::function<std::vector<StatementSourceLine> &(const QString &party)>;

void readLines(Statement &read, bool isReturn, const LinesOf &linesOf)
{
    // Column positions are looked up once by name; rows are then appended to their party's list in
    // query order.
    const int party = read.column(QStringLiteral("party"));
    const int drq = read.column(QStringLiteral("drq"));
    const int number = read.column(QStringLiteral("number"));
    const int spmc = read.column(QStringLiteral("spmc"));
    const int xhgg = read.column(QStringLiteral("xhgg"));
    const int dw = read.column(QStringLiteral("dw"));
    const int sl = read.column(QStringLiteral("sl"));
    const int dj = read.column(QStringLiteral("dj"));
    const int je = read.column(QStringLiteral("je"));
    auto amount = [&read](int column) {
        // A missing quantity, price or amount stays without a value instead of becoming 0.
        return read.isNull(column) ? std::nullopt : std::optional<double>(read.number(column));
    };
    while (read.next()) {
        StatementSourceLine line{
            {},         read.text(number), read.text(spmc), read.text(xhgg), read.text(dw),
            amount(sl), amount(dj),        amount(je),      isReturn};
        read.dateTime(drq, &line.drq.date, &line.drq.time);
        linesOf(read.text(party)).push_back(std::move(line));
    }
}

void read(Connection &server, const StatementSide &side, bool allParties, const QString &code,
          const QDateTime &start, const QDateTime &until, const SourceOf &sourceOf)
{
    const QStringList texts = StatementReads::sql(side, allParties);
    auto run = [&](Read which) {
        // Each run prepares its own statement and binds all four parameters to it.
        auto statement = std::make_unique<Statement>(server, texts[which]);
        statement->bind(QStringLiteral("khbh"), code)
            .bind(QStringLiteral("rq0"), start)
            .bind(QStringLiteral("rq1"), until)
            .bind(QStringLiteral("bz"), side.account.ledgerKind)
            .exec();
        return statement;
    };

    {
        const auto balances = run(Balances);
        const int party = balances->column(QStringLiteral("party"));
        const int sold = balances->column(QStringLiteral("sales"));
        const int returned = balances->column(QStringLiteral("returned"));
        const int received = balances->column(QStringLiteral("received"));
        while (balances->next()) {
            // Sums are whole cents: e.g. 150000 sold less 20000 returned gives 130000, stored as
            // 1300.00.
            const qint64 sales = balances->integer(sold) - balances->integer(returned);
            const qint64 paid = balances->integer(received);
            // sourceOf is not called for a party whose sums leave both sales and paid at 0, so
            // this query makes no source for it.
            if (sales != 0 || paid != 0) {
                StatementSource &source = sourceOf(balances->text(party));
                source.sales = Money::amount(sales);
                source.received = Money::amount(paid);
            }
        }
    }

    readLines(*run(Lines), false, [&](const QString &party) -> std::vector<StatementSourceLine> & {
        return sourceOf(party).lines;
    });
    // The returns are kept apart per source until all are read, since merging needs both lists
    // whole.
    std::unordered_map<StatementSource *, std::vector<StatementSourceLine>> returns;
    readLines(*run(Returns), true, [&](const QString &party) -> std::vector<StatementSourceLine> & {
        return returns[&sourceOf(party)];
    });
    for (auto &[source, returned] : returns) {
        std::vector<StatementSourceLine> merged;
        // std::merge needs both inputs ordered by drq, which each query's order by h.drq gives
        // within every party.
        merged.reserve(source->lines.size() + returned.size());
        // On one day the documents come before the returns.
        std::merge(std::make_move_iterator(source->lines.begin()),
                   std::make_move_iterator(source->lines.end()),
                   std::make_move_iterator(returned.begin()),
                   std::make_move_iterator(returned.end()), std::back_inserter(merged),
                   [](const StatementSourceLine &a, const StatementSourceLine &b) {
                       return a.drq < b.drq;
                   });
        source->lines = std::move(merged);
    }

    // Receipts come in zddh order, not in date order.
    const auto receipts = run(Receipts);
    const int party = receipts->column(QStringLiteral("party"));
    const int djrq = receipts->column(QStringLiteral("djrq"));
    const int hkje = receipts->column(QStringLiteral("hkje"));
    const int zy = receipts->column(QStringLiteral("zy"));
    while (receipts->next()) {
        StatementSourceReceipt receipt{{}, receipts->number(hkje), receipts->text(zy)};
        receipts->dateTime(djrq, &receipt.djrq.date, &receipt.djrq.time);
        sourceOf(receipts->text(party)).receipts.push_back(std::move(receipt));
    }
}

} // namespace

QStringList StatementReads::sql(const StatementSide &side, bool allParties)
{
    // h is the table read; p the party table, when every party is read.
    const QString party =
        allParties ? QStringLiteral("p.") + side.account.partnerKey : QStringLiteral("''");
    const auto from = [&](const QString &table) {
        return allParties ? QStringLiteral("%1 p,%2 h").arg(side.account.partnerTable, table)
                          : table + QStringLiteral(" h");
    };
    // For all parties each row of h is matched to its partner row; for one party to the bound
    // code.
    const QString match = allParties ? QStringLiteral("h.khbh=p.") + side.account.partnerKey
                                     : QStringLiteral("h.khbh= :khbh");
    // Each party's sums before the period in whole cents, from the indexes that hold code, date
    // and amount; document totals and ledger amounts are stored in whole cents.
    const auto before = [&](const QString &amount, const QString &table, const QString &condition) {
        // In the all-parties form the condition refers to p, so each subselect sums only that
        // partner's rows.
        return QStringLiteral("(select sumcents(h.%1) from %2 h where %3 and %4)")
            .arg(amount, table, match, condition);
    };
    // For one party the select has no from clause and yields the party's sums in one row; for all
    // parties one row per partner.
    const QString balances =
        QStringLiteral("select %1 as party,%2 as sales,%3 as returned,%4 as received%5")
            .arg(party,
                 before(QStringLiteral("je"), side.account.headerTable,
                        QStringLiteral("h.drq< :rq0")),
                 before(QStringLiteral("je"), side.account.returnHeaderTable,
                        QStringLiteral("h.drq< :rq0")),
                 before(QStringLiteral("hkje"), QStringLiteral("dd_hkb"),
                        QStringLiteral("h.djrq< :rq0 and h.bz= :bz")),
                 allParties ? QStringLiteral(" from %1 p").arg(side.account.partnerTable)
                            : QString());
    const auto lines = [&](const QString &table) {
        // Both ends of the period are included; rows are ordered by date, then document key, then
        // iid.
        return QStringLiteral("select %1 as party,h.drq,h.%2 as number,h.spmc,h.xhgg,h.dw,h.sl,"
                              "h.dj,h.je from %3 where %4 and h.drq>= :rq0 and h.drq<= :rq1 "
                              "order by h.drq,h.%2,h.iid")
            .arg(party, side.account.headerKey, from(table), match);
    };
    const QString receipts =
        QStringLiteral("select %1 as party,h.djrq,h.hkje,h.zy from %2 where %3 and h.bz= :bz and "
                       "h.djrq>= :rq0 and h.djrq<= :rq1 order by h.zddh")
            .arg(party, from(QStringLiteral("dd_hkb")), match);
    // The order must match Read.
    return {balances, lines(side.account.lineTable), lines(side.account.returnLineTable), receipts};
}

StatementSource StatementReads::readOne(Connection &server, const StatementSide &side,
                                        const QString &code, const QDateTime &start,
                                        const QDateTime &until)
{
    StatementSource source;
    // Every row, whatever its party column holds, goes into the one source.
    read(server, side, false, code, start, until,
         [&source](const QString &) -> StatementSource & { return source; });
    return source;
}

StatementSources StatementReads::readAll(Connection &server, const StatementSide &side,
                                         const QDateTime &start, const QDateTime &until)
{
    StatementSources sources;
    read(server, side, true, QString(), start, until,
         [&sources](const QString &party) -> StatementSource & { return sources[party]; });
    return sources;
}

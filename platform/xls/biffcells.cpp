#include "biffcells.h"

#include "platform/db/valuetext.h"

#include <QRegularExpression>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

double readDouble(const char *at)
{
    const quint64 bits = qFromLittleEndian<quint64>(at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString errorName(int code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#错误");
    }
}

// The 8 bytes a formula record keeps its last result in: a number, or a marker for a text
// (in the record that follows), a truth value, an error or nothing.
BiffCell formulaResult(const char *result)
{
    BiffCell cell;
    if (qFromLittleEndian<quint16>(result + 6) != 0xFFFF) {
        cell.kind = BiffCell::Kind::Number;
        cell.number = readDouble(result);
        return cell;
    }
    switch (quint8(result[0])) {
    case 0:
        cell.kind = BiffCell::Kind::Text; // text in the string record that follows
        break;
    case 1:
        cell.kind = BiffCell::Kind::Text;
        cell.text = result[2] ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        break;
    case 2:
        cell.kind = BiffCell::Kind::Error;
        cell.text = errorName(quint8(result[2]));
        break;
    default:
        break;
    }
    return cell;
}

BiffCell boolOrError(int value, bool isError)
{
    if (isError)
        return {BiffCell::Kind::Error, 0, errorName(value)};
    return {BiffCell::Kind::Text, 0, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")};
}

// A BIFF8 unicode string: a character count, flags, then 8- or 16-bit characters.
QString unicodeString(const char *at, qsizetype available, int countBytes)
{
    if (available < countBytes + 1)
        return {};
    const int count = countBytes == 2 ? qFromLittleEndian<quint16>(at) : quint8(at[0]);
    const bool wide = at[countBytes] & 1;
    const char *chars = at + countBytes + 1;
    const qsizetype room = available - countBytes - 1;
    if (wide)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(chars),
                                  std::min<qsizetype>(count, room / 2));
    return QString::fromLatin1(chars, std::min<qsizetype>(count, room));
}

using RecordVisitor = std::function<bool(int type, const char *body, int length)>;

// Calls `visit` for each record from `pos` on, until it returns false or the stream ends.
void walk(const QByteArray &stream, qsizetype pos, const RecordVisitor &visit)
{
    while (pos + 4 <= stream.size()) {
        const int type = qFromLittleEndian<quint16>(stream.constData() + pos);
        const int length = qFromLittleEndian<quint16>(stream.constData() + pos + 2);
        if (pos + 4 + length > stream.size() || !visit(type, stream.constData() + pos + 4, length))
            return;
        pos += 4 + length;
    }
}

} // namespace

BiffCells ScanBiff8(const QByteArray &workbook)
{
    BiffCells cells;
    QHash<int, QString> formats;
    QList<int> xfFormats;
    qint64 firstSheet = -1;
    walk(workbook, 0, [&](int type, const char *body, int length) {
        if (type == 0x041E && length >= 2)
            formats.insert(qFromLittleEndian<quint16>(body),
                           unicodeString(body + 2, length - 2, 2));
        else if (type == 0x00E0 && length >= 4)
            xfFormats << qFromLittleEndian<quint16>(body + 2);
        else if (type == 0x0085 && length >= 4 && firstSheet < 0)
            firstSheet = qFromLittleEndian<quint32>(body);
        return type != 0x000A;
    });
    if (firstSheet <= 0 || firstSheet >= workbook.size())
        return cells;
    // Only the formats the file itself defines matter: none built in pads with zeros.
    const auto noteFormat = [&](int row, int column, int xf) {
        const QString format = formats.value(xf < xfFormats.size() ? xfFormats.at(xf) : 0);
        if (!format.isEmpty())
            cells.formats.insert(XlsCellKey(row, column), format);
    };
    quint64 pendingText = 0;
    bool textPending = false;
    walk(workbook, qsizetype(firstSheet), [&](int type, const char *body, int length) {
        const quint64 key = length >= 4 ? XlsCellKey(qFromLittleEndian<quint16>(body),
                                                     qFromLittleEndian<quint16>(body + 2))
                                        : 0;
        if (type == 0x0006 && length >= 20) {
            BiffCell cell = formulaResult(body + 6);
            textPending = cell.kind == BiffCell::Kind::Text && cell.text.isEmpty();
            if (textPending)
                cell.kind = BiffCell::Kind::NoResult; // until its string record comes
            pendingText = key;
            cells.results.insert(key, cell);
            if (cell.kind == BiffCell::Kind::Number)
                noteFormat(qFromLittleEndian<quint16>(body), qFromLittleEndian<quint16>(body + 2),
                           qFromLittleEndian<quint16>(body + 4));
        } else if (type == 0x0207 && textPending) {
            const QString text = unicodeString(body, length, 2);
            cells.results[pendingText] = {
                text.isEmpty() ? BiffCell::Kind::NoResult : BiffCell::Kind::Text, 0, text};
            textPending = false;
        } else if (type == 0x0205 && length >= 8) {
            cells.results.insert(key, boolOrError(quint8(body[6]), body[7] != 0));
        } else if ((type == 0x0203 && length >= 14) || (type == 0x027E && length >= 10)) {
            noteFormat(qFromLittleEndian<quint16>(body), qFromLittleEndian<quint16>(body + 2),
                       qFromLittleEndian<quint16>(body + 4));
        } else if (type == 0x00BD && length >= 6) {
            const int row = qFromLittleEndian<quint16>(body);
            const int first = qFromLittleEndian<quint16>(body + 2);
            for (int i = 0; 4 + 6 * i + 6 <= length - 2; ++i)
                noteFormat(row, first + i, qFromLittleEndian<quint16>(body + 4 + 6 * i));
        }
        return type != 0x000A;
    });
    return cells;
}

BiffCells ScanBiff2(const QByteArray &sheet)
{
    BiffCells cells;
    bool textPending = false;
    quint64 pendingText = 0;
    walk(sheet, 0, [&](int type, const char *body, int length) {
        const quint64 key = length >= 4 ? XlsCellKey(qFromLittleEndian<quint16>(body),
                                                     qFromLittleEndian<quint16>(body + 2))
                                        : 0;
        if (type == 0x0006 && length >= 15) {
            BiffCell cell = formulaResult(body + 7);
            textPending = cell.kind == BiffCell::Kind::Text && cell.text.isEmpty();
            if (textPending)
                cell.kind = BiffCell::Kind::NoResult;
            pendingText = key;
            cells.results.insert(key, cell);
        } else if (type == 0x0007 && textPending && length >= 1) {
            const QString text =
                QString::fromLatin1(body + 1, std::min(quint8(body[0]) + 0, length - 1));
            cells.results[pendingText] = {
                text.isEmpty() ? BiffCell::Kind::NoResult : BiffCell::Kind::Text, 0, text};
            textPending = false;
        } else if (type == 0x0005 && length >= 9) {
            cells.results.insert(key, boolOrError(quint8(body[7]), body[8] != 0));
        }
        return type != 0x000A;
    });
    return cells;
}

QString XlsNumberText(double value, const QString &format)
{
    // Never empty: a cell holding no number must not read as an empty one.
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) >= 1e21)
        return ValueText::number(value);
    QString digits = QString::number(value, 'f', 0);
    static const QRegularExpression zeros(QStringLiteral("^0+$"));
    if (zeros.match(format).hasMatch() && value >= 0)
        digits = digits.rightJustified(format.size(), QLatin1Char('0'));
    return digits == QLatin1String("-0") ? QStringLiteral("0") : digits;
}

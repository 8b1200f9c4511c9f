/*
 * Converts a ReportTemplate to indented JSON text and back, and loads or saves it as a file.
 * Writers go down from toJson through page, band and item to style and font. They insert a key
 * only where the value differs from the default that the matching reader falls back to, so a
 * written template reads back equal. Readers follow the same path and throw Malformed at the first
 * value they refuse; fromJson catches it and turns it into an error text. Enum and flag values are
 * stored as names, looked up both ways in small tables.
 */
#include "templatefile.h"

#include "bandnames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace TemplateFile {
namespace {

// The root's "format" must equal this for fromJson to accept the text; "version" is written as
// FormatVersion, and a larger one is refused on reading.
const char *const FormatName = "quorin-report";
constexpr int FormatVersion = 1;

// One row of a two-way table between an enum or flag value and the name the file stores for it.
struct Named
{
    int value;
    const char *name;
};

constexpr Named BandNames[] = {{int(BandKind::PageHeader), "pageHeader"},
                               {int(BandKind::Master), "master"},
                               {int(BandKind::DetailHeader), "detailHeader"},
                               {int(BandKind::Detail), "detail"},
                               {int(BandKind::Footer), "footer"}};
constexpr Named PaperNames[] = {{int(Paper::A4), "A4"},
                                {int(Paper::HalfA4), "A4/2"},
                                {int(Paper::ThirdA4), "A4/3"},
                                {int(Paper::Custom), "custom"}};
// Only the horizontal or the vertical bits of an alignment are looked up here: writeStyle masks
// them apart, and readStyle ORs the two lookups back together.
constexpr Named HorizontalNames[] = {
    {Qt::AlignLeft, "left"}, {Qt::AlignHCenter, "center"}, {Qt::AlignRight, "right"}};
constexpr Named VerticalNames[] = {
    {Qt::AlignTop, "top"}, {Qt::AlignVCenter, "middle"}, {Qt::AlignBottom, "bottom"}};
// One letter per frame side; a frame is stored as its letters in this table's order, so
// FrameLeft|FrameBottom (9) is written as "lb".
constexpr Named SideNames[] = {
    {FrameLeft, "l"}, {FrameTop, "t"}, {FrameRight, "r"}, {FrameBottom, "b"}};

// Linear search; a value missing from the table yields the first entry's name rather than failing,
// so writing never stops at an unlisted value.
template <size_t N> QString nameOf(const Named (&table)[N], int value)
{
    for (const Named &n : table)
        if (n.value == value)
            return QString::fromLatin1(n.name);
    return QString::fromLatin1(table[0].name);
}

// Reverse lookup by exact, case-sensitive name. On a miss it clears *ok and returns the first
// entry's value; *ok is never set to true here, so callers set it beforehand.
template <size_t N> int valueOf(const Named (&table)[N], const QString &name, bool *ok)
{
    for (const Named &n : table)
        if (name == QLatin1String(n.name))
            return n.value;
    *ok = false;
    return table[0].value;
}

// An absent key gives the fallback; any value that is present but not a number, including null, a
// string or a bool, throws Malformed naming the key.
double number(const QJsonObject &o, const char *key, double fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isDouble())
        throw Malformed{QStringLiteral("“%1”应为数字").arg(QLatin1String(key))};
    return v.toDouble();
}

// The largest length a template may give, the designer's own limit: larger ones come from
// damage and cannot be drawn on any page.
constexpr double MaxLength = 2000;

void checkLength(double value, const char *key)
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused too;
    // both ends are inclusive, so 0 and 2000 pass.
    if (!(value >= 0 && value <= MaxLength))
        throw Malformed{QStringLiteral("“%1”应在0到%2毫米之间：%3")
                            .arg(QLatin1String(key))
                            .arg(MaxLength)
                            .arg(value)};
}

double length(const QJsonObject &o, const char *key, double fallback)
{
    const double value = number(o, key, fallback);
    checkLength(value, key);
    return value;
}

// An absent key yields an empty string, the same as an explicit ""; any other non-string value
// throws.
QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isUndefined() && !v.isString())
        throw Malformed{QStringLiteral("“%1”应为文字").arg(QLatin1String(key))};
    return v.toString();
}

// A missing key and an empty name both give the fallback, and an unknown name throws. Callers pass
// the same fallbacks the writers leave out: an omitted "align", for example, reads as
// Qt::AlignLeft.
template <size_t N>
int named(const Named (&table)[N], const QJsonObject &o, const char *key, int fallback)
{
    const QString name = text(o, key);
    if (name.isEmpty())
        return fallback;
    bool ok = true;
    const int value = valueOf(table, name, &ok);
    if (!ok)
        throw Malformed{QStringLiteral("未知的“%1”：%2").arg(QLatin1String(key), name)};
    return value;
}

// Writes only the members that differ from defaultFont, so an item in the template's own font
// stores no font keys; readFont must be given the same default to restore it.
void writeFont(QJsonObject &o, const ReportFont &font, const ReportFont &defaultFont)
{
    if (font.family != defaultFont.family)
        o.insert(QLatin1String("family"), font.family);
    if (font.size != defaultFont.size)
        o.insert(QLatin1String("size"), font.size);
    if (font.bold != defaultFont.bold)
        o.insert(QLatin1String("bold"), font.bold);
    if (font.italic != defaultFont.italic)
        o.insert(QLatin1String("italic"), font.italic);
    if (font.underline != defaultFont.underline)
        o.insert(QLatin1String("underline"), font.underline);
}

ReportFont readFont(const QJsonObject &o, const ReportFont &defaultFont)
{
    // Starts from defaultFont and overrides only the keys present. The size check below runs even
    // when "size" is absent, so the default itself must lie within MinFontSize..MaxFontSize.
    ReportFont font = defaultFont;
    if (o.contains(QLatin1String("family")))
        font.family = text(o, "family");
    font.size = number(o, "size", defaultFont.size);
    // A size below the designer's smallest is damage too: such text costs a layout of its
    // own for every glyph and shows nothing.
    if (!(font.size >= MinFontSize && font.size <= MaxFontSize))
        throw Malformed{QStringLiteral("字号应在%1到%2磅之间：%3")
                            .arg(MinFontSize)
                            .arg(MaxFontSize)
                            .arg(font.size)};
    // QJsonValue::toBool returns the given default for a missing or non-boolean value, so a flag
    // with a wrong type is taken as the default rather than refused.
    font.bold = o.value(QLatin1String("bold")).toBool(defaultFont.bold);
    font.italic = o.value(QLatin1String("italic")).toBool(defaultFont.italic);
    font.underline = o.value(QLatin1String("underline")).toBool(defaultFont.underline);
    return font;
}

QJsonObject pageToJson(const PageSetup &page)
{
    QJsonObject o;
    o.insert(QLatin1String("paper"), nameOf(PaperNames, int(page.paper)));
    // The size is stored only for a custom paper, since named papers take theirs from paperSize;
    // margins are always written.
    if (page.paper == Paper::Custom) {
        o.insert(QLatin1String("width"), page.customSize.width());
        o.insert(QLatin1String("height"), page.customSize.height());
    }
    if (page.landscape)
        o.insert(QLatin1String("landscape"), true);
    o.insert(QLatin1String("margins"),
             QJsonObject{{QLatin1String("left"), page.margins.left()},
                         {QLatin1String("top"), page.margins.top()},
                         {QLatin1String("right"), page.margins.right()},
                         {QLatin1String("bottom"), page.margins.bottom()}});
    return o;
}

PageSetup pageFromJson(const QJsonObject &o)
{
    PageSetup page;
    // A missing or empty "paper" means A4; for named papers customSize keeps its default and is
    // not read.
    page.paper = Paper(named(PaperNames, o, "paper", int(Paper::A4)));
    if (page.paper == Paper::Custom) {
        // readPageSize falls back to 0 for a missing width or height and then refuses it, so a
        // custom paper must give both.
        page.customSize = readPageSize(o);
    }
    page.landscape = o.value(QLatin1String("landscape")).toBool();
    // A missing margins object reads as empty, giving 10 mm on each side; every side must pass the
    // 0..2000 length check.
    const QJsonObject m = o.value(QLatin1String("margins")).toObject();
    page.margins = QMarginsF(length(m, "left", 10), length(m, "top", 10), length(m, "right", 10),
                             length(m, "bottom", 10));
    return page;
}

QJsonObject itemToJson(const ReportItem &item, const ReportFont &defaultFont)
{
    QJsonObject o;
    // A field item stores its dataset and field as one "dataset.field" string, and a text item
    // stores its text instead; itemFromJson tells the kind only by the presence of "field".
    if (item.kind == ItemKind::Field) {
        o.insert(QLatin1String("field"), item.dataset + QLatin1Char('.') + item.field);
        if (!item.numberFormat.isEmpty())
            o.insert(QLatin1String("numberFormat"), item.numberFormat);
        if (!item.dateFormat.isEmpty())
            o.insert(QLatin1String("dateFormat"), item.dateFormat);
    } else {
        o.insert(QLatin1String("text"), item.text);
    }
    writeRect(o, item.rect);
    writeStyle(o, item.style, defaultFont);
    return o;
}

ReportItem itemFromJson(const QJsonObject &o, const ReportFont &defaultFont)
{
    ReportItem item;
    // The kind is chosen by this key alone, so an item with both "field" and "text" reads as a
    // field and its text is dropped.
    if (o.contains(QLatin1String("field"))) {
        item.kind = ItemKind::Field;
        const QString ref = text(o, "field");
        const qsizetype dot = ref.indexOf(QLatin1Char('.'));
        // Splits at the first dot: "orders.total" gives dataset "orders" and field "total", and
        // "a.b.c" gives "a" and "b.c". A missing dot (-1), a leading dot (0) or a trailing dot is
        // refused.
        if (dot <= 0 || dot == ref.size() - 1)
            throw Malformed{QStringLiteral("字段应写作“数据集.字段”：%1").arg(ref)};
        item.dataset = ref.left(dot);
        item.field = ref.mid(dot + 1);
        item.numberFormat = text(o, "numberFormat");
        item.dateFormat = text(o, "dateFormat");
    } else {
        item.text = text(o, "text");
    }
    // readRect only fills in defaults, so the range checks for template items are made here: x, y,
    // width and height must each be within 0..2000.
    item.rect = readRect(o);
    checkLength(item.rect.x(), "x");
    checkLength(item.rect.y(), "y");
    checkLength(item.rect.width(), "width");
    checkLength(item.rect.height(), "height");
    item.style = readStyle(o, defaultFont);
    return item;
}

QJsonObject bandToJson(const ReportBand &band, const ReportFont &defaultFont)
{
    QJsonObject o;
    o.insert(QLatin1String("band"), nameOf(BandNames, int(band.kind)));
    // The height is always written, even at its default of 10; the dataset only when it is set.
    o.insert(QLatin1String("height"), band.height);
    if (!band.dataset.isEmpty())
        o.insert(QLatin1String("dataset"), band.dataset);
    QJsonArray items;
    for (const ReportItem &item : band.items)
        items.append(itemToJson(item, defaultFont));
    o.insert(QLatin1String("items"), items);
    return o;
}

ReportBand bandFromJson(const QJsonObject &o, const ReportFont &defaultFont)
{
    ReportBand band;
    // Checked first because named would otherwise turn a missing band name into its fallback 0,
    // the page header.
    if (text(o, "band").isEmpty())
        throw Malformed{QStringLiteral("区段缺少“band”")};
    band.kind = BandKind(named(BandNames, o, "band", 0));
    band.height = length(o, "height", 10);
    band.dataset = text(o, "dataset");
    // A missing "items" reads as an empty array. An entry that is not an object reads as an empty
    // one, giving a text item with empty text and the default 20 x 5 rect at 0,0.
    for (const QJsonValue &v : o.value(QLatin1String("items")).toArray())
        band.items.append(itemFromJson(v.toObject(), defaultFont));
    return band;
}

} // namespace

void writeRect(QJsonObject &o, const QRectF &rect)
{
    o.insert(QLatin1String("x"), rect.x());
    o.insert(QLatin1String("y"), rect.y());
    o.insert(QLatin1String("width"), rect.width());
    o.insert(QLatin1String("height"), rect.height());
}

QSizeF readPageSize(const QJsonObject &o)
{
    // Both sides are range-checked as lengths; QSizeF::isEmpty then refuses a width or height of
    // 0.
    const QSizeF size(length(o, "width", 0), length(o, "height", 0));
    if (size.isEmpty())
        throw Malformed{QStringLiteral("纸张的宽度和高度应大于0")};
    return size;
}

QRectF readRect(const QJsonObject &o)
{
    // Defaults of 0, 0, 20 and 5 mm, with no range check here; callers apply their own.
    return QRectF(number(o, "x", 0), number(o, "y", 0), number(o, "width", 20),
                  number(o, "height", 5));
}

void writeStyle(QJsonObject &o, const ItemStyle &style, const ReportFont &defaultFont)
{
    QJsonObject font;
    writeFont(font, style.font, defaultFont);
    if (!font.isEmpty())
        o.insert(QLatin1String("font"), font);
    // Each half is written only when it differs from left and vertically centred, the fallbacks
    // readStyle uses. A horizontal value not in HorizontalNames is written as "left" through
    // nameOf's fallback.
    const int horizontal = int(style.alignment & Qt::AlignHorizontal_Mask);
    const int vertical = int(style.alignment & Qt::AlignVertical_Mask);
    if (horizontal != Qt::AlignLeft)
        o.insert(QLatin1String("align"), nameOf(HorizontalNames, horizontal));
    if (vertical != Qt::AlignVCenter)
        o.insert(QLatin1String("valign"), nameOf(VerticalNames, vertical));
    if (style.frame != 0) {
        QString sides;
        for (const Named &n : SideNames)
            if (style.frame & n.value)
                sides += QLatin1String(n.name);
        o.insert(QLatin1String("frame"), sides);
    }
    // Compared with a default-constructed style's width (0.2), the same value readStyle uses as
    // its fallback.
    if (style.frameWidth != ItemStyle().frameWidth)
        o.insert(QLatin1String("frameWidth"), style.frameWidth);
}

ItemStyle readStyle(const QJsonObject &o, const ReportFont &defaultFont)
{
    ItemStyle style;
    style.font = readFont(o.value(QLatin1String("font")).toObject(), defaultFont);
    style.alignment = Qt::Alignment(named(HorizontalNames, o, "align", Qt::AlignLeft) |
                                    named(VerticalNames, o, "valign", Qt::AlignVCenter));
    // Each letter is looked up on its own and ORed in, so order and repeats do not matter: "tl"
    // and "ltl" both give FrameLeft|FrameTop (3). Any other character throws.
    for (const QChar c : text(o, "frame")) {
        bool ok = true;
        style.frame |= valueOf(SideNames, QString(c), &ok);
        if (!ok)
            throw Malformed{QStringLiteral("边框只能由 l、t、r、b 组成")};
    }
    style.frameWidth = length(o, "frameWidth", style.frameWidth);
    return style;
}

QByteArray toJson(const ReportTemplate &report)
{
    QJsonObject root;
    root.insert(QLatin1String("format"), QLatin1String(FormatName));
    root.insert(QLatin1String("version"), FormatVersion);
    root.insert(QLatin1String("page"), pageToJson(report.page));
    QJsonObject font;
    // The template font is stored relative to a default ReportFont, and each item font relative to
    // the template font, so report.font carries over to every item that did not override it.
    writeFont(font, report.font, ReportFont());
    root.insert(QLatin1String("font"), font);
    QJsonArray bands;
    for (const ReportBand &band : report.bands)
        bands.append(bandToJson(band, report.font));
    root.insert(QLatin1String("bands"), bands);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool fromJson(const QByteArray &json, ReportTemplate *report, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (doc.isNull()) {
        *error = QStringLiteral("报表模板不是有效的JSON文本（位置 %1：%2）")
                     .arg(parse.offset)
                     .arg(parse.errorString());
        return false;
    }
    // doc.object() of a JSON array is empty, so an array fails the format check below rather than
    // the parse.
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String(FormatName)) {
        *error = QStringLiteral("文件不是报表模板");
        return false;
    }
    try {
        // A missing version reads as 0 and is accepted; only a version above FormatVersion, or a
        // non-number, is refused.
        if (number(root, "version", 0) > FormatVersion)
            throw Malformed{QStringLiteral("报表模板的版本较新，无法读取")};
        // Parsed into a local and copied to *report only after every band has been read, so a
        // failure leaves the caller's template as it was.
        ReportTemplate read;
        read.page = pageFromJson(root.value(QLatin1String("page")).toObject());
        // Read before the bands, because every item font is stored relative to it.
        read.font = readFont(root.value(QLatin1String("font")).toObject(), ReportFont());
        for (const QJsonValue &v : root.value(QLatin1String("bands")).toArray()) {
            const ReportBand band = bandFromJson(v.toObject(), read.font);
            // A second band of the same kind is refused; for a new kind, addBand creates the slot
            // and the read band overwrites it.
            if (read.band(band.kind))
                throw Malformed{
                    QStringLiteral("区段重复：%1").arg(nameOf(BandNames, int(band.kind)))};
            read.addBand(band.kind) = band;
        }
        *report = read;
        return true;
    } catch (const Malformed &m) {
        *error = QStringLiteral("报表模板格式不正确：") + m.reason;
        return false;
    }
}

bool load(const QString &path, ReportTemplate *report, QString *error)
{
    QFile file(path);
    if (!file.exists()) {
        *error = QStringLiteral("报表模板文件不存在：") + path;
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("报表模板文件无法读取：%1（%2）").arg(path, file.errorString());
        return false;
    }
    // A parse error from fromJson gets the path appended; the existence and open checks above give
    // their own messages.
    if (!fromJson(file.readAll(), report, error)) {
        *error += QStringLiteral("：") + path;
        return false;
    }
    return true;
}

bool save(const QString &path, const ReportTemplate &report, QString *error)
{
    // A field item without its dataset and field could be saved but never read again.
    QStringList incomplete;
    // Each offending item is listed by its band caption and its 1-based position. A dataset
    // containing a dot is refused because itemFromJson splits at the first dot: dataset "a.b" with
    // field "c" would read back as "a" and "b.c".
    for (const ReportBand &band : report.bands)
        for (qsizetype i = 0; i < band.items.size(); ++i) {
            const ReportItem &item = band.items.at(i);
            if (item.kind == ItemKind::Field && (item.dataset.isEmpty() || item.field.isEmpty() ||
                                                 item.dataset.contains(QLatin1Char('.'))))
                incomplete
                    << QStringLiteral("%1第%2项").arg(::BandNames::caption(band.kind)).arg(i + 1);
        }
    if (!incomplete.isEmpty()) {
        *error = QStringLiteral("报表模板未保存：以下字段项未选定数据集和字段：") +
                 incomplete.join(QStringLiteral("、"));
        return false;
    }
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed open,
    // write or commit leaves any existing file as it was; the error text comes from QSaveFile.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(toJson(report)) >= 0 && file.commit())
        return true;
    *error = QStringLiteral("报表模板文件无法保存：%1（%2）").arg(path, file.errorString());
    return false;
}

} // namespace TemplateFile

/*
 * Turns a template into prepared pages. run opens every dataset the template names, and binds each
 * band's items to datasets and column indexes once. It then walks the master rows, or a single
 * pass when there is no master band. Each master row starts a page. Detail rows spill onto new
 * pages, repeating the page header and detail header. The footer goes after the detail rows, on a
 * new page if it does not fit. m_y and m_pageHasBody are the layout state shared by newPage, fits
 * and place.
 */
#include "reportbuilder.h"

#include "reporterror.h"
#include "reportformat.h"

#include "platform/db/dataset.h"

#include <vector>

namespace ReportBuilder {
namespace {

// A text item keeps a null dataset and column -1; a field item gets both filled in by bind.
struct BoundItem
{
    const ReportItem *item;
    Dataset *dataset = nullptr;
    int column = -1;
};

struct BoundBand
{
    const ReportBand *band = nullptr;
    Dataset *dataset = nullptr;
    std::vector<BoundItem> items;
};

class Builder
{
public:
    Builder(const ReportTemplate &report, const DatasetLookup &lookup)
        : m_report(report), m_lookup(lookup), m_content(report.page.contentRect())
    {}

    PreparedReport run()
    {
        openDatasets();
        m_pageHeader = bind(BandKind::PageHeader);
        m_master = bind(BandKind::Master);
        m_detailHeader = bind(BandKind::DetailHeader);
        m_detail = bind(BandKind::Detail);
        m_footer = bind(BandKind::Footer);
        if (m_master.band) {
            Dataset *rows = m_master.dataset;
            for (rows->first(); !rows->eof(); rows->next())
                masterRow();
        } else {
            masterRow();
        }
        return m_pages;
    }

private:
    Dataset *datasetNamed(const QString &name)
    {
        // An empty lookup function counts as finding nothing, so any named dataset then raises
        // ReportError.
        Dataset *dataset = m_lookup ? m_lookup(name) : nullptr;
        if (!dataset)
            throw ReportError(QStringLiteral("报表数据集不存在：") + name);
        return dataset;
    }

    // The master band's rows first, so that a detail opened after it follows its first row.
    void openDatasets()
    {
        QStringList names;
        for (BandKind kind : {BandKind::Master, BandKind::Detail})
            if (const ReportBand *b = m_report.band(kind); b && !b->dataset.isEmpty())
                names << b->dataset;
        // Field datasets are added only if not already listed. A master and detail band naming the
        // same dataset can appear twice, but the isActive check opens it only once.
        for (const ReportBand &b : m_report.bands)
            for (const ReportItem &item : b.items)
                if (item.kind == ItemKind::Field && !names.contains(item.dataset))
                    names << item.dataset;
        for (const QString &name : names) {
            Dataset *dataset = datasetNamed(name);
            if (!dataset->isActive())
                dataset->open();
        }
    }

    BoundBand bind(BandKind kind)
    {
        BoundBand bound;
        bound.band = m_report.band(kind);
        if (!bound.band)
            return bound;
        // Only the master and detail bands iterate rows, so only they must name a dataset.
        if (kind == BandKind::Master || kind == BandKind::Detail) {
            if (bound.band->dataset.isEmpty())
                throw ReportError(QStringLiteral("报表的数据区段没有指定数据集"));
            bound.dataset = datasetNamed(bound.band->dataset);
        }
        for (const ReportItem &item : bound.band->items) {
            BoundItem b{&item};
            if (item.kind == ItemKind::Field) {
                b.dataset = datasetNamed(item.dataset);
                b.column = b.dataset->fieldIndex(item.field);
                // An unknown field fails the whole build here, before any page is laid out.
                if (b.column < 0)
                    throw ReportError(
                        QStringLiteral("报表字段不存在：%1.%2").arg(item.dataset, item.field));
            }
            bound.items.push_back(b);
        }
        return bound;
    }

    void masterRow()
    {
        newPage();
        place(m_master);
        if (m_detail.band) {
            place(m_detailHeader);
            Dataset *rows = m_detail.dataset;
            // The detail rows start from the first row again for each master row.
            for (rows->first(); !rows->eof(); rows->next()) {
                // When the next detail row does not fit, it goes to a fresh page under a repeated
                // detail header.
                if (!fits(m_detail)) {
                    newPage();
                    place(m_detailHeader);
                }
                place(m_detail);
            }
        }
        if (!fits(m_footer))
            newPage();
        place(m_footer);
    }

    void newPage()
    {
        PreparedPage page;
        page.size = m_report.page.size();
        m_pages.append(page);
        m_y = m_content.top();
        m_pageHasBody = false;
        place(m_pageHeader);
    }

    // A band that is taller than a page's free space on an otherwise empty page is placed all
    // the same, so that a too small page never loops.
    bool fits(const BoundBand &bound) const
    {
        // For example, with the content bottom at 280 mm, m_y at 270 and a 15 mm band, 285 is past
        // 280, so the band does not fit. A band with no definition always fits.
        return !bound.band || !m_pageHasBody || m_y + bound.band->height <= m_content.bottom();
    }

    void place(const BoundBand &bound)
    {
        if (!bound.band)
            return;
        PreparedPage &page = m_pages.last();
        for (const BoundItem &b : bound.items) {
            const ReportItem &item = *b.item;
            PreparedItem out;
            // Item rectangles are relative to their band; this moves them to the content area's
            // left edge and the band's current top.
            out.rect = item.rect.translated(m_content.left(), m_y);
            out.style = item.style;
            if (item.kind == ItemKind::Text)
                out.text = item.text;
            else if (b.dataset->recNo() >= 0)
                out.text = ReportFormat::value(b.dataset->value(b.column), item.numberFormat,
                                               item.dateFormat);
            page.items.append(out);
        }
        m_y += bound.band->height;
        // Headers do not count as body, so a page holding only headers still takes a band that is
        // too tall instead of starting yet another page.
        if (bound.band->kind != BandKind::PageHeader && bound.band->kind != BandKind::DetailHeader)
            m_pageHasBody = true;
    }

    const ReportTemplate &m_report;
    // A reference to the caller's lookup. It stays valid because build uses the Builder only
    // within its own call.
    const DatasetLookup &m_lookup;
    const QRectF m_content;
    PreparedReport m_pages;
    double m_y = 0;
    bool m_pageHasBody = false;
    BoundBand m_pageHeader, m_master, m_detailHeader, m_detail, m_footer;
};

} // namespace

PreparedReport build(const ReportTemplate &report, const DatasetLookup &lookup)
{
    return Builder(report, lookup).run();
}

} // namespace ReportBuilder

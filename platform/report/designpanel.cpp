/*
 * Builds the property panel: one group for the selected item and one for the selected band.
 * showItem and showBand copy the template's item or band into the panel and fill the widgets with
 * m_loading set, so the signals the setters fire do not count as edits. Any user edit rereads the
 * whole group into that copy and emits itemEdited or bandEdited with it. The panel never writes
 * into a template; whoever receives the signals applies the edit. Passing nullptr disables the
 * group and leaves its widgets showing the previous values.
 */
#include "designpanel.h"

#include "templatefile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Every number shows two decimals, with the given range, step and unit suffix.
QDoubleSpinBox *number(const QString &name, double minimum, double maximum, double step,
                       const QString &suffix)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setDecimals(2);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    return box;
}

QLineEdit *line(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

QComboBox *choices(const QString &name, const QStringList &items, bool editable)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setEditable(editable);
    box->addItems(items);
    return box;
}

// The positions in these arrays match the order of the alignment choices and frame check boxes.
// showItem and readItem use them to map between flags and indexes.
const Qt::Alignment Horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
const Qt::Alignment Vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
const FrameSide Sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};

} // namespace

DesignPanel::DesignPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    buildItemGroup();
    buildBandGroup();
    layout->addWidget(m_itemGroup);
    layout->addWidget(m_bandGroup);
    layout->addStretch();
    // Both groups start disabled until something is selected.
    showItem(nullptr);
    showBand(nullptr);
}

void DesignPanel::buildItemGroup()
{
    const QString mm = QStringLiteral(" 毫米");
    m_itemGroup = new QGroupBox(QStringLiteral("项目"));
    m_text = line(QStringLiteral("itemText"));
    m_dataset = line(QStringLiteral("itemDataset"));
    m_field = line(QStringLiteral("itemField"));
    // These minimums match the canvas: position at least 0 and size at least 0.5 mm, the limits a
    // drag applies.
    m_x = number(QStringLiteral("itemX"), 0, 2000, 0.5, mm);
    m_y = number(QStringLiteral("itemY"), 0, 2000, 0.5, mm);
    m_width = number(QStringLiteral("itemWidth"), 0.5, 2000, 0.5, mm);
    m_height = number(QStringLiteral("itemHeight"), 0.5, 2000, 0.5, mm);
    m_family =
        choices(QStringLiteral("fontFamily"),
                {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")}, true);
    // The font size range comes from TemplateFile, so the panel offers no size outside it.
    m_size = number(QStringLiteral("fontSize"), TemplateFile::MinFontSize,
                    TemplateFile::MaxFontSize, 0.5, QStringLiteral(" 磅"));
    m_bold = new QCheckBox(QStringLiteral("粗体"));
    m_bold->setObjectName(QStringLiteral("fontBold"));
    m_italic = new QCheckBox(QStringLiteral("斜体"));
    m_italic->setObjectName(QStringLiteral("fontItalic"));
    m_underline = new QCheckBox(QStringLiteral("下划线"));
    m_underline->setObjectName(QStringLiteral("fontUnderline"));
    m_alignH = choices(QStringLiteral("alignH"),
                       {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")},
                       false);
    m_alignV =
        choices(QStringLiteral("alignV"),
                {QStringLiteral("顶端"), QStringLiteral("中间"), QStringLiteral("底端")}, false);
    // Left, top, right, bottom: the same order as Sides, so m_frame[i] stands for Sides[i].
    const char *const sideNames[] = {"frameLeft", "frameTop", "frameRight", "frameBottom"};
    const QString sideCaptions[] = {QStringLiteral("左"), QStringLiteral("上"),
                                    QStringLiteral("右"), QStringLiteral("下")};
    auto *sides = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(sideCaptions[i]);
        m_frame[i]->setObjectName(QString::fromLatin1(sideNames[i]));
        sides->addWidget(m_frame[i]);
    }
    m_frameWidth = number(QStringLiteral("frameWidth"), 0.1, 5, 0.1, mm);
    // Editable, with an empty first choice for no format; any other pattern can be typed.
    m_numberFormat =
        choices(QStringLiteral("numberFormat"),
                {QString(), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0.000"),
                 QStringLiteral("#,##0.00"), QStringLiteral("#,##0.##")},
                true);
    m_dateFormat = choices(QStringLiteral("dateFormat"),
                           {QString(), QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年M月d日"),
                            QStringLiteral("yyyy-MM-dd H:mm:ss")},
                           true);
    auto *styles = new QHBoxLayout;
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addWidget(m_underline);

    auto *form = new QFormLayout(m_itemGroup);
    form->addRow(QStringLiteral("文字"), m_text);
    form->addRow(QStringLiteral("数据集"), m_dataset);
    form->addRow(QStringLiteral("字段"), m_field);
    form->addRow(QStringLiteral("左"), m_x);
    form->addRow(QStringLiteral("上"), m_y);
    form->addRow(QStringLiteral("宽"), m_width);
    form->addRow(QStringLiteral("高"), m_height);
    form->addRow(QStringLiteral("字体"), m_family);
    form->addRow(QStringLiteral("字号"), m_size);
    form->addRow(QString(), styles);
    form->addRow(QStringLiteral("水平对齐"), m_alignH);
    form->addRow(QStringLiteral("垂直对齐"), m_alignV);
    form->addRow(QStringLiteral("边框"), sides);
    form->addRow(QStringLiteral("边框线宽"), m_frameWidth);
    form->addRow(QStringLiteral("数字格式"), m_numberFormat);
    form->addRow(QStringLiteral("日期格式"), m_dateFormat);

    // Every editor of the group calls readItem, which rereads all widgets rather than only the one
    // that changed.
    const auto edited = [this] { readItem(); };
    // textEdited fires for the user's typing only, not for setText. The other signals below also
    // fire when showItem sets values, and readItem ignores those through m_loading.
    for (QLineEdit *e : {m_text, m_dataset, m_field})
        connect(e, &QLineEdit::textEdited, this, edited);
    for (QDoubleSpinBox *b : {m_x, m_y, m_width, m_height, m_size, m_frameWidth})
        connect(b, &QDoubleSpinBox::valueChanged, this, edited);
    for (QCheckBox *c :
         {m_bold, m_italic, m_underline, m_frame[0], m_frame[1], m_frame[2], m_frame[3]})
        connect(c, &QCheckBox::toggled, this, edited);
    for (QComboBox *c : {m_alignH, m_alignV})
        connect(c, &QComboBox::currentIndexChanged, this, edited);
    // currentTextChanged is used so that text typed into these editable boxes counts as an edit.
    for (QComboBox *c : {m_family, m_numberFormat, m_dateFormat})
        connect(c, &QComboBox::currentTextChanged, this, edited);
}

void DesignPanel::buildBandGroup()
{
    m_bandGroup = new QGroupBox(QStringLiteral("区段"));
    m_bandHeight = number(QStringLiteral("bandHeight"), 1, 2000, 0.5, QStringLiteral(" 毫米"));
    m_bandDataset = line(QStringLiteral("bandDataset"));
    auto *form = new QFormLayout(m_bandGroup);
    form->addRow(QStringLiteral("高度"), m_bandHeight);
    form->addRow(QStringLiteral("数据集"), m_bandDataset);
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this] { readBand(); });
    connect(m_bandDataset, &QLineEdit::textEdited, this, [this] { readBand(); });
}

void DesignPanel::showItem(const ReportItem *item)
{
    m_itemGroup->setEnabled(item != nullptr);
    if (!item)
        return;
    // Without this flag, each setter below would call readItem and emit a half-filled item.
    m_loading = true;
    // The copy carries members the widgets do not show, such as the kind, through to itemEdited
    // unchanged.
    m_item = *item;
    const bool field = item->kind == ItemKind::Field;
    // A text item edits its text; a field item edits its dataset, field and formats.
    m_text->setEnabled(!field);
    m_dataset->setEnabled(field);
    m_field->setEnabled(field);
    m_numberFormat->setEnabled(field);
    m_dateFormat->setEnabled(field);
    m_text->setText(item->text);
    m_dataset->setText(item->dataset);
    m_field->setText(item->field);
    m_x->setValue(item->rect.x());
    m_y->setValue(item->rect.y());
    m_width->setValue(item->rect.width());
    m_height->setValue(item->rect.height());
    m_family->setCurrentText(item->style.font.family);
    m_size->setValue(item->style.font.size);
    m_bold->setChecked(item->style.font.bold);
    m_italic->setChecked(item->style.font.italic);
    m_underline->setChecked(item->style.font.underline);
    // An alignment with none of the three flags on an axis leaves that choice at its previous
    // index.
    for (int i = 0; i < 3; ++i) {
        if (item->style.alignment & Horizontal[i])
            m_alignH->setCurrentIndex(i);
        if (item->style.alignment & Vertical[i])
            m_alignV->setCurrentIndex(i);
    }
    for (int i = 0; i < 4; ++i)
        m_frame[i]->setChecked(item->style.frame & Sides[i]);
    m_frameWidth->setValue(item->style.frameWidth);
    m_numberFormat->setCurrentText(item->numberFormat);
    m_dateFormat->setCurrentText(item->dateFormat);
    m_loading = false;
}

void DesignPanel::showBand(const ReportBand *band)
{
    m_bandGroup->setEnabled(band != nullptr);
    if (!band)
        return;
    m_loading = true;
    m_band = *band;
    m_bandHeight->setValue(band->height);
    m_bandDataset->setText(band->dataset);
    // Only master and detail bands take a dataset; the field still shows the band's value.
    m_bandDataset->setEnabled(band->kind == BandKind::Master || band->kind == BandKind::Detail);
    m_loading = false;
}

void DesignPanel::readItem()
{
    if (m_loading)
        return;
    ReportItem &item = m_item;
    // Only the members that belong to the item's kind are read back. Dataset and field are
    // trimmed, the formats are not.
    if (item.kind == ItemKind::Text) {
        item.text = m_text->text();
    } else {
        item.dataset = m_dataset->text().trimmed();
        item.field = m_field->text().trimmed();
        item.numberFormat = m_numberFormat->currentText();
        item.dateFormat = m_dateFormat->currentText();
    }
    item.rect = QRectF(m_x->value(), m_y->value(), m_width->value(), m_height->value());
    item.style.font.family = m_family->currentText();
    item.style.font.size = m_size->value();
    item.style.font.bold = m_bold->isChecked();
    item.style.font.italic = m_italic->isChecked();
    item.style.font.underline = m_underline->isChecked();
    item.style.alignment =
        Horizontal[m_alignH->currentIndex()] | Vertical[m_alignV->currentIndex()];
    // Rebuilt from zero, so an unchecked side is cleared from the frame.
    item.style.frame = 0;
    for (int i = 0; i < 4; ++i)
        if (m_frame[i]->isChecked())
            item.style.frame |= Sides[i];
    item.style.frameWidth = m_frameWidth->value();
    emit itemEdited(item);
}

void DesignPanel::readBand()
{
    if (m_loading)
        return;
    // The copy from showBand keeps the band's kind and items; only height and dataset come from
    // the widgets.
    m_band.height = m_bandHeight->value();
    m_band.dataset = m_bandDataset->text().trimmed();
    emit bandEdited(m_band);
}

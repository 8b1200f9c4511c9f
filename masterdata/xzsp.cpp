/*
 * Edits one goods record in dd_spmcb, together with its picture, its option lists and, for
 * materials, its stock row. The caller runs prepareNew, which takes the category captions and
 * indices and unlocks the code box, or prepareModify, which loads a row and its stored picture and
 * locks the code. Many boxes stay hidden but are still filled, read and carried into the insert.
 * "保存" runs checkRequired, applyDefaults and readValues, decides between insert and update by
 * whether the code already exists, and then calls save, which writes everything inside one
 * transaction. A CodeTaken result turns the save into an update once the operator confirms it.
 * After a new goods the form is cleared for the next one; after an update the dialog is accepted.
 */
#include "xzsp.h"

#include "photos.h"

#include "core/datahub.h"
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "core/pinyin.h"
#include "core/stockrow.h"
#include "core/treefill.h"
#include "core/treeutils.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/text/valuerange.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/enternavigator.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These are the two choices of ComboBox4; Material also decides in save whether a stock row is
// written.
const QString Material = QStringLiteral("物料");
const QString Product = QStringLiteral("产品");

QComboBox *comboBox(const char *name, bool editable, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    return box;
}

QLabel *label(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

void setText(QComboBox *box, const QString &text)
{
    box->setEditText(text);
}

// Refills the box from the dd_fzb rows whose bz equals list, taking each row's nr field in query
// order. The shared dataset is closed before and after use, and the box is left with no selection
// and empty text, so no option is preselected.
void fillList(QComboBox *box, Dataset *query, const QString &sql, const QString &list)
{
    box->clear();
    box->setEditText(QString());
    query->close();
    query->setSql(sql);
    query->setParameter(QStringLiteral("bz"), list);
    query->open();
    for (query->first(); !query->eof(); query->next())
        box->addItem(query->field(QStringLiteral("nr")).asString());
    query->close();
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

} // namespace

// Holds the form's contents as readValues parses them for save. categoryKnown is true only when
// both the node and the parent index labels hold integers.
struct TFormxzsp::Values
{
    QString spbh, spmc, xhgg, dw, pyzjh, bzsm, zdspbh, qxdw, pzwh, cd, wlorcp, lb;
    double jhdj = 0, xsdj = 0, zxdj = 0, zxjhdj = 0, dglsdj = 0, zxlsdj = 0, slz = 0, fydj = 0;
    int zxs = 1, qx = 0, jiid = 0, fid = 0;
    bool categoryKnown = false;
};

TFormxzsp::TFormxzsp(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxzsp"));
    setWindowTitle(QStringLiteral("编辑商品"));
    buildControls();
    layoutControls();
}

void TFormxzsp::buildControls()
{
    Label15 = new QLabel(QStringLiteral("类别名称："), this);
    Label15->setObjectName(QStringLiteral("Label15"));
    lblNodeCaption = label("lblNodeCaption", this);
    lblNodeIndex = label("lblNodeIndex", this);
    lblParentCaption = label("lblParentCaption", this);
    lblParentIndex = label("lblParentIndex", this);
    lblNodeCaption->setText(QStringLiteral("请选择"));
    lblNodeIndex->setText(QStringLiteral("请选择"));
    lblParentCaption->setText(QStringLiteral("请选择"));
    // "请选择" is not an integer, so until prepareNew sets real indices readValues leaves
    // categoryKnown false and a new goods is refused.
    lblParentIndex->setText(QStringLiteral("请选择"));

    // Made in the order shown, which Tab and Enter follow.
    Edit1 = namedEdit(QStringLiteral("Edit1"), this);
    Edit2 = namedEdit(QStringLiteral("Edit2"), this);
    Edit14 = namedEdit(QStringLiteral("Edit14"), this);
    Edit3 = namedEdit(QStringLiteral("Edit3"), this);
    ComboBox1 = comboBox("ComboBox1", true, this);
    Edit4 = namedEdit(QStringLiteral("Edit4"), this);
    Edit5 = namedEdit(QStringLiteral("Edit5"), this);
    ComboBox4 = comboBox("ComboBox4", false, this);
    ComboBox4->addItems({Material, Product});
    ComboBox4->setCurrentIndex(-1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Image1 = label("Image1", this);
    Image1->setScaledContents(true);
    Image1->setFixedSize(240, 180);
    Image1->setFrameShape(QFrame::StyledPanel);

    SpeedButton1 =
        namedButton(QStringLiteral("SpeedButton1"), QStringLiteral("自动生成编号"), this);
    BitBtn8 = namedButton(QStringLiteral("BitBtn8"), QStringLiteral("拍照"), this);
    BitBtn4 = namedButton(QStringLiteral("BitBtn4"), QStringLiteral("选择照片"), this);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), this);
    ini = namedButton(QStringLiteral("ini"), QStringLiteral("ini"), this);
    ini->hide();
    // None of these buttons becomes the default button, so pressing Enter in a box is not taken as
    // a click.
    for (QPushButton *b : {SpeedButton1, BitBtn8, BitBtn4, BitBtn1, BitBtn2, ini})
        b->setAutoDefault(false);

    ezdbh = namedEdit(QStringLiteral("ezdbh"), this);
    ezdbh->setReadOnly(true);
    Edit6 = namedEdit(QStringLiteral("Edit6"), this);
    ComboBox2 = comboBox("ComboBox2", true, this);
    ComboBox3 = comboBox("ComboBox3", false, this);
    // The list ends with an empty item, so findText in prepareModify can select it when the stored
    // qxdw is empty.
    ComboBox3->addItems({QStringLiteral("天"), QStringLiteral("月"), QStringLiteral("年"),
                         QStringLiteral("不填"), QString()});
    Edit7 = namedEdit(QStringLiteral("Edit7"), this);
    Edit8 = namedEdit(QStringLiteral("Edit8"), this);
    Edit9 = namedEdit(QStringLiteral("Edit9"), this);
    Edit10 = namedEdit(QStringLiteral("Edit10"), this);
    Edit11 = namedEdit(QStringLiteral("Edit11"), this);
    Edit12 = namedEdit(QStringLiteral("Edit12"), this);
    Edit13 = namedEdit(QStringLiteral("Edit13"), this);
    cbpzwh = comboBox("cbpzwh", true, this);
    cbcd = comboBox("cbcd", true, this);
    // The hidden widgets are still cleared, filled and read, and their values reach the insert
    // statement.
    for (QWidget *held : std::initializer_list<QWidget *>{
             lblNodeIndex, lblParentCaption, lblParentIndex, ezdbh, Edit6, ComboBox2, ComboBox3,
             Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13, cbpzwh, cbcd})
        held->hide();

    // The initials follow the name on every change and overwrite anything typed into Edit14.
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
    Guard::onClicked(ini, this, &TFormxzsp::iniClick);
    Guard::onClicked(SpeedButton1, this, &TFormxzsp::SpeedButton1Click);
    Guard::onClicked(BitBtn8, this, &TFormxzsp::BitBtn8Click);
    Guard::onClicked(BitBtn4, this, &TFormxzsp::BitBtn4Click);
    Guard::onClicked(BitBtn1, this, &TFormxzsp::BitBtn1Click);
    // "返回" rejects the dialog without saving anything.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormxzsp::layoutControls()
{
    auto *category = new QHBoxLayout;
    category->addWidget(Label15);
    category->addWidget(lblNodeCaption);
    category->addStretch();

    auto *fields = new QGridLayout;
    // Puts the caption in column 0, the field in column 1 and an optional extra widget in column
    // 2.
    const auto row = [&](int r, const QString &caption, QWidget *field, QWidget *extra = nullptr) {
        fields->addWidget(new QLabel(caption, this), r, 0);
        fields->addWidget(field, r, 1);
        if (extra)
            fields->addWidget(extra, r, 2);
    };
    row(0, QStringLiteral("编号"), Edit1, SpeedButton1);
    row(1, QStringLiteral("名称"), Edit2);
    row(2, QStringLiteral("拼音助记符"), Edit14);
    row(3, QStringLiteral("型号规格"), Edit3);
    row(4, QStringLiteral("单位"), ComboBox1);
    row(5, QStringLiteral("进货价"), Edit4);
    row(6, QStringLiteral("销售价"), Edit5);
    row(7, QStringLiteral("物料还是产品"), ComboBox4);
    row(8, QStringLiteral("备注"), Memo1);

    auto *picture = new QGroupBox(QStringLiteral("图片"), this);
    auto *pictureLayout = new QVBoxLayout(picture);
    pictureLayout->addWidget(Image1);
    pictureLayout->addWidget(BitBtn8);
    pictureLayout->addWidget(BitBtn4);
    pictureLayout->addStretch();

    auto *body = new QHBoxLayout;
    body->addLayout(fields, 1);
    body->addWidget(picture);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(category);
    layout->addLayout(body);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));
    Memo1->setTabChangesFocus(true); // Enter makes a new line of the remark, Tab leaves it
    // The code's button beside it, and "保存" straight after the last box.
    chainTabOrder({Edit1, SpeedButton1, Edit2, Edit14, Edit3, ComboBox1, Edit4, Edit5, ComboBox4,
                   Memo1, BitBtn1, BitBtn2, BitBtn8, BitBtn4});
    EnterNavigator::install(this);
}

// Empties the boxes, stamps the hidden Edit6 with today's date and reloads the four option lists.
// It also runs after each new goods is saved. m_picture and Image1 are not touched here.
void TFormxzsp::iniClick()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5})
        e->clear();
    Memo1->clear();
    ezdbh->clear();
    Edit6->setText(ValueText::date(QDate::currentDate()));
    for (QLineEdit *e : {Edit7, Edit8, Edit9, Edit10, Edit11, Edit13, Edit14})
        e->clear();
    // ComboBox1 selects every column while the other three lists select only nr; fillList reads
    // only nr in both cases.
    fillList(ComboBox1, dbhouse->qy,
             QStringLiteral("select * from dd_fzb where bz= :bz order by nr "),
             QStringLiteral("商品单位"));
    const QString names = QStringLiteral("select nr from dd_fzb where bz= :bz order by nr ");
    fillList(ComboBox2, dbhouse->qcx, names, QStringLiteral("保质期"));
    fillList(cbpzwh, dbhouse->qcx, names, QStringLiteral("批准文号"));
    fillList(cbcd, dbhouse->qcx, names, QStringLiteral("生产厂家"));
    // ComboBox4 goes back to no choice, so checkRequired asks for it again.
    ComboBox4->setCurrentIndex(-1);
}

void TFormxzsp::prepareNew(const QString &nodeCaption, const QString &nodeIndex,
                           const QString &parentCaption, const QString &parentIndex)
{
    m_modifying = false;
    Edit1->setReadOnly(false);
    SpeedButton1->setEnabled(true);
    lblNodeCaption->setText(nodeCaption);
    lblNodeIndex->setText(nodeIndex);
    lblParentCaption->setText(parentCaption);
    lblParentIndex->setText(parentIndex);
}

// Locks the code and fills every box from the given row. The stored picture is kept in m_picture
// only if it decodes. An unreadable one leaves m_picture empty, so save does not touch the stored
// picture.
void TFormxzsp::prepareModify(Dataset &goods)
{
    m_modifying = true;
    Label15->hide();
    lblNodeCaption->hide();
    const auto text = [&goods](const char *field) {
        return goods.field(QString::fromLatin1(field)).asString();
    };
    const auto number = [&goods](const char *field) {
        return ValueText::number(goods.field(QString::fromLatin1(field)).asFloat());
    };
    lblNodeCaption->setText(text("lb"));
    lblNodeIndex->setText(number("jiid"));
    lblParentIndex->setText(number("fid"));

    Dataset *qtp = dbhouse->qtp;
    qtp->close();
    qtp->setSql(QStringLiteral("select * from dd_sptpb where spbh= :spbh "));
    qtp->setParameter(QStringLiteral("spbh"), text("spbh"));
    qtp->open();
    const QByteArray stored =
        qtp->isEmpty() ? QByteArray() : qtp->field(QStringLiteral("tp")).value().toByteArray();
    qtp->close();
    m_picture.clear();
    Image1->clear();
    if (!stored.isEmpty() && !setPicture(stored))
        Prompt::message(QStringLiteral("商品图片无法读取，不能显示；原来的图片仍然保留。"));

    Edit1->setReadOnly(true);
    SpeedButton1->setEnabled(false);
    Edit1->setText(text("spbh"));
    Edit2->setText(text("spmc"));
    Edit3->setText(text("xhgg"));
    setText(ComboBox1, text("dw"));
    Edit4->setText(number("jhdj"));
    Edit5->setText(number("xsdj"));
    Memo1->setPlainText(text("bzsm"));
    ezdbh->setText(text("zdspbh"));
    Edit7->setText(number("zxs"));
    Edit8->setText(number("zxdj"));
    Edit6->clear();
    // The shelf-life box always shows "1" here; the update statement does not write qx, so this
    // value only has to pass readValues' integer check.
    setText(ComboBox2, QStringLiteral("1"));
    // A stored unit that is none of the items gives index −1, which leaves ComboBox3 with no
    // selection.
    ComboBox3->setCurrentIndex(ComboBox3->findText(text("qxdw")));
    Edit9->setText(number("zxjhdj"));
    Edit10->setText(number("dglsdj"));
    Edit11->setText(number("zxlsdj"));
    setText(cbpzwh, text("pzwh"));
    setText(cbcd, text("cd"));
    Edit12->setText(number("slz"));
    Edit13->setText(number("fydj"));
    Edit14->setText(text("pyzjh"));
    ComboBox4->setCurrentIndex(ComboBox4->findText(text("wlorcp")));
}

// Only bytes that QImage can decode are kept; on failure m_picture and the picture shown stay as
// they were.
bool TFormxzsp::setPicture(const QByteArray &jpeg)
{
    QImage image;
    if (jpeg.isEmpty() || !image.loadFromData(jpeg))
        return false;
    m_picture = jpeg;
    Image1->setPixmap(QPixmap::fromImage(image));
    return true;
}

// The operator's picture replaces the one shown; none taken or chosen keeps it.
void TFormxzsp::BitBtn8Click()
{
    const QByteArray jpeg = TakePhoto(this);
    if (!jpeg.isEmpty())
        setPicture(jpeg);
}

void TFormxzsp::BitBtn4Click()
{
    const QByteArray jpeg = ChoosePhoto(this);
    if (!jpeg.isEmpty())
        setPicture(jpeg);
}

void TFormxzsp::SpeedButton1Click()
{
    // The code goes into Edit1 and into the hidden ezdbh, which is stored as zdspbh on insert.
    const QString code = NewGoodsCode();
    Edit1->setText(code);
    ezdbh->setText(code);
}

void TFormxzsp::Edit2Change()
{
    // An empty name gives empty initials without calling GetPinyinInitials.
    Edit14->setText(Edit2->text().isEmpty() ? QString() : GetPinyinInitials(Edit2->text()));
}

bool TFormxzsp::checkRequired()
{
    // Unlike the other checks, an empty code does not move the focus.
    if (Edit1->text().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("编号不能为空！"));
        return false;
    }
    if (Edit2->text().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("名称不能为空！"));
        Edit2->setFocus();
        return false;
    }
    if (ComboBox4->currentIndex() < 0) {
        Prompt::message(QStringLiteral("物料还是产品不能为空！"));
        ComboBox4->setFocus();
        return false;
    }
    return true;
}

// Fills empty boxes before readValues so that they parse. For example, an empty Edit7, or one
// holding "0" or "0.0", becomes "1". Text that is not a number is left as typed, and readValues
// then reports it. Edit13 is always overwritten with Edit10, so the member price equals the retail
// price.
void TFormxzsp::applyDefaults()
{
    if (ComboBox2->currentText().isEmpty())
        setText(ComboBox2, QStringLiteral("0"));
    for (QLineEdit *e : {Edit8, Edit4, Edit5})
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    bool ok = false;
    if (Edit7->text().isEmpty() || (ValueText::toNumber(Edit7->text(), &ok) == 0 && ok))
        Edit7->setText(QStringLiteral("1"));
    if (Edit9->text().isEmpty())
        Edit9->setText(QStringLiteral("1"));
    for (QLineEdit *e : {Edit10, Edit11, Edit12})
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    Edit13->setText(Edit10->text());
}

// Every number is read before anything is written: a box that does not hold one
// stops the save with its name.
bool TFormxzsp::readValues(Values &v)
{
    // Each lambda sets bad only while it is still empty, so only the first problem is reported,
    // although every box is still read. For example, Edit4 "abc" and Edit5 "x" give a message that
    // names only 进货价.
    QString bad;
    const auto number = [&bad](QLineEdit *box, const QString &name) {
        double value = 0;
        const ValueRange::Read read = ValueRange::readNumber(box->text().trimmed(), &value);
        if (read == ValueRange::Read::NotNumber && bad.isEmpty())
            bad = name + QStringLiteral("必须是数字：") + box->text();
        if (read == ValueRange::Read::OutOfRange && bad.isEmpty())
            bad = ValueRange::numberRefused(name);
        return value;
    };
    const auto integer = [&bad](const QString &text, const QString &name) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok && bad.isEmpty())
            bad = name + QStringLiteral("必须是整数：") + text;
        // A box that is not an integer yields 0, but its message stops the save before the value
        // is used.
        return ok ? value : 0;
    };
    v.spbh = Edit1->text();
    v.spmc = Edit2->text();
    v.xhgg = Edit3->text();
    v.dw = ComboBox1->currentText();
    v.pyzjh = Edit14->text();
    v.bzsm = Memo1->toPlainText();
    v.zdspbh = ezdbh->text();
    v.qxdw = ComboBox3->currentText();
    v.pzwh = cbpzwh->currentText();
    v.cd = cbcd->currentText();
    v.wlorcp = ComboBox4->currentText();
    v.lb = lblNodeCaption->text();
    v.jhdj = number(Edit4, QStringLiteral("进货价"));
    v.xsdj = number(Edit5, QStringLiteral("销售价"));
    // toInt rejects decimals, so "1.5" in Edit7 stops the save with 每箱个数.
    v.zxs = integer(Edit7->text(), QStringLiteral("每箱个数"));
    v.zxdj = number(Edit8, QStringLiteral("整箱批发价"));
    v.zxjhdj = number(Edit9, QStringLiteral("整箱进货价"));
    v.dglsdj = number(Edit10, QStringLiteral("零售价"));
    v.zxlsdj = number(Edit11, QStringLiteral("整箱零售价"));
    v.slz = number(Edit12, QStringLiteral("税率"));
    v.fydj = number(Edit13, QStringLiteral("会员价"));
    v.qx = integer(ComboBox2->currentText(), QStringLiteral("保质期"));
    if (!bad.isEmpty()) {
        Prompt::message(QStringLiteral("操作失败：") + bad);
        return false;
    }
    // The indices are parsed after the message check; they decide only whether an insert is
    // allowed.
    v.jiid = lblNodeIndex->text().toInt(&v.categoryKnown);
    bool parentKnown = false;
    v.fid = lblParentIndex->text().toInt(&parentKnown);
    v.categoryKnown = v.categoryKnown && parentKnown;
    return true;
}

void TFormxzsp::BitBtn1Click()
{
    if (!checkRequired())
        return;
    applyDefaults();
    Values values;
    if (!readValues(values))
        return;
    Dataset *qcx = dbhouse->qcx;
    qcx->close();
    qcx->setSql(QStringLiteral("select count(*) as expr1001 from dd_spmcb where spbh= :spbh "));
    qcx->setParameter(QStringLiteral("spbh"), values.spbh);
    qcx->open();
    // The choice between insert and update depends on whether the code exists, not on m_modifying,
    // so a new goods that reuses an existing code becomes an update once the operator confirms.
    bool update = qcx->field(QStringLiteral("expr1001")).asInteger() != 0;
    qcx->close();
    // A goods another workstation deleted meanwhile stays deleted.
    const QString gone = QStringLiteral("记录已被其他用户修改或删除，请重新打开！");
    if (m_modifying && !update) {
        Prompt::message(gone);
        return;
    }
    const QString sameCode = QStringLiteral("存在相同的商品编号，您确定要更新原来的记录吗？");
    if (update && Prompt::question(sameCode) != Prompt::Yes)
        return;
    // Only an insert needs a category; an update keeps the stored lb, jiid and fid.
    if (!update && !values.categoryKnown) {
        Prompt::message(QStringLiteral("请先选择一个类别(到本窗体左边的树形列表中选择 )"));
        return;
    }
    // A new code taken meanwhile at another workstation is the same question; one deleted
    // while the question was open stays deleted.
    for (Saved saved = save(values, update); saved != Saved::Done; saved = save(values, update)) {
        // Gone and CategoryGone end the save. CodeTaken asks the same question as an existing
        // code, and a Yes makes the next attempt an update.
        if (saved == Saved::Gone) {
            Prompt::message(gone);
            return;
        }
        if (saved == Saved::CategoryGone) {
            Prompt::message(CategoryAncestry::goneMessage(values.lb));
            return;
        }
        if (Prompt::question(sameCode) != Prompt::Yes)
            return;
        update = true;
    }
    // This refresh runs after any successful save, whether insert or update.
    DataHub::refresh(QStringLiteral("qspcx"));
    if (update) {
        Prompt::message(QStringLiteral("修改成功！"));
        accept();
    } else {
        iniClick();
        Prompt::message(QStringLiteral("新增成功！"));
        Edit1->setFocus(Qt::OtherFocusReason); // the next goods is typed at once
    }
}

// Nothing is written unless it is done: an insert may find its category gone or its code
// taken, an update the row gone.
TFormxzsp::Saved TFormxzsp::save(const Values &v, bool update)
{
    // The code after the transaction opens writes through the shared datasets qin, qup and qcx;
    // only commit at the end makes the writes final.
    Dataset *qin = dbhouse->qin;
    Dataset *qup = dbhouse->qup;
    Dataset *qcx = dbhouse->qcx;
    // Binds the columns shared by insert and update; yxrq is always bound as a null date.
    const auto bindGoods = [&v](Dataset *s) {
        s->setParameter(QStringLiteral("spbh"), v.spbh);
        s->setParameter(QStringLiteral("spmc"), v.spmc);
        s->setParameter(QStringLiteral("xhgg"), v.xhgg);
        s->setParameter(QStringLiteral("dw"), v.dw);
        s->setParameter(QStringLiteral("jhdj"), v.jhdj);
        s->setParameter(QStringLiteral("xsdj"), v.xsdj);
        s->setParameter(QStringLiteral("pyzjh"), v.pyzjh);
        s->setParameter(QStringLiteral("bzsm"), v.bzsm);
        s->setParameter(QStringLiteral("zdspbh"), v.zdspbh);
        s->setParameter(QStringLiteral("zxs"), v.zxs);
        s->setParameter(QStringLiteral("zxdj"), v.zxdj);
        s->setParameter(QStringLiteral("qx"), v.qx);
        s->setParameter(QStringLiteral("qxdw"), v.qxdw);
        s->setParameter(QStringLiteral("yxrq"), QVariant(QMetaType(QMetaType::QDate)));
        s->setParameter(QStringLiteral("zxjhdj"), v.zxjhdj);
        s->setParameter(QStringLiteral("dglsdj"), v.dglsdj);
        s->setParameter(QStringLiteral("zxlsdj"), v.zxlsdj);
        s->setParameter(QStringLiteral("pzwh"), v.pzwh);
        s->setParameter(QStringLiteral("cd"), v.cd);
        s->setParameter(QStringLiteral("slz"), v.slz);
        s->setParameter(QStringLiteral("fydj"), v.fydj);
        s->setParameter(QStringLiteral("wlorcp"), v.wlorcp);
    };

    Transaction transaction(*dbhouse->adoconn);
    std::optional<CategoryAncestry> ancestry;
    if (!update) {
        // The ancestry is looked up only for an insert, because its bindTo supplies the fid..fid8
        // parameters of the insert.
        ancestry = CategoryAncestry::Of(*qcx, CategoryTable::Goods, v.jiid, v.fid, v.lb);
        if (!ancestry)
            return Saved::CategoryGone;
    }
    // For each of 生产厂家 and 批准文号 the text is deleted and then inserted, so each value appears once
    // in its option list. Empty texts are skipped.
    for (const auto &[list, text] : {std::pair{QStringLiteral("生产厂家"), v.cd},
                                     std::pair{QStringLiteral("批准文号"), v.pzwh}}) {
        if (text.isEmpty())
            continue;
        qup->close();
        qup->setSql(QStringLiteral("delete from dd_fzb where bz= :bz and nr= :nr "));
        qup->setParameter(QStringLiteral("bz"), list);
        qup->setParameter(QStringLiteral("nr"), text);
        qup->execute();
        qin->close();
        qin->setSql(QStringLiteral("insert into dd_fzb(bz,nr) values(:bz,:nr ) "));
        qin->setParameter(QStringLiteral("bz"), list);
        qin->setParameter(QStringLiteral("nr"), text);
        qin->execute();
    }

    qin->close();
    if (update) {
        // Only what the editor shows: the columns it merely carries (shelf life, production
        // date, batch, per-box, retail and member prices, tax, automatic code) keep what is
        // stored, which the editor never showed the operator.
        qin->setSql(QStringLiteral(
            "update  dd_spmcb set spmc= :spmc,xhgg= :xhgg,dw= :dw,jhdj= :jhdj,xsdj= :xsdj,pyzjh= "
            ":pyzjh,bzsm= :bzsm,wlorcp= :wlorcp where spbh= :spbh  "));
        bindGoods(qin);
        // execute returns the affected row count; 0 means the row was deleted after BitBtn1Click
        // counted it.
        if (qin->execute() == 0)
            return Saved::Gone;
    } else {
        qin->close();
        qin->setSql(QStringLiteral(
            "insert into dd_spmcb(spbh,spmc,xhgg,dw,jhdj,xsdj,lb,pyzjh,jiid,fid,fid2,fid3,fid4,"
            "fid5,fid6,fid7,fid8,bzsm,zdspbh  ,zxs,zxdj,scrq,qx,qxdw,yxrq,zxjhdj,dglsdj,zxlsdj,"
            "pzwh,cd,slz,fydj,wlorcp ) values(:spbh,:spmc,:xhgg,:dw,:jhdj,:xsdj,:lb,:pyzjh,:jiid,"
            ":fid,:fid2,:fid3,:fid4,:fid5,:fid6,:fid7,:fid8,:bzsm,:zdspbh  ,:zxs,:zxdj,:scrq,:qx,"
            ":qxdw,:yxrq,:zxjhdj,:dglsdj,:zxlsdj,:pzwh,:cd,:slz,:fydj,:wlorcp ) on conflict (spbh) "
            "do nothing"));
        bindGoods(qin);
        ancestry->bindTo(*qin);
        // The production date is always stored as a null date.
        qin->setParameter(QStringLiteral("scrq"), QVariant(QMetaType(QMetaType::QDate)));
        if (qin->execute() == 0)
            return Saved::CodeTaken;
    }

    // Only materials get a stock row in dd_kcb; products skip this block.
    if (v.wlorcp == Material) {
        const QString initials = GetPinyinInitials(v.spmc);
        // A new material gets its stock row; one the code has already (a stock-in, maybe at
        // another workstation meanwhile) is revalued like an update's.
        const bool created = !update && EnsureStockRow(*dbhouse->adoconn, {.spbh = v.spbh,
                                                                           .spmc = v.spmc,
                                                                           .xhgg = v.xhgg,
                                                                           .sppyzjh = initials,
                                                                           .dw = v.dw,
                                                                           .dj = v.jhdj});
        // This runs for every material update and for any insert where EnsureStockRow returned
        // false. The stock value is recomputed from the new price: a quantity of 10 at a jhdj of
        // 2.5 gives a kcje of 25.
        if (!created) {
            qin->close();
            qin->setSql(
                QStringLiteral("update dd_kcb set spmc= :spmc,xhgg= :xhgg,sppyzjh= "
                               ":sppyzjh,dw= :dw,dj= :dj,kcje=kcsl* :kcdj where spbh= :spbh "));
            qin->setParameter(QStringLiteral("spmc"), v.spmc);
            qin->setParameter(QStringLiteral("xhgg"), v.xhgg);
            qin->setParameter(QStringLiteral("sppyzjh"), initials);
            qin->setParameter(QStringLiteral("dw"), v.dw);
            qin->setParameter(QStringLiteral("dj"), v.jhdj);
            qin->setParameter(QStringLiteral("kcdj"), v.jhdj);
            qin->setParameter(QStringLiteral("spbh"), v.spbh);
            qin->execute();
        }
    }

    // An empty m_picture leaves the stored picture unchanged. Otherwise the delete followed by the
    // insert keeps one picture row per code.
    if (!m_picture.isEmpty()) {
        qup->close();
        qup->setSql(QStringLiteral("delete from dd_sptpb where spbh= :spbh "));
        qup->setParameter(QStringLiteral("spbh"), v.spbh);
        qup->execute();
        qin->close();
        qin->setSql(QStringLiteral("insert into dd_sptpb(spbh,tp) values(:spbh,:tp)"));
        qin->setParameter(QStringLiteral("spbh"), v.spbh);
        qin->setParameter(QStringLiteral("tp"), m_picture);
        qin->execute();
    }
    transaction.commit();
    return Saved::Done;
}

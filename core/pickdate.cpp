/*
 * Builds the date picker dialog and the helpers that run it for a date box. The constructor puts a
 * row of year, month and day labels above a calendar, then four buttons that move the selection by
 * a year or a month, then OK and close buttons. Every change of selection refreshes the labels
 * through showCalendarDate. PickDateInto creates the dialog in the global BrDateForm, runs it
 * modally, writes the chosen date into the box on ResultOk and then frees it. ConnectPeriodPickers
 * wires two such boxes to their buttons.
 */
#include "core/pickdate.h"

#include "platform/db/valuetext.h"
#include "platform/ui/pickerbutton.h"
#include "platform/ui/prompt.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// A guarded pointer, so it reads null once the dialog it points at is deleted.
QPointer<TBrDateForm> BrDateForm;

TBrDateForm::TBrDateForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("BrDateForm"));
    setWindowTitle(QStringLiteral("选择日期"));
    QFont songti = font();
    songti.setFamilies({QStringLiteral("宋体")});
    setFont(songti);

    // The calendar is created with today's date and keeps it until the operator moves it.
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    // The calendar's own navigation bar is hidden; the four move buttons below take its place.
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setSelectedDate(QDate::currentDate());

    auto *dateRow = new QHBoxLayout;
    // Each label starts empty; showCalendarDate fills in its text.
    const auto addLabel = [&](const QString &name) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        dateRow->addWidget(label);
        return label;
    };
    m_year = addLabel(QStringLiteral("nf"));
    dateRow->addWidget(new QLabel(QStringLiteral("年"), this));
    m_month = addLabel(QStringLiteral("yf"));
    dateRow->addWidget(new QLabel(QStringLiteral("月"), this));
    m_day = addLabel(QStringLiteral("rq"));
    dateRow->addWidget(new QLabel(QStringLiteral("日"), this));
    dateRow->addStretch();

    auto *moveRow = new QHBoxLayout;
    const auto addMoveButton = [&](const QString &name, const QString &caption, int years,
                                   int months) {
        QPushButton *button = addButton(name, caption);
        // Clicking a move button leaves the focus where it was, normally on the calendar.
        button->setFocusPolicy(Qt::NoFocus);
        // years and months are captured by value, so each button keeps its own step.
        connect(button, &QPushButton::clicked, this, [=, this] { moveCalendar(years, months); });
        moveRow->addWidget(button);
    };
    addMoveButton(QStringLiteral("prioryear"), QStringLiteral("上年&P"), -1, 0);
    addMoveButton(QStringLiteral("PrevMonthBtn"), QStringLiteral("上月&S"), 0, -1);
    addMoveButton(QStringLiteral("NextMonthBtn"), QStringLiteral("下月&X"), 0, 1);
    addMoveButton(QStringLiteral("nextyear"), QStringLiteral("下年&N"), 1, 0);

    m_ok = addButton(QStringLiteral("OKBtn"), QStringLiteral("确定&Y"));
    // Enter triggers OK because the other buttons never become default, as addButton sets up.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { done(ResultOk); });
    QPushButton *cancel = addButton(QStringLiteral("cancelBtn"), QStringLiteral("关闭&C "));
    connect(cancel, &QPushButton::clicked, this, &TBrDateForm::reject);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(m_ok);
    closeRow->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    // The dialog takes its size from the layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(dateRow);
    layout->addWidget(m_calendar);
    layout->addLayout(moveRow);
    layout->addLayout(closeRow);

    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &TBrDateForm::showCalendarDate);
    // Double-clicking a day or pressing Enter on it confirms at once.
    connect(m_calendar, &QCalendarWidget::activated, m_ok, &QPushButton::click);
    // The date was selected before the selectionChanged connection existed, so the labels are
    // filled here once by hand.
    showCalendarDate();
}

QDate TBrDateForm::GetDate() const
{
    return m_calendar->selectedDate();
}

void TBrDateForm::reject()
{
    done(ResultCancel);
}

void TBrDateForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog is centred on the available area of its screen each time it is shown. The
    // calendar then takes the focus, so the arrow keys move the date straight away.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    m_calendar->setFocus();
}

// No button takes Enter for itself, so Enter confirms wherever the focus is.
QPushButton *TBrDateForm::addButton(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void TBrDateForm::moveCalendar(int years, int months)
{
    // Years are added first and then months, and QDate clamps the day to the month's end. For
    // example, 2024-02-29 moved back one year gives 2023-02-28.
    m_calendar->setSelectedDate(GetDate().addYears(years).addMonths(months));
}

void TBrDateForm::showCalendarDate()
{
    const QDate date = GetDate();
    m_year->setText(QString::number(date.year()));
    m_month->setText(QString::number(date.month()));
    m_day->setText(QString::number(date.day()));
}

bool PickDateInto(QLineEdit *box, QWidget *owner)
{
    BrDateForm = new TBrDateForm(owner);
    // Cancel, Escape and closing the window give ResultCancel, which leaves the box untouched.
    const bool chosen = Prompt::execModal(BrDateForm) == TBrDateForm::ResultOk;
    if (chosen)
        box->setText(ValueText::date(BrDateForm->GetDate()));
    // Deleting the dialog also resets BrDateForm to null.
    delete BrDateForm;
    return chosen;
}

void ConnectPeriodPickers(QLineEdit *start, QPushButton *startButton, QLineEdit *end,
                          QPushButton *endButton)
{
    PickerButton::attach(start, startButton);
    PickerButton::attach(end, endButton);
    // The box is the context object, so the connection ends when the box is destroyed. Focus moves
    // on to the end box only when a date was chosen. The button is hidden afterwards in either
    // case.
    QObject::connect(startButton, &QPushButton::clicked, start, [=] {
        if (PickDateInto(start, start->window()))
            end->setFocus();
        startButton->hide();
    });
    QObject::connect(endButton, &QPushButton::clicked, end, [=] {
        // The end picker hides its button but moves no focus.
        PickDateInto(end, end->window());
        endButton->hide();
    });
}

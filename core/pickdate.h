#pragma once

#include <QDate>
#include <QDialog>
#include <QPointer>

class QCalendarWidget;
class QLabel;
class QPushButton;

// The calendar dialog behind the date buttons of the editors, lists and queries. The caller
// creates it, shows it modally and, on ResultOk, writes GetDate into its date field.
class TBrDateForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;

    explicit TBrDateForm(QWidget *owner = nullptr);

    QDate GetDate() const;

    // Escape, 关闭 and closing the window all end with ResultCancel.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *addButton(const QString &name, const QString &caption);
    void moveCalendar(int years, int months);
    void showCalendarDate();

    QCalendarWidget *m_calendar;
    QLabel *m_year;
    QLabel *m_month;
    QLabel *m_day;
    QPushButton *m_ok;
};

// The picker while a caller uses it; cleared when the picker is freed.
extern QPointer<TBrDateForm> BrDateForm;

class QLineEdit;
class QPushButton;

// The picker behind a date box's ">>>" button: on OK the box receives the chosen date as
// "yyyy-MM-dd". True when a date was chosen.
bool PickDateInto(QLineEdit *box, QWidget *owner);

// The ">>>" buttons of a period's two date boxes: each shows while its box has the focus and
// picks a date into it; a start date chosen moves the focus on to the end box.
void ConnectPeriodPickers(QLineEdit *start, QPushButton *startButton, QLineEdit *end,
                          QPushButton *endButton);

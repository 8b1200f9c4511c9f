#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The ">>>" beside a customer filter box: the customers whose code, name or initials begin
// with the box's text; one is taken at once, among several the operator picks in the customer
// picker. What is taken is the customer's `column` ("khbh" or "khmc"), written into the box.
enum class CustomerLookup { NoMatch, Taken, Declined };
CustomerLookup LookUpCustomer(QWidget *owner, QLineEdit *box, const QString &column);

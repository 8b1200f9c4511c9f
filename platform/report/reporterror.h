#pragma once

#include <QString>
#include <stdexcept>

// A template that cannot be run against its data (a dataset or field it names is missing).
// The reason is for the operator as it stands.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};
